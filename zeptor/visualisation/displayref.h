#pragma once
// Where a display slot takes its value from: a simulation cell of the translated program, a
// controller address, or nothing. A tagged reference, never a host pointer, so that a slot stays
// valid (or harmlessly empty) whatever happens to the program's tables.
//
// An empty slot reads as 0 (like a shared zero cell) and is never written: a value set on
// an empty slot is refused, so neither a shared cell nor controller address 0 is ever touched.

#include "zeptor/translator/programtables.h"

#include <cstdint>

namespace zeptor {

class DisplayRef {
public:
    enum class Kind : std::uint8_t { None, Cell, Controller };

    constexpr DisplayRef() = default;
    static constexpr DisplayRef cell(CellHandle h) { return h == kNoCell ? DisplayRef() : DisplayRef(Kind::Cell, h); }
    static constexpr DisplayRef controller(std::uint16_t address) { return DisplayRef(Kind::Controller, address); }

    constexpr Kind kind() const { return kind_; }
    /// The slot is unassigned (`NullAdr`).
    constexpr bool isNull() const { return kind_ == Kind::None; }
    constexpr bool isCell() const { return kind_ == Kind::Cell; }
    constexpr bool isController() const { return kind_ == Kind::Controller; }
    /// The simulation cell (kNoCell unless isCell()).
    constexpr CellHandle cellHandle() const { return kind_ == Kind::Cell ? value_ : kNoCell; }
    /// The controller address (0 unless isController()).
    constexpr std::uint16_t address() const
    {
        return kind_ == Kind::Controller ? static_cast<std::uint16_t>(value_) : std::uint16_t{0};
    }

    friend constexpr bool operator==(const DisplayRef& a, const DisplayRef& b)
    {
        return a.kind_ == b.kind_ && a.value_ == b.value_;
    }

private:
    constexpr DisplayRef(Kind k, std::uint32_t v) : kind_(k), value_(v) {}
    Kind kind_ = Kind::None;
    std::uint32_t value_ = 0;
};

/// `NullAdr`: the reference of every unassigned slot.
inline constexpr DisplayRef NullAdr{};

} // namespace zeptor
