#include "manager/shell/common/HalfEven.h"

#include <cmath>

namespace shell {

double roundHalfEven(double value)
{
    // The program never leaves the default rounding mode, to nearest with halves to even.
    return std::nearbyint(value);
}

}  // namespace shell
