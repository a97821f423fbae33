/*
 * Fills the current slot's curve names, scaling, abscissa position and axis texts from the
 * definitions file that shares the picture's name. The file's size decides which record form is
 * expected, and a missing or too short file leads to default values instead of an error.
 */
#include "qvxview/curves/channeldefinitions.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/varsetrecord.h"
#include "qvxview/curves/checked.h"

#include <algorithm>

namespace qvxview {

namespace {

// Limits for an abscissa position read from a file; the default of 245 lies midway between them.
constexpr std::int32_t kFirstAbscissaRow = 45;
constexpr std::int32_t kLastAbscissaRow = 445;

const QString kBlankLabel = QStringLiteral(" ");

} // namespace

QString channelDefinitionsFileName(const QString& pictureFile)
{
    return ddc::changeExt(pictureFile, QStringLiteral(".Var"));
}

void ReadChannelDefinitions(CurveStore& store)
{
    PictureSlot& slot = store.current();
    const QString path = ddc::existingPathNoCase(channelDefinitionsFileName(slot.FileName));
    const qint64 size = ddc::fileSize(path);
    const auto bytes = size >= 0 ? ddc::readFileBytes(path) : std::nullopt;
    // The 461-byte form holds no axis texts; every other form is read up to YAchs.
    const bool old = size == static_cast<qint64>(ddc::kVarSetOldSize);
    // A minimum, not an exact size: longer files are accepted and only this many bytes are
    // decoded.
    const std::size_t needed = old ? ddc::kVarSetOldSize : ddc::kVarSetAxisTextsEnd;

    if (!bytes || bytes->size() < needed) {
        slot.XAxisLabel = kBlankLabel;
        slot.YAxisLabel = kBlankLabel;
        // With the old size but too few bytes read, the slot keeps its names, scaling and
        // position.
        if (old)
            return;
        for (int i = 0; i < 8; ++i)
            slot.CurveNames[static_cast<std::size_t>(i)] = kEmptyCurveName;
        slot.ValueDivisor = size == static_cast<qint64>(ddc::kVarSetShortSize) ? 160 : 2;
        slot.AbscissaPosition = 245;
        // With divisor 2 the range runs from -165 * 2 = -330 to 235 * 2 = 470.
        slot.BottomValue = (245 - 410) * slot.ValueDivisor;
        slot.TopValue = (245 - 10) * slot.ValueDivisor;
        return;
    }

    const ddc::CfgRecTypeNExt r = ddc::decodeVarSet(bytes->data(), needed);
    for (int i = 0; i < 8; ++i)
        slot.CurveNames[static_cast<std::size_t>(i)] = ddc::fromCp1252(r.ZVar[static_cast<std::size_t>(i)]);
    // A stored factor of 0 becomes 1, so the divisor is never zero.
    slot.ValueDivisor = r.Fakt == 0 ? 1 : r.Fakt;
    slot.AbscissaPosition = std::clamp<std::int32_t>(static_cast<std::int32_t>(r.XAch) - 40, kFirstAbscissaRow, kLastAbscissaRow);
    // Called once the divisor and position are set, so that it does not work with the slot's
    // previous values.
    store.DeriveAxisIndices();
    if (old) {
        slot.XAxisLabel = kBlankLabel;
        slot.YAxisLabel = kBlankLabel;
    } else {
        slot.XAxisLabel = ddc::fromCp1252(r.XAchs);
        slot.YAxisLabel = ddc::fromCp1252(r.YAchs);
    }
}

} // namespace qvxview
