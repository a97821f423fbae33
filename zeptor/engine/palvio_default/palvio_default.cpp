// The I/O-simulation library shipped with the program: it accepts the three calls and does
// nothing, so a simulation without a plant model of its own runs unchanged. A user replaces it by
// a library of the same name (or names another one in the settings).

#include "zeptor/engine/palvio_api.h"

extern "C" {

PALVIO_EXPORT void Palvio_Open(int16_t* block)
{
    (void)block;
}

PALVIO_EXPORT void Palvio_Execute(int16_t code)
{
    (void)code;
}

PALVIO_EXPORT void Palvio_Close(void)
{
}

} // extern "C"
