#pragma once
// The variable sets of the visualisation: which variables the bars and the curves show, with
// remarks, factors and the axis settings, one file per set beside the run file (".Var" for set 0,
// ".Va1".. ".Va9", ".V10".. ".V99"). The 80C166 type writes the 619-byte record, every other type
// the 1771-byte one (common/varsetrecord.h); a file of any other size is ignored.

#include "zeptor/project/pelk1glb.h"

#include <QString>

#include <array>
#include <cstdint>

namespace zeptor {

/// `FaktorFeld`: the time-course scales; the third is the default of a new set.
inline constexpr std::array<std::uint16_t, 7> FaktorFeld{320, 640, 160, 40, 10, 5, 2};
/// `FaktorRT` = `Faktor` x this: the time-course scale for controller values in fixed point.
inline constexpr double kFaktorRTPerFaktor = 67108.864;
/// The zero-line row of a new set (the middle position of a 645-pixel work space).
constexpr std::int32_t kDefaultXAchse = 322;

/// The time-course axis of the window: `Faktor` (thousandths of a value unit per pixel), the
/// zero-line row `XAchse` and `FaktorRT`.
struct TimeAxis {
    std::int32_t Faktor = FaktorFeld[2];
    std::int32_t XAchse = kDefaultXAchse;
    double FaktorRT = 0.0;
    void updateFaktorRT();
};

/// The file of the current set `Ziff` (an existing file is found without regard to case).
QString varSetPath(const Pelk1glb& g);

/// `NeuVar`: the defaults of a new set. In master-slave a missing set other than 0 only falls back
/// to set 0 (Ziff := 0); the caller loads again.
void NeuVar(Pelk1glb& g, TimeAxis& a);

enum class VarSetLoad {
    Short,    // a 619-byte set was read (curves 9..16 unassigned, curve factors 1, all shown)
    Long,     // a 1771-byte set was read
    Defaults, // no file: NeuVar
    Ignored,  // a file of another size, or one that cannot be read: nothing changed
};
/// `Load_cfg`: reads set `Ziff` into the globals and the axis; ends with FaktorRT.
VarSetLoad Load_cfg(Pelk1glb& g, TimeAxis& a);
/// `Save_cfg`: writes set `Ziff` (temporary file + rename). False with the reason in *error.
bool Save_cfg(Pelk1glb& g, const TimeAxis& a, QString* error = nullptr);

/// "Die Datei "<path>" kann nicht geschrieben werden:\r<why>".
QString cannotWriteFileText(const QString& path, const QString& why);

} // namespace zeptor
