/*
 * Paints button faces through a style sheet and supplies the system face colour used to restore
 * them.
 */
#include "manager/testbench/ButtonColour.h"

#include "platform/OleColor.h"

#include <QAbstractButton>
#include <QColor>

namespace testbench {

namespace {

constexpr std::uint32_t kButtonFace = 0x8000000Fu;

}  // namespace

QRgb buttonFace()
{
    return platform::OleColor::toArgb(kButtonFace);
}

void setBackColour(QAbstractButton& button, QRgb colour)
{
    // name() yields #rrggbb, so any alpha is dropped.
    button.setStyleSheet(QStringLiteral("QAbstractButton { background-color: %1; border: 1px solid #808080; }")
                             .arg(QColor(colour).name()));
}

}  // namespace testbench
