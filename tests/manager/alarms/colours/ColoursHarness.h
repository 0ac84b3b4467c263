#pragma once

#include "manager/alarms/colours/ColourItems.h"
#include "manager/alarms/colours/ColourOptions.h"
#include "manager/alarms/colours/ColourPalette.h"
#include "manager/alarms/colours/LookAndFeelTab.h"
#include "manager/alarms/colours/PreviewLabel.h"
#include "manager/alarms/colours/PreviewPicture.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/manager/alarms/options/OptionsHarness.h"

#include <QComboBox>
#include <QFrame>
#include <QImage>

namespace colourstest {

// The options dialog with its tab "Look and feel", loaded and restored as start-up and the
// "Options" tool do, and shown on that tab.
class ColoursTest : public optionstest::OptionsTest {
protected:
    ColoursTest() { options_.setColourHooks(colours_.hooks()); }
    void SetUp() override;

    alarms::LookAndFeelTab& tab() { return colours_.tab(); }
    plotter::PlotterCore& plotter() { return tab().PlotterOptions.core(); }
    alarms::ColourPalette& palette() { return tab().ColorSelectorOptions; }
    void choose(int item) { tab().ComboItemColor.setCurrentIndex(item); }
    // The operator's click on a palette cell.
    void clickEntry(int entry);
    // A left click at a point of a widget, as the window system delivers it.
    static void click(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
    // The Plotter's colour value of an OLE colour.
    static std::uint32_t colorRef(std::int32_t ole);
    static QRgb argb(std::int32_t ole);
    // Pixels of a colour inside a rectangle of an image.
    static int countColour(const QImage& image, const QRect& area, std::int32_t ole);
    // Waits until the plotter's animations have settled, so that what it repaints next is ours.
    void settle();

    alarms::ColourOptions colours_{options_, [this]() -> shell::ShellContext& { return shell_.context(); }};
};

}  // namespace colourstest
