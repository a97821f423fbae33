#pragma once
// The cross-reference listing ".REF": every symbol of the translated program with its address in
// the controller, in Windows-1252 text with CR LF line ends.
//
//   1  "Projekt: " + run-file name (4 characters removed from its first ".")
//   2  "Listor  Version  `96.2 "
//   3  a notice line
//   4, 5 empty; 6 "Variable         (Offset-) Adresse"; 7 36 hyphens
//   per controller function: empty, "****** Reglerfunktion Nr. i ******", empty, one entry line
//   per cross-reference entry: name right-justified in 6, 9 blanks, address text right-justified
//   in 6, " H " (the four digits of a 2-byte address in columns 18..21)
//   then two empty lines, the hyphens, "Statistik:" and the target, function count, ROM and RAM
//   ranges (upper bounds one real beyond the ends).
// The first ten lines are the header that readers skip; every entry line and only entry lines
// begin with a blank.

#include "zeptor/project/targetsystem.h"
#include "zeptor/codegen/codeimage.h"
#include "zeptor/translator/programtables.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace zeptor {

/// Lines of the listing before the first entry line.
constexpr int kRefHeaderLines = 10;

/// The notice line 3 of the listing.
extern const char* const kRefNotice;

/// `L`: the text right-justified in 6 characters; a text longer than 15 characters is cut to 15.
std::string refField(std::string_view text);

/// The listing of program `p` as generated into `img` for target `t`; `runFile` is the run file's
/// path (only its file name is used). The addresses are those the image's parameter block holds.
QByteArray buildListing(const TranslatedProgram& p, const TZielSystType& t, const CodeImage& img, const QString& runFile);

/// The entry lines of a listing (after the ten header lines, the lines that are not empty and
/// begin with a blank): Symb from characters 3..6 without leading blanks, HexSymb from characters
/// 18..21 without blanks, HexAdr its hexadecimal value (0 when it is no hexadecimal number),
/// Symbadr without a cell. Reads CR LF and LF line ends.
std::vector<CRefListType> parseListing(const QByteArray& text);

} // namespace zeptor
