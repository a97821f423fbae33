#pragma once
// The PC's telephony lines as the project options list them beside "COM 1".."COM 4". The telephony
// layer installs an implementation; without one (the default) there are no such lines. Only lines
// whose media modes include data-modem operation are offered, by their line names.

#include <QString>
#include <QStringList>

#include <optional>

namespace zeptor {

/// What a device reports of itself.
struct TelephonyLineCaps {
    bool dataModem = false;   // its media modes include data-modem operation
    QString lineName;
};

/// The telephony system as the device listing uses it: open it, ask each device, release it.
class TelephonyDevices {
public:
    virtual ~TelephonyDevices() = default;
    /// Opens the telephony system for this program; false when it cannot.
    virtual bool initialize() = 0;
    /// Number of devices reported by initialize().
    virtual int deviceCount() const = 0;
    /// Capabilities of device n (0-based); nothing when the device does not answer.
    virtual std::optional<TelephonyLineCaps> capabilities(int device) = 0;
    /// Releases what initialize() opened.
    virtual void shutdown() = 0;
};

/// The installed telephony layer; nullptr when there is none.
TelephonyDevices* telephonyDevices();
/// Installs a layer (nullptr: none); returns the one installed before.
TelephonyDevices* setTelephonyDevices(TelephonyDevices* devices);

/// Line names of the data-modem devices in device order (empty without a layer or when it cannot
/// be opened). The system is released again before this returns.
QStringList dataModemLines();

} // namespace zeptor
