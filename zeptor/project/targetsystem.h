#pragma once
// Target systems: the 558-byte records of the table "DDC.COD" in the program directory. Each
// describes one target for the code generator (opcode templates, address and number formats,
// module routine addresses, base cycle). The table is shipped with the program; nothing writes it.

#include "common/records.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zeptor {

constexpr int maxOpcn = 9;
constexpr int maxModulAdrn = 9;
constexpr int maxModulOpt = 44;
constexpr int maxZielSyst = 40;

using OpcType = std::array<std::uint8_t, maxOpcn>;
using AdrType = std::array<std::uint16_t, maxModulAdrn>;
using FreeType = std::array<std::uint8_t, 5>;

struct TZielSystType {
    static constexpr std::size_t kSize = 558;

    std::string name;            // str[15], Windows-1252 bytes
    std::uint8_t JMPCoden = 0;
    OpcType JMPCode{};
    std::uint8_t CallCoden = 0;
    OpcType CallCode{};
    std::uint8_t RetCoden = 0;
    OpcType RetCode{};
    OpcType RetAdr{};
    std::uint8_t AdrArt = 0;
    std::uint8_t SpOrg = 0;
    std::uint8_t Integern = 0;
    AdrType Integerf{};
    std::uint8_t Pointern = 0;
    AdrType Pointerf{};
    std::uint8_t Realf = 0;
    std::uint8_t Realn = 0;
    FreeType Freef{};
    std::uint8_t Adrn = 0;
    AdrType Adr{};
    OpcType VerbAdr{};
    OpcType AnwRAM{};
    std::uint8_t NUARN = 0;
    std::uint8_t Seq = 0;
    std::int16_t TimeINC = 0;
    std::uint8_t ModulAdrn = 0;
    AdrType ModulAdrf{};
    std::array<OpcType, maxModulOpt> ModulAdr{};

    /// The name shown in the options dialog.
    QString displayName() const;

    static TZielSystType read(ddc::RecordReader& r);
    void write(ddc::RecordWriter& w) const;
    ddc::Bytes toBytes() const;

    bool operator==(const TZielSystType&) const = default;
};

} // namespace zeptor
