#pragma once
// Function-block libraries ".lib" and what is read from them: the parameters (placeholders) and
// the parameter sets that hold their values, the text rules of a library line, and the merge of a
// library with its values into a control-program source.
//
// A library is a control program whose adjustable values are placeholders
//     "%" name "{" norm "," kind "," page "," place "}"
// Its first non-empty line is "{" identifier "}"; a line holding "!;{" names a further library
// ("!;{SUB.LIB;...}"), a line holding "!; {#" gives a page its title ("!; {#3} Regler"). The merge
// drops the file's first line and writes every further line with the n-th placeholder replaced by
// the n-th value of the set. The reader and the merge find placeholders with the same function,
// so a "%" that does not begin a whole placeholder is text for both.
//
// Texts are Windows-1252; fields keep their capacities (longer texts are cut to them).

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace zeptor {

constexpr int maxside = 51;    // pages of a library window
constexpr int maxplace = 23;   // places (rows) of a page
constexpr int kPageTitleLength = 15;
constexpr int kIdentifierLength = 17;

// Capacities of the fields.
constexpr int kParamNameCap = 80;
constexpr int kParamNormCap = 15;
constexpr int kParamArtCap = 1;
constexpr int kParamSideCap = 3;
constexpr int kParamPlaceCap = 3;
constexpr int kParamWertCap = 25;
constexpr int kSetNameCap = 79;

struct TParametersatz;

/// One placeholder of a library.
struct TParameter {
    QString name;    // shown text; "<j/n>" and what follows it is not shown
    QString norm;    // scale factor of a kind-R value, as text
    QString art;     // kind letter (B, E, I, R, K; compared in upper case)
    QString side;    // page as text
    QString place;   // place on the page as text
    QString wert;    // the value the merge writes in the placeholder's stead
    /// Further kind-E parameters at the same page and place (the entries of a drop-down list).
    std::vector<TParameter*> more;

    TParametersatz* owner = nullptr;
    int sideNr = 0;    // page and place taken in the window (0: none)
    int placeNr = 0;

    /// The kind letter in upper case.
    QChar kind() const;
};

/// The parameters of one library file, in the order of its placeholders, and its file names.
struct TParametersatz {
    QString libname;      // the library file
    QString libkennung;   // its identifier
    QString pmsname;      // the parameter-set file
    QString pmskennung;   // the identifier read from it
    QString quellname;    // the source the merge writes
    bool veraendert = false;
    std::vector<std::unique_ptr<TParameter>> params;

    /// The values are usable: the set was loaded from its file (or its backup) or given default
    /// values. A set without usable values is never saved over its file nor merged.
    bool hasValues = false;
    /// The library's bytes as read; the merge refuses a library that changed on disk since.
    QByteArray libraryBytes;

    int count() const { return static_cast<int>(params.size()); }
    TParameter* at(int i) const { return params[static_cast<std::size_t>(i)].get(); }
};

/// A field assigned to a capacity: cut to its first `cap` characters.
QString capped(const QString& text, int cap);

/// Blanks and control characters removed at both ends (the class library's Trim).
QString trimmed(QStringView text);

/// The identifier of a library's first non-empty line ("{" identifier "}", the "{" first; blanks
/// inside the braces are not part of it), or why it is not one (none, empty, or longer than 17).
enum class IdentifierState { Ok, NotOk, TooLong };
IdentifierState parseIdentifier(QStringView trimmedLine, QString* ident);

/// One placeholder found in a line: [begin, end) covers "%" to "}".
struct Placeholder {
    int begin = 0;
    int end = 0;
    QString name, norm, kind, page, place;   // untrimmed, uncapped
};

/// The placeholders of a line in order. A "%" that does not begin a whole placeholder (no "{"
/// after it, no "}" after that, or fewer than four fields) is text; *bad counts them.
std::vector<Placeholder> findPlaceholders(QStringView line, int* bad = nullptr);

/// What a library line is, by the markers it holds.
enum class LineKind { Text, Reference, PageTitle };
LineKind lineKind(QStringView line);
/// The file name a reference line names: after "!;{" up to the next ";" (or "}", or the end of
/// the line), without blanks around it.
QString referencedName(QStringView line);
/// A page-title line: the page number text between "#" and the next "}" and the title after it
/// (trimmed, first 15 characters). False when the line has no "}" after the "#".
bool parsePageTitle(QStringView line, QString* pageText, QString* title);

/// Whole-number conversion of a page or place text: leading blanks, an optional sign, decimal
/// digits or "$" and hexadecimal digits; nothing after them.
bool toPlaceNumber(const QString& text, int* out);

/// The source of a library merged with the values of its placeholders: every line but the first,
/// placeholders replaced in order (placeholders beyond `values` are left as they stand), lines of
/// the library's first non-empty line and reference lines copied unchanged, each line ended by
/// CR LF. `placeholders` (when given) receives the number of placeholders found.
QByteArray mergeLibrary(const QByteArray& library, const std::vector<QString>& values, int* placeholders = nullptr);

} // namespace zeptor
