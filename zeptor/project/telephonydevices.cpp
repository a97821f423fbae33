/*
 * Keeps a pointer to the installed telephony layer and asks it for the names of its data-modem
 * lines.
 */
#include "zeptor/project/telephonydevices.h"

namespace zeptor {

namespace {
// Not owned: nothing here deletes it, so whoever installs a layer must keep it alive while it is
// set.
TelephonyDevices* installed = nullptr;
} // namespace

TelephonyDevices* telephonyDevices()
{
    return installed;
}

TelephonyDevices* setTelephonyDevices(TelephonyDevices* devices)
{
    TelephonyDevices* before = installed;
    installed = devices;
    return before;
}

QStringList dataModemLines()
{
    QStringList names;
    TelephonyDevices* t = installed;
    // A failed initialize leaves without shutdown, as nothing was opened.
    if (!t || !t->initialize())
        return names;
    const int n = t->deviceCount();
    for (int i = 0; i < n; ++i) {
        const std::optional<TelephonyLineCaps> caps = t->capabilities(i);
        if (caps && caps->dataModem)
            names << caps->lineName;
    }
    t->shutdown();
    return names;
}

} // namespace zeptor
