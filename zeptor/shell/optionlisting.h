#pragma once
// The listing of the current option values shown by "cfg-File auslesen".

#include "zeptor/project/pelk1glb.h"

#include <QStringList>

namespace zeptor {

/// One line per value, in the order of the listing ("True"/"False" for flags, numbers in decimal).
QStringList Optionen_in_Memofeld(const Pelk1glb& g);

} // namespace zeptor
