// An I/O-simulation library for the tests: it records every call and answers each "EA" through
// the last word of the data block, as a plant model would.

#include "zeptor/engine/palvio_api.h"

#include <cstdio>
#include <string>

namespace {
std::string g_log;
int16_t* g_block = nullptr;
}

extern "C" {

PALVIO_EXPORT void Palvio_Open(int16_t* block)
{
    g_block = block;
    char buf[64];
    std::snprintf(buf, sizeof buf, "open %d;", block ? block[PALVIO_BLOCK_WORDS - 1] : -1);
    g_log += buf;
    if (block)
        block[PALVIO_BLOCK_WORDS - 1] = 4711;   // the library may write the whole block
}

PALVIO_EXPORT void Palvio_Execute(int16_t code)
{
    g_log += "exec " + std::to_string(code) + ";";
    if (g_block)
        g_block[PALVIO_BLOCK_WORDS - 1] = static_cast<int16_t>(code * 2);
}

PALVIO_EXPORT void Palvio_Close(void)
{
    g_log += "close;";
    g_block = nullptr;
}

// Read back by the tests.
PALVIO_EXPORT const char* Recorder_Log(void)
{
    return g_log.c_str();
}

PALVIO_EXPORT int16_t* Recorder_Block(void)
{
    return g_block;
}

PALVIO_EXPORT void Recorder_Reset(void)
{
    g_log.clear();
    g_block = nullptr;
}

} // extern "C"
