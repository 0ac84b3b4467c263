#include "manager/scheduler/panel/FieldPaint.h"

#include "platform/OleColor.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace scheduler {

void FieldPaint::paint(QWidget& field, std::uint32_t oleColor)
{
    const QColor color = QColor::fromRgb(platform::OleColor::toArgb(oleColor));
    QPalette palette = field.palette();
    // Text boxes and editable lists fill with Base, list-only lists with Button.
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    field.setPalette(palette);
}

}  // namespace scheduler
