/*
 * Takes the translated program through one generation run: CodeGen has buildCodeImage make the
 * image in memory, gathers the files to write as path and data, writes them in one loop, and only
 * then copies symbol addresses and sample times back into the program. sideFiles adds to the same
 * list, so a template or old control file that cannot be read stops the run before the first
 * write. Failures of a run go through fail, which leaves neither an image in memory nor one on
 * disk if it can be deleted. ReadRefFile works the other way, from a listing on disk into the
 * tables.
 */
#include "zeptor/codegen/codegen.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "zeptor/codegen/reffile.h"
#include "zeptor/codegen/sidefiles.h"

#include <QFile>

namespace zeptor {

TCodeGenerator::TCodeGenerator(Pelk1glb& globals, TranslatedProgram& program) : g_(globals), prog_(program) {}

QString TCodeGenerator::sidePath(const QString& ext) const
{
    return ddc::existingPathNoCase(ddc::changeExt(g_.Simfile, ext));
}

QString TCodeGenerator::imagePath() const
{
    return sidePath(QStringLiteral(".DDC"));
}

QString TCodeGenerator::listingPath() const
{
    return sidePath(QStringLiteral(".REF"));
}

QString TCodeGenerator::registerPath() const
{
    return sidePath(QStringLiteral(".rgs"));
}

QString TCodeGenerator::controlPath(int channel) const
{
    return sidePath(QStringLiteral(".ko") + QString::number(channel));
}

// Shared exit of CodeGen and sideFiles. If the old image cannot be deleted, that is appended to
// the same text, so the user still gets one message box; image_ is emptied so that image() does
// not return the result of an earlier run.
TCodeGenerator::Result TCodeGenerator::fail(const QString& text)
{
    // No image of this run file may be sent after a failed generation.
    QString message = text;
    const QString image = imagePath();
    if (QFile::exists(image) && !QFile::remove(image))
        message += QStringLiteral("\rDie alte Datei ") + image + QStringLiteral(" kann nicht gel\u00f6scht werden.");
    failure_ = message;
    image_ = CodeImage{};
    ddc::dialogs().message({message, QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
    return Result::Failed;
}

// Returns false only after fail() has shown its message, so CodeGen can return Failed without a
// second one.
bool TCodeGenerator::sideFiles(std::vector<Output>& out)
{
    if (g_.SIMKey != 'M')
        return true;
    auto unreadable = [this](const QString& path) {
        fail(QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht gelesen werden."));
        return false;
    };

    const QString kanstop = ddc::findFileNoCase(ddc::dirOf(g_.Simfile), QStringLiteral("Kanstop.ddt"));
    if (!kanstop.isEmpty()) {
        const auto data = ddc::readFile(kanstop);
        if (!data)
            return unreadable(kanstop);
        out.push_back({registerPath(), groupRegisterText(readGroupNames(*data))});
    }

    if (g_.Proz_Typ != 0)
        return true;
    // Taken once, so the control files of one run carry the same time.
    const QDateTime when = now ? now() : QDateTime::currentDateTime();
    for (int c = 1; c <= kChannels; ++c) {
        const QString tpl = ddc::findFileNoCase(g_.Startdir, QStringLiteral("PELK.PR") + QString::number(c));
        if (tpl.isEmpty())
            continue;
        const auto labels = ddc::readFile(tpl);
        if (!labels)
            return unreadable(tpl);
        const ControlBlock block = makeControlBlock(prog_, readChannelTemplate(*labels), when);
        const QString path = controlPath(c);
        if (!QFile::exists(path)) {
            out.push_back({path, controlBlockText(block)});
            continue;
        }
        const auto old = ddc::readFile(path);
        if (!old)
            return unreadable(path);
        const std::vector<ControlBlock> blocks = readControlFile(*old);
        // Only the last block of the old file is compared: with unchanged values the file is not
        // rewritten, otherwise the new block is appended and the earlier ones stay.
        if (!blocks.empty() && !controlValuesChanged(blocks.back(), block))
            continue;
        QByteArray data = *old;
        // Without this, a last line lacking its line feed would run into the new block.
        if (!data.isEmpty() && !data.endsWith('\n'))
            data += "\r\n";
        data += controlBlockText(block);
        out.push_back({path, data});
    }
    return true;
}

TCodeGenerator::Result TCodeGenerator::CodeGen()
{
    failure_.clear();
    if (g_.CGen_aktiv != 1)
        return Result::Disabled;

    const TZielSystType& t = g_.basisFlg;
    CodeImage img;
    QString error;
    const auto show = [&](int) {
        if (set_ShowCG)
            set_ShowCG(realFormatLabel(t.Realf), t.displayName());
    };
    if (!buildCodeImage(prog_, t, g_.OptioMaxRegFkt, img, &error, show))
        return fail(error);
    const QString ddcPath = imagePath();
    // Both limits are tested here because buildCodeImage also returns true for an image that is
    // too long or whose addresses overflow.
    if (img.bytes.size() > static_cast<std::size_t>(kMaxImageBytes))
        return fail(QStringLiteral("Die Datei ") + ddcPath + QStringLiteral(" ist zu lang und kann deshalb nicht gesendet werden"));
    if (img.addressOverflow)
        return fail(QStringLiteral("Die Adressen des Programms passen nicht in die Adressbreite des Zielsystems \"%1\" (%2 Bytes).")
                        .arg(t.displayName())
                        .arg(t.Adrn));

    // The write loop keeps this order; if a later file fails, fail() deletes the image just
    // written.
    std::vector<Output> files;
    files.push_back({ddcPath, QByteArray(reinterpret_cast<const char*>(img.bytes.data()), static_cast<qsizetype>(img.bytes.size()))});
    files.push_back({listingPath(), buildListing(prog_, t, img, g_.Simfile)});
    if (!sideFiles(files))
        return Result::Failed;
    for (const Output& o : files) {
        QString why;
        if (!ddc::writeFileAtomic(o.path, o.data, &why))
            return fail(QStringLiteral("Die Datei ") + o.path + QStringLiteral(" kann nicht geschrieben werden.") +
                        (why.isEmpty() ? QString() : QStringLiteral("\r") + why));
    }

    // The program now carries the controller addresses and the corrected sample times.
    std::size_t k = 0;
    // fills holds the cross-references function by function in list order, as indexSymbols
    // numbered them, so the running k fits as long as the lists have not changed since.
    for (int f = 1; f <= prog_.Regfktanz; ++f)
        for (CRefListType& e : prog_.verb(f).CRefadr) {
            e.HexSymb = img.fills[k].HexSymb;
            e.HexAdr = img.fills[k].HexAdr;
            ++k;
        }
    prog_.Tape = img.Tape;
    image_ = std::move(img);
    for (const QString& w : image_.warnings)
        ddc::dialogs().message({w, QString(), ddc::MsgIcon::Warning, ddc::MsgButton::Ok, 0, 0});
    return Result::Generated;
}

bool TCodeGenerator::ReadRefFile()
{
    const QString path = listingPath();
    const auto data = ddc::readFile(path);
    if (!data) {
        ddc::dialogs().message({QStringLiteral("Es fehlt: ") + path, QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
        g_.TransErrFlg = true;
        return false;
    }
    prog_.Regfktanz = 1;
    VerbRecType& v = prog_.verb(1);
    v.CRefadr = parseListing(*data);
    v.CRefLen = static_cast<std::int32_t>(v.CRefadr.size()) * CRefListLength;
    return true;
}

} // namespace zeptor
