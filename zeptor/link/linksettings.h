#pragma once
// Where the link's lines are: the devices behind "COM1".."COM4" and the telephony devices (data
// modems on a tty) that the port codes 4.. select. Read from the ini file "ZEPTOR.INI":
//
//   [MasterSlave]
//   COM1=/dev/ttyS0 ... COM4=/dev/ttyS3        (these are the defaults)
//   Telefon1=/dev/ttyACM0                      device of telephony device 1 (port code 4)
//   TelefonName1=USB-Modem                     its name in the options (default: the device)
//   TelefonBaud1=115200                        the tty's speed towards the modem (default 115200)
//   ... Telefon2 .. Telefon8

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace ddc {
class IniFile;
}

namespace zeptor {

struct TelephonyDevice {
    QString name;
    QString device;
    std::uint32_t baud = 115200;
};

struct LinkSettings {
    std::array<QString, 4> comDevices{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"),
                                      QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS3")};
    std::vector<TelephonyDevice> telephony;
};

inline const QString kLinkSection = QStringLiteral("MasterSlave");
constexpr int kMaxTelephonyDevices = 8;

/// The settings of the ini file (the defaults without one).
LinkSettings readLinkSettings(const ddc::IniFile* ini);
/// The names of the telephony devices in the order of their port codes (4, 5, ...), for the
/// project options' list after "COM 1".."COM 4".
QStringList telephonyDeviceNames(const LinkSettings& s);

} // namespace zeptor
