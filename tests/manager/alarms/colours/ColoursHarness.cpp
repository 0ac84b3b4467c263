/*
 * Brings the options dialog to the look-and-feel page and gives the colour tests their tools.
 * Clicks go as events straight to a widget, bypassing hit testing, and colours are turned into the
 * form that the plotter or an image uses. settle() runs the event loop until the plotter's tick
 * timer stops.
 */
#include "tests/manager/alarms/colours/ColoursHarness.h"

#include "platform/OleColor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

namespace colourstest {

void ColoursTest::SetUp()
{
    OptionsTest::SetUp();
    dialog().SSTabOptions.setCurrentIndex(alarms::ColourOptions::kLookAndFeelTab);
}

void ColoursTest::clickEntry(int entry)
{
    click(palette(), palette().cellRect(entry).center());
}

void ColoursTest::click(QWidget& widget, QPoint at, Qt::MouseButton button)
{
    const QPointF local(at);
    const QPointF global = widget.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    // After the release no button is held, hence Qt::NoButton as the held state.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

std::uint32_t ColoursTest::colorRef(std::int32_t ole)
{
    return platform::OleColor::toColorRef(static_cast<std::uint32_t>(ole));
}

QRgb ColoursTest::argb(std::int32_t ole)
{
    return platform::OleColor::toArgb(static_cast<std::uint32_t>(ole));
}

int ColoursTest::countColour(const QImage& image, const QRect& area, std::int32_t ole)
{
    const QRgb wanted = argb(ole);
    int count = 0;
    // bottom() and right() are the last pixel inside, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == wanted ? 1 : 0;
    }
    return count;
}

void ColoursTest::settle()
{
    QTRY_VERIFY_WITH_TIMEOUT(!plotter().tickTimer().isActive(), 60000);
}

}  // namespace colourstest
