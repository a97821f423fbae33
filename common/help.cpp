/*
 * Routes each help request to the one installed help layer, or to a default that tells the user no
 * help is installed. The file-based layer turns a request into a program start: it looks for a
 * document that can be displayed, picks a viewer, builds a file URL and launches the viewer. When
 * one of these steps fails the user gets a message, while the caller gets no result.
 */
#include "common/help.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/process.h"

#include <QUrl>

namespace ddc {

namespace {

class NoHelp : public HelpSeam {
public:
    void request(const HelpRequest& r) override
    {
        // Quit stays silent, so a program can announce the end of help without raising a message.
        if (r.command != HelpCommand::Quit)
            showMessage(QStringLiteral("Es ist keine Hilfe installiert."), MsgIcon::Information);
    }
};

NoHelp g_noHelp;
HelpSeam* g_help = nullptr;

bool isViewable(const QString& path)
{
    const QString ext = path.section(QLatin1Char('.'), -1).toLower();
    // section() returns the whole string when there is no dot, so a file named just "pdf" needs
    // the separate test for one.
    return path.contains(QLatin1Char('.')) && (ext == QLatin1String("html") || ext == QLatin1String("htm") || ext == QLatin1String("pdf"));
}

} // namespace

HelpSeam& help()
{
    return g_help ? *g_help : g_noHelp;
}

// Takes no ownership: the seam must live as long as it is installed. Passing the returned pointer
// back restores the earlier layer; null means the default was active.
HelpSeam* setHelp(HelpSeam* seam)
{
    HelpSeam* before = g_help;
    g_help = seam;
    return before;
}

FileHelp::FileHelp(QString helpFile, QString viewer, Launcher launcher)
    : helpFile_(std::move(helpFile)), viewer_(std::move(viewer)), launcher_(std::move(launcher))
{
}

QString FileHelp::viewableDocument() const
{
    if (helpFile_.isEmpty())
        return {};
    if (isViewable(helpFile_)) {
        // A help file that is itself HTML or PDF is the only candidate; if it is missing, no
        // sibling is tried.
        QString p = existingPathNoCase(helpFile_);
        return fileExists(p) ? p : QString();
    }
    const QString dir = dirOf(helpFile_);
    const QString base = fileNameOf(withoutExt(helpFile_));
    for (const char* ext : {".html", ".htm", ".pdf"}) {
        QString p = findFileNoCase(dir, base + QLatin1String(ext));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

QString FileHelp::target(const QString& document, const HelpRequest& r)
{
    QUrl url = QUrl::fromLocalFile(document);
    if (!document.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        // PDF documents get the bare URL. For HTML, context 42 gives the fragment "#ctx42"; the
        // keyword itself is not passed on.
        if (r.command == HelpCommand::Context)
            url.setFragment(QStringLiteral("ctx") + QString::number(r.context));
        else if (r.command == HelpCommand::Keyword)
            url.setFragment(QStringLiteral("index"));
    }
    return url.toString(QUrl::FullyEncoded);
}

void FileHelp::request(const HelpRequest& r)
{
    // The viewer is a program of its own; ending help leaves it to the user.
    if (r.command == HelpCommand::Quit)
        return;
    const QString doc = viewableDocument();
    if (doc.isEmpty()) {
        const QString existing = helpFile_.isEmpty() ? QString() : existingPathNoCase(helpFile_);
        if (!existing.isEmpty() && fileExists(existing))
            showMessage(QStringLiteral("Die Hilfedatei \"") + existing + QStringLiteral("\" kann auf diesem System nicht angezeigt werden."),
                        MsgIcon::Information);
        else
            showMessage(QStringLiteral("Die Hilfedatei \"") + helpFile_ + QStringLiteral("\" ist nicht vorhanden."), MsgIcon::Information);
        return;
    }
    QString viewer = viewer_.isEmpty() ? findProgram(QStringLiteral("xdg-open"), QString()) : viewer_;
    if (viewer.isEmpty()) {
        showMessage(QStringLiteral("Auf diesem System ist kein Programm zum Anzeigen der Hilfe vorhanden."), MsgIcon::Information);
        return;
    }
    const QStringList args{target(doc, r)};
    const bool started = launcher_ ? launcher_(viewer, args) : startDetached(viewer, args);
    if (!started)
        showMessage(QStringLiteral("Das Programm \"") + viewer + QStringLiteral("\" zum Anzeigen der Hilfe kann nicht gestartet werden."),
                    MsgIcon::Error);
}

} // namespace ddc
