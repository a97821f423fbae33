/*
 * Zeroes both rings in place, so their 1200 points stay allocated.
 */
#include "zeptor/visualisation/coursebuffer.h"


#include <cmath>

namespace zeptor {

void CourseBuffer::clear()
{
    for (CoursePoint& p : FktSpch)
        p.fill(0);
    for (CoursePoint& p : ScrSpch)
        p.fill(0);
}

} // namespace zeptor
