#pragma once
// The hand-over of a project's flash transfers to the controller link. The shell prepares
// everything up to the link (packing, the outgoing block files; after a read, joining and
// restoring); the link installs a FlashLinkPort and carries the blocks. Before a start the shell
// sets the main window's fields the link reads (TfrmZeptorState): Dateiindex (first block
// number), cmd_Param (that number x 32, low byte first), NurEinFlashBlock and VonFlashAktionaus.
// The link sets Komuzustand itself (kzFlashGet1 for a write, kzFlashLesen for a read).

#include <QString>

#include <functional>

namespace zeptor {

/// What the transfer dialog shows while blocks are read.
struct FlashTransferText {
    QString title;        // "Flash-Speicher auslesen ...", "Kalibrierung auslesen ..."
    QString fileLine;     // "Speichern in Datei: Vom_Falsh.f100" (empty: none)
    int gaugeMax = 16384;
};

class FlashLinkPort {
public:
    virtual ~FlashLinkPort() = default;
    /// Sends the run file's outgoing block files from Dateiindex on (header 100, then 101 ...):
    /// a new link form, the status request, then the blocks. Returns at once.
    virtual void startFlashWrite() = 0;
    /// Reads the header block and then all blocks it announces into the incoming block files
    /// ("Vom_Flash.f" + number in the project directory); calls `stored` once all are stored.
    virtual void startFlashRead(const FlashTransferText& text, std::function<void()> stored) = 0;
    /// Reads the single block Dateiindex (NurEinFlashBlock is set) into its incoming block file;
    /// calls `stored` once it is stored.
    virtual void startBlockRead(const FlashTransferText& text, std::function<void()> stored) = 0;
};

} // namespace zeptor
