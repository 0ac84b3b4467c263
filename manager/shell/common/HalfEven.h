#pragma once

namespace shell {

// The nearest whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> -0), as
// the forms run time rounds. The program's one rounding of halves to even.
double roundHalfEven(double value);

}  // namespace shell
