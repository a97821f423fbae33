/*
 * Moves formulas between three forms: the bytes of a picture's settings file, the FormulaSlot
 * structure and the editor's FormulaState. Loading runs from readFormulaFile through
 * decodeFormulaSlot, which takes the bytes as they are, to loadFormulaSlot, which checks the entry
 * before it touches the state. Storing runs the other way: formulaSlotOf takes a snapshot of the
 * state, and encodeFormulaSlot can write it into the bytes that changeFormulaFile hands to its
 * callback. Decoding and encoding must use the same offsets field by field, or stored entries come
 * back scrambled.
 */
#include "qvxview/analysis/storedformulas.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/picturefileio.h"
#include "qvxview/curves/picturesettings.h"

#include <cstring>

namespace qvxview {

namespace L = FormulaSlotLayout;

namespace {

// The length byte comes from the file and may exceed the field, so it is capped: a 200 in an
// operand text of capacity 20 yields 20 characters and never reads into the next field.
QString getStr(const std::uint8_t* p, std::size_t capacity)
{
    const std::size_t n = std::min<std::size_t>(p[0], capacity);
    return ddc::fromCp1252(std::string_view(reinterpret_cast<const char*>(p + 1), n));
}

// The length byte and the characters; what stands behind them stays.
void putStr(std::uint8_t* p, std::size_t capacity, const QString& s)
{
    // The cut is made after the conversion, because the capacity counts Windows-1252 bytes.
    std::string b = ddc::toCp1252(s);
    if (b.size() > capacity)
        b.resize(capacity);
    p[0] = static_cast<std::uint8_t>(b.size());
    std::memcpy(p + 1, b.data(), b.size());
}

// The table lies row by row, level first: with four groups per level, level 2 group 3 (l = 1, g =
// 2) is byte 6.
template <class Table>
void getGroups(const std::uint8_t* p, Table& t)
{
    for (std::size_t l = 0; l < kBracketLevels; ++l)
        for (std::size_t g = 0; g < kGroupsPerLevel; ++g)
            t[l][g] = p[l * kGroupsPerLevel + g];
}

template <class Table>
void putGroups(std::uint8_t* p, const Table& t)
{
    for (std::size_t l = 0; l < kBracketLevels; ++l)
        for (std::size_t g = 0; g < kGroupsPerLevel; ++g)
            p[l * kGroupsPerLevel + g] = t[l][g];
}

[[noreturn]] void damagedEntry(const FormulaSlot& f)
{
    throw CommandError(QStringLiteral("Die gespeicherte Formel \"") + f.Text + QStringLiteral("\" ist beschädigt."));
}

} // namespace

FormulaSlot decodeFormulaSlot(const std::uint8_t* p)
{
    FormulaSlot f;
    f.Text = getStr(p + L::Text, kStoredFormulaTextCapacity);
    f.ResultCurve = p[L::ResultCurve];
    f.OperandCount = p[L::OperandCount];
    // All twelve operand places are decoded, used or not, so an entry written back unchanged keeps
    // the fields behind its operand count.
    for (std::size_t j = 0; j < kMaxOperands; ++j) {
        f.OperandTexts[j] = getStr(p + L::OperandTexts + j * L::OperandTextSize, kOperandTextCapacity);
        f.OperandCodes[j] = p[L::OperandCodes + j];
        f.TextPositions[j] = p[L::TextPositions + j];
        f.OperandCurves[j] = {p[L::OperandCurves + 2 * j], p[L::OperandCurves + 2 * j + 1]};
    }
    getGroups(p + L::GroupSizes, f.GroupSizes);
    getGroups(p + L::GroupStarts, f.GroupStarts);
    for (std::size_t l = 0; l < kBracketLevels; ++l)
        f.GroupNumbers[l] = p[L::GroupNumbers + l];
    return f;
}

void encodeFormulaSlot(const FormulaSlot& f, std::uint8_t* p)
{
    putStr(p + L::Text, kStoredFormulaTextCapacity, f.Text);
    p[L::ResultCurve] = f.ResultCurve;
    p[L::OperandCount] = f.OperandCount;
    for (std::size_t j = 0; j < kMaxOperands; ++j) {
        putStr(p + L::OperandTexts + j * L::OperandTextSize, kOperandTextCapacity, f.OperandTexts[j]);
        p[L::OperandCodes + j] = f.OperandCodes[j];
        p[L::TextPositions + j] = f.TextPositions[j];
        p[L::OperandCurves + 2 * j] = f.OperandCurves[j][0];
        p[L::OperandCurves + 2 * j + 1] = f.OperandCurves[j][1];
    }
    putGroups(p + L::GroupSizes, f.GroupSizes);
    putGroups(p + L::GroupStarts, f.GroupStarts);
    for (std::size_t l = 0; l < kBracketLevels; ++l)
        p[L::GroupNumbers + l] = f.GroupNumbers[l];
}

// Going through encodeFormulaSlot zeroes the length bytes but leaves the old characters behind
// them in place.
void clearFormulaSlotBytes(std::uint8_t* p)
{
    FormulaSlot empty;
    empty.GroupNumbers = {0, 0, 0};
    encodeFormulaSlot(empty, p);
}

FormulaSlot formulaSlotOf(const FormulaState& s, const QString& text)
{
    FormulaSlot f;
    f.Text = text;
    f.ResultCurve = s.ResultCurve;
    f.OperandCount = static_cast<std::uint8_t>(s.OperandCount);
    // The state counts operands from 1, the entry from 0. Places beyond the operand count are
    // copied as well.
    for (int j = 1; j <= kMaxOperands; ++j) {
        const auto k = static_cast<std::size_t>(j - 1);
        f.OperandTexts[k] = s.text(j);
        f.OperandCodes[k] = s.code(j);
        // A position has to fit the single byte it is stored in, hence the checked narrowing.
        f.TextPositions[k] = checked::narrow<std::uint8_t>(s.position(j));
        f.OperandCurves[k] = {s.curve(j), s.reference(j)};
    }
    f.GroupSizes = s.GroupSizes;
    f.GroupStarts = s.GroupStarts;
    f.GroupNumbers = s.GroupNumbers;
    return f;
}

// An empty entry is rejected too, since its count is 0; callers must test empty() first if they
// want to treat it differently.
void loadFormulaSlot(const FormulaSlot& f, FormulaState& s)
{
    if (f.OperandCount < 1 || f.OperandCount > kMaxOperands || f.ResultCurve > kMaxCurves)
        damagedEntry(f);
    for (std::size_t j = 0; j < f.OperandCount; ++j)
        if (f.OperandCodes[j] < OperandCode::Curve || f.OperandCodes[j] > OperandCode::Absolute || f.TextPositions[j] < 1 ||
            f.OperandTexts[j].isEmpty())
            damagedEntry(f);
    for (std::size_t l = 0; l < kBracketLevels; ++l) {
        // With four groups per level, 1 to 5 is accepted: the number may stand one past the last
        // group.
        if (f.GroupNumbers[l] < 1 || f.GroupNumbers[l] > kGroupsPerLevel + 1)
            damagedEntry(f);
        for (std::size_t g = 0; g < kGroupsPerLevel; ++g)
            if (f.GroupSizes[l][g] > f.OperandCount || f.GroupStarts[l][g] > f.OperandCount)
                damagedEntry(f);
    }
    // Assignments begin only here, after the last check, which is what keeps the state whole when
    // an entry is rejected.
    s.BracketDepth = 0;
    s.ResultCurve = f.ResultCurve;
    s.OperandCount = f.OperandCount;
    for (int j = 1; j <= f.OperandCount; ++j) {
        const auto k = static_cast<std::size_t>(j - 1);
        s.text(j) = f.OperandTexts[k];
        s.code(j) = f.OperandCodes[k];
        s.position(j) = f.TextPositions[k];
        s.curve(j) = f.OperandCurves[k][0];
        s.reference(j) = f.OperandCurves[k][1];
    }
    s.GroupSizes = f.GroupSizes;
    s.GroupStarts = f.GroupStarts;
    s.GroupNumbers = f.GroupNumbers;
}

QString formulaFileOf(const PictureSlot& slot)
{
    return ddc::existingPathNoCase(pictureSettingsFileName(slot.FileName));
}

namespace {

QByteArray readWhole(const QString& path)
{
    // A missing file and a failed read end in the same message.
    const auto bytes = ddc::fileExists(path) ? ddc::readFile(path) : std::nullopt;
    if (!bytes)
        throw CommandError(settingsUnreadableText(path));
    if (static_cast<std::size_t>(bytes->size()) < PictureSettingsRecord::kSize)
        throw CommandError(settingsTooShortText(path));
    return *bytes;
}

// The non-const data() detaches the array, so writes through the pointer land in b itself. The
// pointer holds only while b is neither resized nor reassigned.
std::uint8_t* entriesOf(QByteArray& b)
{
    return reinterpret_cast<std::uint8_t*>(b.data()) + PictureSettingsRecord::kFormulaOffset;
}

} // namespace

std::array<FormulaSlot, kStoredFormulaCount> readFormulaFile(const QString& path)
{
    QByteArray b = readWhole(path);
    std::array<FormulaSlot, kStoredFormulaCount> out;
    for (std::size_t k = 0; k < kStoredFormulaCount; ++k)
        out[k] = decodeFormulaSlot(entriesOf(b) + k * L::Size);
    return out;
}

void changeFormulaFile(const QString& path, const std::function<void(std::uint8_t* entries)>& change)
{
    QByteArray b = readWhole(path);
    // If the callback throws, the write below is not reached and the file keeps its content.
    change(entriesOf(b));
    if (!ddc::writeFileAtomic(path, b))
        throw CommandError(cannotWriteText(path));
}

} // namespace qvxview
