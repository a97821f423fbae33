#pragma once
// What the numeric edit fields of every dialog do, without the widgets (common/ui/numedits.h):
//  - the real-number field and the integer field: which typed characters they take, and how
//    their text becomes a value and a conversion-error flag on every change, so that a dialog
//    reads a ready value instead of parsing text itself;
//  - the digit-group fields (hexadecimal and base-2 digits in groups separated by one blank):
//    their edit mask, the positions of the groups in the text, the groups fixed to given digits,
//    the key filter and the cleaning of pasted text;
//  - the conversions of one byte from and to hexadecimal and base-2 digit texts.
// Numbers are always read with the point as the decimal separator, never by the locale.

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ddc {

// --- Real and integer fields -------------------------------------------------------------------

/// The state both fields keep beside their text.
template <typename T>
struct FieldValue {
    T value{};                // WertReal / Wert
    bool convError = false;   // ConvError
};
using RealFieldValue = FieldValue<long double>;
using IntFieldValue = FieldValue<std::int32_t>;

constexpr char16_t kBackspace = 0x08;

/// The real field's key filter: backspace, "-", the digits, the capital "E", and the point while
/// `text` holds none pass; every other typed character is dropped.
bool realFieldKeyPasses(QChar c, const QString& text);
/// The integer field's key filter: backspace, "-" and the digits.
bool intFieldKeyPasses(QChar c);

/// What the real field does on every change of its text. The conversion error is cleared; an
/// empty text keeps the value; any other text is read as a floating-point number: success gives
/// its value, failure (a text that is no number, or one beyond the extended range) sets the
/// conversion error and the value 0.
void convertRealField(const QString& text, RealFieldValue& field);
/// The same for the integer field: a decimal integer (optional sign, digits) in the signed 32-bit
/// range; an empty text keeps the value.
void convertIntField(const QString& text, IntFieldValue& field);

// --- Digit-group fields --------------------------------------------------------------------------

enum class DigitBase { Hex, Dual };

/// The mask and text of a field that shows `Groups` groups of `DigitsPerGroup` digits, the groups
/// separated by one blank ("00 00" for two groups of two hexadecimal digits, when untouched).
/// A group can be fixed to given digits: it shows them and cannot be edited.
///
/// The text is laid out as the field shows it: group k (1-based) starts at the 0-based index
/// (k - 1) * (DigitsPerGroup + 1). A blank inside a group is a place without a digit.
class DigitGroupMask {
public:
    explicit DigitGroupMask(DigitBase base) : base_(base) {}

    DigitBase base() const { return base_; }
    int Groups() const { return groups_; }
    int DigitsPerGroup() const { return digits_; }
    /// Stores a different group count and builds the mask afresh; true when it changed (the field
    /// then clears its text).
    bool setGroups(int n);
    /// Stores the digit count and builds the mask afresh (the text stays).
    void setDigitsPerGroup(int n);
    /// Builds the mask from the counts: no group is fixed afterwards.
    void BuildEditMask();

    /// The mask in the class library's edit-mask notation: for hexadecimal ">" + groups of "a"
    /// separated by one blank + ";1;0", for base 2 groups of "9" without ">"; a fixed group holds
    /// its digits as literal characters ("0", "9", "A", "C" escaped by "\" for hexadecimal, "0"
    /// for base 2). Empty when a count is 0 or less (no mask).
    QString EditMask() const;
    /// The same mask in Qt's input-mask notation ("h" or "b" places, "0" as the blank character),
    /// which the widget applies: unfilled places show and read as "0".
    QString inputMask() const;
    /// The text of a field whose places are all unfilled ("00 00"); the fixed groups show their
    /// digits. Empty without a mask.
    QString emptyText() const;
    /// The text's length with the mask: groups * (digits + 1) - 1.
    int textLength() const;

    /// A digit of the field's base: "0".."9", "A".."F" (and "a".."f" unless `capitalOnly`) for
    /// hexadecimal, "0" and "1" for base 2.
    bool isDigit(QChar c, bool capitalOnly = false) const;
    /// The key filter for a typed character (control characters as the keyboard sends them:
    /// Ctrl+C 3, Enter 13, Ctrl+V 22, Ctrl+X 24, Ctrl+Z 26, Escape 27): those control characters
    /// and the base's digits pass, everything else is dropped.
    bool keyPasses(QChar c) const;
    /// After a paste: every character that is neither a blank nor a digit of the base (capital
    /// letters for hexadecimal) becomes a blank.
    QString cleanPasted(const QString& text) const;
    /// A paste at index `pos` of `text`: the pasted characters overwrite one place each from
    /// there on (hexadecimal letters in capitals), the blanks between groups and the fixed groups
    /// are passed over (a blank of the pasted text that falls on a blank between groups is
    /// taken as that blank), and what does not fit is dropped; then cleanPasted. The result has
    /// the mask's length.
    QString pasteInto(const QString& text, int pos, const QString& pasted) const;

    /// `GetGroupString`: the DigitsPerGroup characters of group k (1..Groups); empty otherwise.
    QString GetGroupString(const QString& text, int k) const;
    /// `SetGroupString` (k, s): for k in 1..Groups and s of exactly DigitsPerGroup characters,
    /// group k of `text` becomes s (hexadecimal digits in capitals, invalid characters as
    /// blanks). A fixed group keeps its digits. False when nothing was done.
    bool SetGroupString(QString& text, int k, const QString& s) const;
    /// `SetGroupString` (k, s, fixed): same conditions and characters. With `fixed` group k shows
    /// s and cannot be edited; without it group k becomes editable again and holds s. The other
    /// groups keep their text.
    bool SetGroupString(QString& text, int k, const QString& s, bool fixed);
    bool isFixed(int k) const;

    /// The index in the text of group k's first character (k 1-based).
    int groupStart(int k) const { return (k - 1) * (digits_ + 1); }
    /// True when index `i` of the text is a place the user may fill (not a separator, not in a
    /// fixed group).
    bool isEditablePlace(int i) const;

private:
    bool hasMask() const { return groups_ > 0 && digits_ > 0; }
    /// The mask with `place` for an editable place, the fixed digits that `special` names
    /// escaped by a backslash.
    QString maskText(QChar place, bool (*special)(DigitBase, QChar), const QString& suffix) const;
    /// s in capitals (hexadecimal) with every invalid character as a blank.
    QString cleanGroup(const QString& s) const;

    DigitBase base_;
    int groups_ = 0;
    int digits_ = 0;
    std::vector<QString> fixed_;   // per group: the fixed digits, or empty when editable
};

// --- Byte conversions ---------------------------------------------------------------------------

/// A text that is no number of the expected base (the class library's conversion error).
class ConvertError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
    QString message() const { return QString::fromUtf8(what()); }
};
/// A number beyond one byte (the class library's range error).
class RangeError : public std::range_error {
public:
    using std::range_error::range_error;
    QString message() const { return QString::fromUtf8(what()); }
};

/// `HexToByte`: the text trimmed and in capitals, its digits weighted 1, 16, 256 ... from the
/// right; "" gives 0. ConvertError "Umwandlungsfehler: "<s>" ist keine Hexadezimalzahl" for a
/// character that is no hexadecimal digit, RangeError "Bereichsüberschreitung: "<s>" ist keine
/// 8-Bit-Zahl" for a value above 255 (however long the text: the value never wraps).
std::uint8_t HexToByte(const QString& s);
/// `DualToByte`: the same with the digits "0" and "1" (trimmed, case kept); "... ist keine
/// Dualzahl" for another character.
std::uint8_t DualToByte(const QString& s);
/// `ByteToDual`: eight characters "0" or "1", the most significant bit first.
QString ByteToDual(std::uint8_t b);

} // namespace ddc
