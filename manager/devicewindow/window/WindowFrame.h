#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>

namespace plotter {
class PlotterCore;
class PlotterWidget;
}  // namespace plotter

namespace devicewindow {

class SplitSurface;

// The controls of the window's frame, made on its surface and placed in twips: the trace
// picture with the plotter, the import progress bar, the return button of full screen, the
// paging strip with its scroll bar and the trace info picture with its label.
class WindowFrame {
public:
    static constexpr int kNormalSizeTwips = 335;
    static constexpr int kScrollMaximum = 32767;

    // The widgets become children of surface.
    explicit WindowFrame(SplitSurface& surface);

    SplitSurface& surface() const { return surface_; }
    QWidget& PictureWindowTraces() const { return *pictureWindowTraces_; }
    plotter::PlotterWidget& PlotterTraces() const { return *plotter_; }
    plotter::PlotterCore& plotter() const;
    QProgressBar& ProgressBarImport() const { return *progressBarImport_; }
    QToolButton& CommandNormalSize() const { return *commandNormalSize_; }
    QWidget& PictureScrollHorizontal() const { return *pictureScrollHorizontal_; }
    QScrollBar& ScrollHorizontal() const { return *scrollHorizontal_; }
    QWidget& PictureInfoTrace() const { return *pictureInfoTrace_; }
    QLabel& LabelInfo() const { return *labelInfo_; }

    // The surface's size in twips: the window's inner size, inside the toolbars.
    int scaleWidth() const;
    int scaleHeight() const;

    // Places a control in twips.
    static void place(QWidget& widget, int left, int top, int width, int height);
    static void setHeight(QWidget& widget, int height);

private:
    static void takeSizeIfPlotter(QWidget& widget);

    SplitSurface& surface_;
    QWidget* pictureWindowTraces_;
    plotter::PlotterWidget* plotter_;
    QProgressBar* progressBarImport_;
    QToolButton* commandNormalSize_;
    QWidget* pictureScrollHorizontal_;
    QScrollBar* scrollHorizontal_;
    QWidget* pictureInfoTrace_;
    QLabel* labelInfo_;
};

}  // namespace devicewindow
