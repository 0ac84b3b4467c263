#include "manager/alarms/colours/PreviewLabel.h"

#include "platform/OleColor.h"

#include <QMouseEvent>

namespace alarms {

PreviewLabel::PreviewLabel(const QString& text, double pointSize, QWidget* parent)
    : QLabel(text, parent)
{
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(pointSize);
    setFont(bold);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setForeColor(0);
    adjustSize();
}

void PreviewLabel::setForeColor(std::int32_t oleColor)
{
    foreColor_ = oleColor;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText,
        QColor::fromRgb(platform::OleColor::toArgb(static_cast<std::uint32_t>(oleColor))));
    setPalette(colours);
    update();
}

void PreviewLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed();
}

// Kept here: passed on, the release would be a click on the picture box under the label.
void PreviewLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

}  // namespace alarms
