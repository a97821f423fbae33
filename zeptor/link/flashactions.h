#pragma once
// Single flash operations on an ADSP 2191 controller for test and service ("Speicheroperationen"):
// erase a sector of four blocks, read or write one block, read one test protocol, write or read
// the rig's scaling files kept in block 96. The dialog's radio buttons and spin fields become a
// FlashAction; FlashActions carries it out on the one link (refused while another operation runs).
//
// The scaling write packs the scaling sources of the project directory with the archiver, checks
// that the archive fits the block's 16380 bytes before anything is sent, writes the block file
// (the run file with ".f96": the archive, zeros, its size at 16380) and sends it as block 96; the
// file goes once the controller confirmed it.

#include "common/archiver.h"
#include "zeptor/link/opsadsp.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace zeptor {

enum class FlashActionKind { None, Erase, ReadBlock, WriteBlock, ReadProtocol, WriteScaling, ReadScaling };

struct FlashAction {
    FlashActionKind kind = FlashActionKind::None;
    std::array<std::uint8_t, 2> param{};   // erase: the sector's first block x 32
    int block = 0;                         // read, write
    int protocol = 0;                      // 0..4
};

/// The radio buttons 1..10 and the four spin fields (sector, read block, write block, protocol).
struct FlashActionChoice {
    int radio = 1;
    int sectorBlock = 0, readBlock = 0, writeBlock = 0, protocol = 0;
};
FlashAction flashAction(const FlashActionChoice& c);
/// Leaving the sector field: 0..255, lowered to the sector's first block (a multiple of 4).
int sectorStart(int block);

/// The scaling sources in the project directory.
const QStringList& scalingSources();
inline constexpr int kScalingBlock = 96;

class FlashActions : public QObject {
    Q_OBJECT
public:
    FlashActions(AdspOperations& ops, MsLink& link, ddc::ArchiverRunner& archiver, QObject* parent = nullptr);
    /// Rebuilds the scaling sources from the incoming block 96 (`Skalier_Bauen`).
    void setSkalierBauen(std::function<void()> f) { skalierBauen_ = std::move(f); }
    /// Starts the action; false (after a message) when it does not start. The scaling write
    /// returns true once its packing runs; what follows reports itself.
    bool run(const FlashAction& a);
    bool packing() const { return packing_; }

signals:
    /// The scaling write's packing is over (`sent`: the block went to the link).
    void scalingPacked(bool sent);

private:
    bool scalingWrite();
    bool readDialog(int block, std::function<void()> stored);

    AdspOperations& ops_;
    MsLink& link_;
    ddc::ArchiverRunner& archiver_;
    std::function<void()> skalierBauen_;
    bool packing_ = false;
};

} // namespace zeptor
