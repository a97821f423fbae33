#pragma once
// The recorded course: a ring of 1200 points of 16 channels, as recorded (`FktSpch`) and as the
// time course shows it (`ScrSpch`). Values are signed 64-bit integers: value x 1000 in simulation,
// the controller's value with 26 fractional bits in master-slave operation, so that the test
// whether a point changed is exact. Points are numbered 1..1200; a number outside that range is
// never used as an index.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zeptor {

constexpr int kCoursePoints = 1200;
constexpr int kCourseChannels = 16;

/// A simulated value beyond this magnitude is stored as this magnitude (in thousandths:
/// +-2 000 000 000, which the picture files and the evaluation program hold in 32 bits).
constexpr double kCourseValueLimit = 2'000'000.0;

using CoursePoint = std::array<std::int64_t, kCourseChannels>;

struct CourseBuffer {
    CourseBuffer() : FktSpch(kCoursePoints), ScrSpch(kCoursePoints) {}

    std::vector<CoursePoint> FktSpch;
    std::vector<CoursePoint> ScrSpch;

    static constexpr bool validPoint(int j) { return j >= 1 && j <= kCoursePoints; }
    /// Point j (1..1200).
    CoursePoint& fkt(int j) { return FktSpch[static_cast<std::size_t>(j - 1)]; }
    const CoursePoint& fkt(int j) const { return FktSpch[static_cast<std::size_t>(j - 1)]; }
    CoursePoint& scr(int j) { return ScrSpch[static_cast<std::size_t>(j - 1)]; }
    const CoursePoint& scr(int j) const { return ScrSpch[static_cast<std::size_t>(j - 1)]; }

    /// Both buffers zeroed.
    void clear();
};

/// A simulated value as the course stores it: round(v x 1000) (ties to even), limited to
/// +-kCourseValueLimit value units; not-a-number stores 0.
inline std::int64_t courseMilli(double v)
{
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(kCourseValueLimit * 1000.0);
    if (v >= kCourseValueLimit)
        return kLimit;
    if (v <= -kCourseValueLimit)
        return -kLimit;
    if (std::isnan(v))
        return 0;
    // A 48-bit value (39 mantissa bits) times 1000 is exact in a double, and the hardware's default
    // rounding is our Round (to nearest, ties to even).
    return std::llrint(v * 1000.0);
}

/// The next point of the ring: 1 after 1200 (and after any number outside the ring).
constexpr int nextRingPoint(int j)
{
    return j >= 1 && j < kCoursePoints ? j + 1 : 1;
}

} // namespace zeptor
