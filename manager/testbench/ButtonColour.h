#pragma once

#include <QRgb>

class QAbstractButton;

namespace testbench {

// The back colours of the bench's buttons.
inline constexpr QRgb kYellow = qRgb(255, 255, 0);
inline constexpr QRgb kRed = qRgb(255, 0, 0);
inline constexpr QRgb kGreen = qRgb(0, 255, 0);

// The system's button face.
QRgb buttonFace();
// Paints the whole face of the button in colour, whatever the style draws.
void setBackColour(QAbstractButton& button, QRgb colour);

}  // namespace testbench
