#pragma once
// The value texts of the library's parameters by kind:
//  - B (check box) and E (one of an exclusive group): "  " (two blanks) chosen, "!;" not; the
//    value makes the rest of the library line active source or a comment;
//  - I (whole number): the number as decimal text;
//  - R (real): the field shows value × norm, the value stores field ÷ norm in exponent notation
//    with 12 significant digits;
//  - K (heading): not edited.
// Numbers are read and written with the point, never by the locale.

#include "zeptor/library/libraryfile.h"

#include <QString>

#include <optional>

namespace zeptor {

/// "  ": the box is checked, the line is active source.
QString valueOn();
/// "!;": the box is not checked, the line is a comment.
QString valueOff();

/// The name as shown: without "<j/n>" and everything after it.
QString shownName(const QString& name);

/// The value a new parameter set gives a parameter: B and E "!;", I and R "0", K "!;" + "ü";
/// nothing for other kinds (they keep their value).
std::optional<QString> defaultValue(const TParameter& p);

/// A number text with its first "," taken as the decimal point; false when it is no number.
bool parseValueNumber(const QString& text, long double* out);

/// What a kind-R field shows.
struct RealFieldText {
    QString text;
    /// The field can be edited: the norm is a number other than 0. Without one the field shows
    /// the stored value text as it is and stores nothing. A value text that is no number is
    /// shown as it is (and replaced once the user enters a number).
    bool editable = false;
};
/// x = value × norm: below 10 (negatives too) rounded to 7 decimals in the general format with
/// 10 digits; from 10 to below 1000 rounded to 5 decimals with 8 digits; from 1000 on rounded to
/// 3 decimals with 6 digits.
RealFieldText realFieldText(const QString& wert, const QString& norm);
/// The value stored for a field value: field ÷ norm in exponent notation with 12 significant
/// digits and at least two exponent digits ("1.25000000000E+00"). Empty when the norm is no
/// number or 0.
QString realStoreText(long double fieldValue, const QString& norm);

} // namespace zeptor
