#include "manager/alarms/options/BackColor.h"

#include "platform/OleColor.h"

#include <QColor>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace alarms {

namespace {

constexpr const char* kProperty = "oleBackColor";

}  // namespace

void BackColor::set(QWidget& widget, std::uint32_t oleColor)
{
    widget.setProperty(kProperty, QVariant::fromValue(oleColor));
    const QColor colour = QColor::fromRgb(platform::OleColor::toArgb(oleColor));
    // With a border of its own the style draws the fill flat, without the theme's shading.
    widget.setStyleSheet(QStringLiteral("%1 { background-color: %2; border: 1px solid #808080; padding: 2px; }")
                             .arg(QString::fromLatin1(widget.metaObject()->className()), colour.name()));
}

std::uint32_t BackColor::of(const QWidget& widget)
{
    const QVariant stored = widget.property(kProperty);
    if (stored.isValid())
        return stored.value<std::uint32_t>();
    return qobject_cast<const QLineEdit*>(&widget) ? kWindowBackground : kButtonFace;
}

}  // namespace alarms
