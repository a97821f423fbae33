#include "zeptor/visualisation/coursebuffer.h"

#include "common/real48.h"

#include <cmath>

namespace zeptor {

void CourseBuffer::clear()
{
    for (CoursePoint& p : FktSpch)
        p.fill(0);
    for (CoursePoint& p : ScrSpch)
        p.fill(0);
}

std::int64_t courseMilli(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(kCourseValueLimit * 1000.0);
    if (v >= kCourseValueLimit)
        return kLimit;
    if (v <= -kCourseValueLimit)
        return -kLimit;
    return ddc::pascalRound(static_cast<long double>(v) * 1000.0L);
}

} // namespace zeptor
