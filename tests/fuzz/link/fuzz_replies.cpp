// Both reply checkers on any bytes: the first byte chooses the reply type, the link state and the
// command sent; the rest is the reply as received. Neither checker may read past the bytes or crash.
#include "zeptor/link/frames.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zeptor;
    if (size < 3)
        return 0;
    const std::uint8_t sel = data[0];
    const std::uint16_t lastCrc = static_cast<std::uint16_t>(data[1] | (data[2] << 8));
    data += 3;
    size -= 3;
    static ResponseTable table = [] {
        ResponseTable t = defaultResponseDef();
        patchResponseDef(t, 0, true, false);
        return t;
    }();
    static ResponseFrame a;
    const TKomuZustand states[] = {kzNone, kzVisuVollGrafik, kzVisuProtokoll, kzVisuBackup, kzFlashLesen};
    ReplyContext ctx;
    ctx.state = states[(sel >> 4) % 5];
    ctx.LastCRC = lastCrc;
    ctx.LastSendDataCRC = static_cast<std::uint16_t>(~lastCrc);
    ctx.sent = static_cast<TCommandType>(sel % kCommandTypeCount);
    if (sel & 0x08) {
        ctx.ValidResponse = static_cast<TResponseType>(6 + sel % 6);
        GetReceivedResponseAdsp(data, size, ctx, a);
        (void)a.adspState();
        (void)a.adspVisu();
    } else {
        ctx.ValidResponse = static_cast<TResponseType>(sel % 6);
        GetReceivedResponse80C166(data, size, ctx, table, a);
        (void)a.status16();
        (void)a.status32();
    }
    return 0;
}
