#pragma once
// The display values of the visualisation: the names of the current variable set resolved into
// references (simulation cells or controller addresses), the address lists the controller reports,
// the shown logical device, the variable-set page, and the texts and limits of value setting.

#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/programtables.h"
#include "zeptor/visualisation/displayref.h"

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace zeptor {

constexpr int kDisplaySlots = 16;
/// The name of an unassigned slot.
inline const QString kNoVariable = QStringLiteral("----");

using DisplayRefs = std::array<DisplayRef, kDisplaySlots>;
using DisplayNames = std::array<QString, kDisplaySlots>;

/// The address lists of the block shared with the controller's real-time part (`common_RT_type`):
/// what the controller reports for the curves and the bars; 0 = nothing to report.
struct common_RT_type {
    std::array<std::uint16_t, kDisplaySlots> GrafikAnz_adr{};
    std::array<std::uint16_t, kDisplaySlots> BalkenAnz_adr{};
};

/// The display bindings: the resolved references of bars and curves and the block for the
/// controller.
struct DisplayBindings {
    DisplayRefs AdrAusgFeld_B{};
    DisplayRefs AdrAusgFeld_Z{};
    common_RT_type Common_RT_mem;
};

/// The cross-reference entry of a name: in each controller function the first entry whose symbol,
/// in upper case, equals the name exactly; a later function's entry over an earlier one's.
/// Functions with an empty list are skipped. nullptr when no function has it.
const CRefListType* crossReference(const TranslatedProgram& program, const QString& name);

/// `AktAusg`: resolves Zuweis[1..n] into AdrAusgFeld[1..n]. For each slot every controller function
/// is searched in order; within a function the first entry whose name equals the slot's name
/// exactly (the program's names are upper case) gives the slot a cell (simulation) or the
/// controller address (master-slave), so a later function overrides an earlier one. A name found
/// nowhere ("----" too) leaves the slot empty. In master-slave the controller's list (`list`: the
/// bars' list when resolving the bars of the open bar view, else the curves' list) is first filled
/// with the address of function 1's first symbol.
void AktAusg(int n, AktAusg_type atyp, DisplayRefs& AdrAusgFeld, const DisplayNames& Zuweis,
             const TranslatedProgram& program, std::array<std::uint16_t, kDisplaySlots>* list = nullptr);

/// `WriteCommonAdr`: the low 16 bits of the resolved addresses into the controller's lists; the
/// first 16 outputs for the ADSP 2191 type, else 8; an empty slot gives 0.
void WriteCommonAdr(DisplayBindings& b, bool adsp2191);

/// `ChangeLG`: the shown logical device stepped by d; past an end it jumps to the other end
/// (0 - 1 gives 2500, 2450 + 100 gives 0).
std::uint16_t ChangeLG(std::uint16_t LGBADglb, int d);

/// The variable set after a page step: Ziff + step brought back into 0..99 (95 + 10 gives 5,
/// 3 - 10 gives 93).
int stepVarSet(int Ziff, int step);
/// "Seite: " + n + " von 99".
QString varPageText(int n);

/// Decimals of a bar's value text for its scale factor: 3 up to 9, 2 below 90, 1 below 900, else 0.
int barTextDecimals(double Normierung);
/// The value text of a bar: Normierung x v in 8 characters with barTextDecimals decimals.
QString barValueText(double v, double Normierung);
/// A bar's length in value units: v limited to +-32 and rounded (ties to even).
inline int barUnits(double v)
{
    if (v > 32.0)
        return 32;
    if (v < -32.0)
        return -32;
    if (std::isnan(v))
        return 0;
    // |v| <= 32: the hardware's default rounding is our Round (to nearest, ties to even).
    return static_cast<int>(std::lrint(v));
}

/// The texts of a value entry: caption "Setzen Wert " + n, prompt "Neuer Wert für " + name cut to
/// 23 characters, then " :" (25 at most), and the current value in general format with 5 digits.
struct ValueEntryTexts {
    QString caption;
    QString prompt;
    QString value;
};
ValueEntryTexts valueEntryTexts(int n, const QString& name, double current);

/// An entered value divided by the slot's factor. Nothing, with the message in *message, when
/// the text is no number or the factor is 0.
std::optional<double> parseEnteredValue(const QString& text, double factor, QString* message);
/// The message for a value set on a slot whose name is not in the program.
QString variableNotInProgramText(const QString& name);

/// The largest magnitude a value sent to the controller may have (31.999).
constexpr double kControllerLimit = 31.999;
/// A bar value for the controller: limited to +-31.999, then x 2^26 truncated toward zero.
std::int32_t controllerBarValue(double v);

} // namespace zeptor
