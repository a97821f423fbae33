#pragma once
// The three C functions of the I/O-simulation library that the simulation loads by name at run
// time. A user's own library takes the place of the default one (which does nothing) by exporting
// these functions with C linkage:
//
//   Palvio_Open(block)   at each simulation start: the address of the simulation's data block of
//                        2501 signed 16-bit words (indices 0..2500, units of 1/1024). The library
//                        may read and write the block for as long as the simulation window is open.
//   Palvio_Execute(n)    once for each execution of the command "EA", with its code as a signed
//                        16-bit value.
//   Palvio_Close()       when the simulation window closes; the block address is no longer valid.
//
// No result is used. Every call is made on the program's window thread.

#include <stdint.h>

#if defined(_WIN32)
#define PALVIO_EXPORT __declspec(dllexport)
#else
#define PALVIO_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*Palvio_Open_fn)(int16_t* block);
typedef void (*Palvio_Execute_fn)(int16_t code);
typedef void (*Palvio_Close_fn)(void);

#ifdef __cplusplus
}
#endif

/// Number of words of the block handed to Palvio_Open.
#define PALVIO_BLOCK_WORDS 2501
