#pragma once

#include <QImage>
#include <QRgb>

namespace shell {

// The colour cut out of the splash window.
inline constexpr QRgb kSplashKeyColour = 0xff00ff00u;

// The splash picture, drawn here rather than shipped: a shell-patterned plate with a trace
// across it, on the key colour where the window is cut away.
QImage splashPicture();

}  // namespace shell
