/*
 * Turns the choice made in the service dialog into one flash operation and starts it on the link.
 * flashAction reduces buttons and spin fields to a kind with its parameter, and run hands that to
 * the ADSP operations. The scaling write takes a longer path: it packs the source files first, and
 * the archiver's callback wraps the archive in a block file and starts the transfer. While that
 * packing runs, packing_ makes run refuse further actions.
 */
#include "zeptor/link/flashactions.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/flashblocks.h"
#include "common/paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace zeptor {

FlashAction flashAction(const FlashActionChoice& c)
{
    FlashAction a;
    switch (c.radio) {
    case 1: case 2: case 3:
        a.kind = FlashActionKind::Erase;
        // Buttons 1, 2 and 3 erase the sectors that begin at blocks 0, 4 and 8.
        a.param = ddc::flash::blockParam(4 * (c.radio - 1));
        break;
    case 4:
        a.kind = FlashActionKind::Erase;
        a.param = ddc::flash::blockParam(sectorStart(c.sectorBlock));
        break;
    case 5:
        a.kind = FlashActionKind::ReadBlock;
        // A spin value outside the block range is pulled to the nearest end, not refused.
        a.block = std::clamp(c.readBlock, 0, ddc::flash::kLastBlockNumber);
        break;
    case 6:
        a.kind = FlashActionKind::WriteBlock;
        a.block = std::clamp(c.writeBlock, 0, ddc::flash::kLastBlockNumber);
        break;
    case 8:
        a.kind = FlashActionKind::ReadProtocol;
        a.protocol = std::clamp(c.protocol, 0, 4);
        break;
    case 9:
        a.kind = FlashActionKind::WriteScaling;
        a.block = kScalingBlock;
        break;
    case 10:
        a.kind = FlashActionKind::ReadScaling;
        a.block = kScalingBlock;
        break;
    default:
        // 7, "Gesamten Flash löschen", has no operation behind it.
        break;
    }
    return a;
}

int sectorStart(int block)
{
    // The integer division drops the remainder: block 7 gives 7 / 4 * 4 = 4. Clamping comes first,
    // so a negative entry gives sector 0.
    return std::clamp(block, 0, ddc::flash::kLastBlockNumber) / 4 * 4;
}

const QStringList& scalingSources()
{
    static const QStringList s = {QStringLiteral("skalin.ddt"),   QStringLiteral("skalout.ddt"), QStringLiteral("w1_intu.ddt"),
                                  QStringLiteral("w2_intu.ddt"),  QStringLiteral("w3_intu.ddt"), QStringLiteral("w4_intu.ddt"),
                                  QStringLiteral("w5_intu.ddt")};
    return s;
}

FlashActions::FlashActions(AdspOperations& ops, MsLink& link, ddc::ArchiverRunner& archiver, QObject* parent)
    : QObject(parent), ops_(ops), link_(link), archiver_(archiver)
{
}

bool FlashActions::readDialog(int block, std::function<void()> stored)
{
    // startBlockRead gets the block number only inside a display text, so the number itself is put
    // into the shared link state beforehand.
    link_.main.Dateiindex = static_cast<std::int16_t>(block);
    ops_.startBlockRead({QStringLiteral("Flash-Speicher auslesen ..."), QStringLiteral("Speichern in Datei: Vom_Falsh.f") + QString::number(block),
                         ddc::flash::kBlockData},
                        std::move(stored));
    // Whether the read started is told from the link: it must be open and in the flash reading
    // state.
    return link_.isOpen() && link_.main.Komuzustand == kzFlashLesen;
}

bool FlashActions::run(const FlashAction& a)
{
    TfrmZeptorState& st = link_.main;
    // Cleared on each call, even a refused one, so that only a scaling read leaves it set.
    st.VonFlashAktionaus = false;
    // During packing nothing has been handed to the link yet, so this flag is what holds off a
    // second action.
    if (packing_) {
        ddc::showMessage(linktext::kBusy, ddc::MsgIcon::Information);
        return false;
    }
    switch (a.kind) {
    case FlashActionKind::None:
        return false;
    case FlashActionKind::Erase:
        return ops_.startErase(a.param);
    case FlashActionKind::ReadBlock:
        return readDialog(a.block, {});
    case FlashActionKind::WriteBlock:
        return ops_.startBlockWrite(a.block);
    case FlashActionKind::ReadProtocol:
        return ops_.startProtocolRead(a.protocol);
    case FlashActionKind::WriteScaling:
        return scalingWrite();
    case FlashActionKind::ReadScaling:
        st.VonFlashAktionaus = true;
        return readDialog(kScalingBlock, skalierBauen_);
    }
    return false;
}

bool FlashActions::scalingWrite()
{
    const Pelk1glb& g = link_.g;
    // Checked before the old block file is deleted, so a refused call changes nothing on disk.
    if (link_.busy()) {
        ddc::showMessage(linktext::kBusy, ddc::MsgIcon::Information);
        return false;
    }
    const QString F = ddc::flash::outgoingBlockFile(g.Simfile, kScalingBlock);
    // The block file of an earlier run goes first, also when its name differs in case; a packing
    // that fails later then leaves no old archive to be taken for the new one.
    const QString old = ddc::existingPathNoCase(F);
    if (ddc::fileExists(old))
        QFile::remove(old);
    QStringList files;
    for (const QString& name : scalingSources()) {
        const QString found = ddc::findFileNoCase(g.CurrentDir, name);
        // Missing sources are skipped; one found file is enough to go on.
        if (!found.isEmpty())
            files << found;
    }
    if (files.isEmpty()) {
        ddc::dialogs().message({QStringLiteral("Im Projektverzeichnis ") + g.CurrentDir +
                                    QStringLiteral(" gibt es keine Skalierungsdateien (") + scalingSources().join(QStringLiteral(", ")) +
                                    QStringLiteral(").\rEs wird nichts \u00fcbertragen."),
                                QString(), ddc::MsgIcon::Warning, ddc::MsgButton::Ok, 0, 0});
        return false;
    }
    // The callback holds a share of this object. QTemporaryDir deletes its folder when destroyed,
    // so a plain local would take the folder away while the archiver still writes into it.
    auto work = std::make_shared<QTemporaryDir>();
    if (!work->isValid()) {
        ddc::showMessage(QStringLiteral("Es kann kein Arbeitsverzeichnis angelegt werden.\rEs wird nichts \u00fcbertragen."), ddc::MsgIcon::Error);
        return false;
    }
    const QString archive = work->filePath(QStringLiteral("skalierung.arj"));
    const bool started = archiver_.start(ddc::archiverAddArgs(archive, files), [this, work, archive, F](const ddc::ArchiverResult& r) {
        // Cleared before anything else, so no way out of the callback can leave run blocked. Each
        // way out also emits scalingPacked exactly once.
        packing_ = false;
        const auto fail = [this](const QString& text) {
            ddc::dialogs().message({text, QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
            emit scalingPacked(false);
        };
        // 1 is a warning (a file not packed): the archive holds the others.
        if (r.status != ddc::ArchiverResult::Status::Finished || r.exitCode > 1) {
            // A cancelled packing gets no message, but the signal still reports its end.
            if (r.status != ddc::ArchiverResult::Status::Cancelled)
                fail(ddc::archiverFailureText(r));
            else
                emit scalingPacked(false);
            return;
        }
        const std::optional<QByteArray> bytes = ddc::readFile(archive);
        if (!bytes || bytes->isEmpty()) {
            fail(QStringLiteral("Das Archiv der Skalierungsdateien kann nicht gelesen werden.\rEs wird nichts \u00fcbertragen."));
            return;
        }
        // The archive's size is stored at this offset, so the archive has to end before it: 16380
        // bytes fit, 16381 do not.
        if (bytes->size() > ddc::flash::kCalibrationSizeOffset) {
            fail(QStringLiteral("Das Archiv der Skalierungsdateien hat ") + QString::number(bytes->size()) +
                 QStringLiteral(" Bytes; in den Flashblock passen h\u00f6chstens 16380 Bytes.\rEs wird nichts \u00fcbertragen."));
            return;
        }
        QString why;
        if (!ddc::writeFileAtomic(F, ddc::flash::calibrationBlock(*bytes), &why)) {
            fail(QStringLiteral("Die Datei ") + F + QStringLiteral(" kann nicht geschrieben werden.\r") + why);
            return;
        }
        const bool sent = ops_.startBlockWrite(kScalingBlock, F);
        // The block file is removed here only if the write did not start; a started write keeps
        // it.
        if (!sent)
            QFile::remove(F);
        emit scalingPacked(sent);
    });
    if (!started) {
        ddc::showMessage(QStringLiteral("Das Archivprogramm l\u00e4uft noch."), ddc::MsgIcon::Information);
        return false;
    }
    // Set only after start has returned, so the callback that clears the flag must come later. A
    // callback made from inside start would leave packing_ set.
    packing_ = true;
    return true;
}

} // namespace zeptor
