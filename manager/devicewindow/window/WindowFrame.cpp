#include "manager/devicewindow/window/WindowFrame.h"

#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/shell/windows/Twips.h"
#include "plotter/widget/PlotterWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QShowEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolButton>

namespace devicewindow {

namespace {

template <typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

WindowFrame::WindowFrame(SplitSurface& surface)
    : surface_(surface),
      pictureWindowTraces_(named(new QWidget(&surface), "PictureWindowTraces")),
      plotter_(named(new plotter::PlotterWidget(&surface), "PlotterTraces")),
      progressBarImport_(named(new QProgressBar(&surface), "ProgressBarImport")),
      commandNormalSize_(named(new QToolButton(&surface), "CommandNormalSize")),
      pictureScrollHorizontal_(named(new QWidget(&surface), "PictureScrollHorizontal")),
      scrollHorizontal_(named(new QScrollBar(Qt::Horizontal, pictureScrollHorizontal_), "ScrollHorizontal")),
      pictureInfoTrace_(named(new QWidget(&surface), "PictureInfoTrace")),
      labelInfo_(named(new QLabel(pictureInfoTrace_), "LabelInfo"))
{
    progressBarImport_->setTextVisible(false);
    progressBarImport_->hide();
    place(*commandNormalSize_, 0, 0, kNormalSizeTwips, kNormalSizeTwips);
    commandNormalSize_->setCursor(Qt::ArrowCursor);
    commandNormalSize_->hide();
    scrollHorizontal_->setRange(0, kScrollMaximum);
    // A click beside the thumb moves one step, as the arrows do: one page of a recording.
    scrollHorizontal_->setPageStep(1);
    pictureScrollHorizontal_->hide();
    pictureInfoTrace_->hide();
    labelInfo_->hide();
    // Above the plotter: the return button and the progress bar sit on the trace area.
    progressBarImport_->raise();
    commandNormalSize_->raise();
    // The plotter's window is made with the form, as a form's controls get theirs when it loads
    // hidden: what the window sets up before it is first shown is not reset by that show.
    QShowEvent created;
    QCoreApplication::sendEvent(plotter_, &created);
}

plotter::PlotterCore& WindowFrame::plotter() const
{
    return plotter_->core();
}

int WindowFrame::scaleWidth() const
{
    return shell::pixelsToTwips(surface_.width());
}

int WindowFrame::scaleHeight() const
{
    return shell::pixelsToTwips(surface_.height());
}

void WindowFrame::place(QWidget& widget, int left, int top, int width, int height)
{
    widget.setGeometry(shell::twipsToPixels(left), shell::twipsToPixels(top), shell::twipsToPixels(width),
        shell::twipsToPixels(height));
    takeSizeIfPlotter(widget);
}

void WindowFrame::setHeight(QWidget& widget, int height)
{
    widget.resize(widget.width(), shell::twipsToPixels(height));
    takeSizeIfPlotter(widget);
}

// The gains and labels are worked out from the plotter's trace rectangle right after it is
// sized, in a hidden window too.
void WindowFrame::takeSizeIfPlotter(QWidget& widget)
{
    if (auto* plotter = qobject_cast<plotter::PlotterWidget*>(&widget))
        plotter->takeSize();
}

}  // namespace devicewindow
