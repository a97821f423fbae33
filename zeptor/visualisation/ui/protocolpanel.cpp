/*
 * Runs the panel that edits a channel's header texts and connects the windows with the page
 * dialogs, value entry and mail queue. Opening the panel lets the logic object load the texts,
 * fills the edits and sets the captions in the current language; OK collects the edits in the same
 * field order and hands them back, and Exit only hides the panel. The two install functions store
 * callbacks that run later, so they hold the windows through guarded pointers.
 */
#include "zeptor/visualisation/ui/protocolpanel.h"

#include "zeptor/project/formatsettings.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/shell/zeptorshell.h"
#include "zeptor/visualisation/mailsender.h"
#include "zeptor/visualisation/pagecomponents.h"
#include "zeptor/visualisation/ui/pagedialogs.h"
#include "zeptor/visualisation/ui/visualisationhost.h"
#include "zeptor/visualisation/visualis.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace zeptor {

namespace {

/// The edit of each field (texts 1..5 of the channel, testing company, test laboratory) and the
/// label beside it.
struct FieldControls {
    // The number in the edit's object name, 1-based; it is not the position of the field.
    int edit;
    const char* label;
};
// The array index is both the field's number in the logic and its row on the panel. Field 0 sits
// in Edit3, so its widget is edits_[2], yet it is shown in the first row.
constexpr FieldControls kFields[7] = {{3, "Label4"}, {1, "Label2"}, {2, "Label3"}, {4, "Label5"},
                                      {5, "Label6"}, {6, "Label7"}, {7, "Label8"}};

// A control without an entry in the table gets an empty caption.
QString caption(const char* control, bool english)
{
    for (const PanelCaption& c : protocolPanelCaptions())
        if (qstrcmp(c.control, control) == 0)
            return english ? c.english : c.german;
    return QString();
}

} // namespace

TProtocolPanel::TProtocolPanel(Visualis& v, QWidget* parent) : QFrame(parent), v_(v), logic_(v)
{
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* g = new QGridLayout(this);
    auto* title = new QLabel(caption("Label1", false), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    g->addWidget(title, 0, 0, 1, 2);
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(caption(kFields[i].label, false), this);
        // The object names are the keys by which Textendern1Click finds the labels and buttons
        // again, so they must equal the control names in the caption table.
        l->setObjectName(QString::fromLatin1(kFields[i].label));
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit") + QString::number(kFields[i].edit));
        e->setMinimumWidth(260);
        edits_[static_cast<std::size_t>(kFields[i].edit - 1)] = e;
        g->addWidget(l, i + 1, 0);
        g->addWidget(e, i + 1, 1);
    }
    ok_ = new QPushButton(caption("BitBtn1", false), this);
    ok_->setObjectName(QStringLiteral("BitBtn1"));
    exit_ = new QPushButton(caption("BitBtn2", false), this);
    exit_->setObjectName(QStringLiteral("BitBtn2"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok_);
    row->addWidget(exit_);
    // Row 0 holds the title and rows 1 to 7 the fields, which leaves row 8 for the buttons.
    g->addLayout(row, 8, 0, 1, 2);
    connect(ok_, &QPushButton::clicked, this, &TProtocolPanel::BitBtn1Click);
    connect(exit_, &QPushButton::clicked, this, &TProtocolPanel::BitBtn2Click);
    hide();
}

QLabel* TProtocolPanel::label(const QString& name) const
{
    return findChild<QLabel*>(name);
}

void TProtocolPanel::Textendern1Click()
{
    // If the logic cannot open, the panel stays as it is, hidden or shown, with its old texts.
    if (!logic_.open())
        return;
    const std::array<QString, 7> t = logic_.edits();
    for (int i = 0; i < 7; ++i)
        edit(kFields[i].edit)->setText(t[static_cast<std::size_t>(i)]);
    const bool english = v_.g.english();
    // The captions are set at every opening, because the constructor used the German ones and the
    // language may have changed since. A control name that belongs to neither a label nor a button
    // is passed over.
    for (const PanelCaption& c : protocolPanelCaptions()) {
        const QString name = QString::fromLatin1(c.control);
        if (QLabel* l = label(name))
            l->setText(english ? c.english : c.german);
        else if (auto* b = findChild<QPushButton*>(name))
            b->setText(english ? c.english : c.german);
    }
    // The new captions may need another width, so the size is fitted before the panel is shown.
    adjustSize();
    move(16, 16);
    show();
    raise();
    // Edit3 belongs to field 0, the top row.
    edit(3)->setFocus(Qt::OtherFocusReason);
}

void TProtocolPanel::BitBtn1Click()
{
    std::array<QString, 7> t;
    for (int i = 0; i < 7; ++i)
        t[static_cast<std::size_t>(i)] = edit(kFields[i].edit)->text();
    // The page change may free this panel's window's elements, never the panel itself.
    if (logic_.ok(t))
        hide();
}

void TProtocolPanel::BitBtn2Click()
{
    hide();
}

void installPageWindowParts(QWidget& window, Visualis& v)
{
    pageFormats() = Laendereinstell(v.g);
    // The callback lives in v and may outlast the window; the pointer turns null then and the call
    // does nothing.
    QPointer<QWidget> w(&window);
    v.openWertSetzen = [w, &v](const Visualis::WertSetzenEntry& entry) {
        if (!w)
            return;
        auto* dlg = new TdlgWertSetzen(v, entry, w);
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
        dlg->edtWert()->setFocus(Qt::OtherFocusReason);
    };
}

void installPageParts(VisualisationHost& host, TfrmZeptor& main)
{
    auto* dialogs = new TPageDialogs(&host);
    dialogs->setObjectName(QStringLiteral("pageDialogs"));
    host.setPageDialogs(dialogs);
    auto* mail = new MailQueue(nullptr, MailQueue::kDefaultCapacity, &host);
    mail->setObjectName(QStringLiteral("pageMail"));
    QPointer<TfrmZeptor> m(&main);
    // The key is read from the ini file whenever the queue asks for it, not once at installation.
    // Without main window or ini file there is no key.
    mail->setKeySource([m]() -> std::optional<MailKey> {
        const ddc::IniFile* ini = m ? m->shell().ini() : nullptr;
        if (!ini)
            return std::nullopt;
        return mailKeyFromTexts(ini->readString(kMailKeySection, kMailKeyOffset, QString()),
                                ini->readString(kMailKeySection, kMailKeyFactor, QString()));
    });
    // With the main window as context object the connection ends when that window is destroyed.
    QObject::connect(mail, &MailQueue::status, &main, [m](const QString& text) {
        if (m)
            m->setStatusText(0, text);
    });
    setPageMailQueue(mail);
}

} // namespace zeptor
