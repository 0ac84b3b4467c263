#pragma once

#include <array>
#include <cstdint>
#include <functional>

class QString;
class QWidget;

namespace plotter {
class PlotterCore;
class PlotterWidget;
}

namespace shell {
struct DisplaySettings;
}

namespace alarms {

class PreviewLabel;
class PreviewPicture;

// The colour preview: a picture box whose left strip holds the trace name labels and whose rest
// is a plotter with thirteen sine traces, the banners, the time label and the amplitude-scale
// labels, each banner and scale label with its shadows. Label n shows colour item n and keeps
// it in its fore colour. Built once, then only recoloured.
class ColourPreview {
public:
    static constexpr int kPictureWidthTwips = 7065;
    static constexpr int kPictureHeightTwips = 4500;
    static constexpr int kStripWidthTwips = 1005;
    static constexpr int kNameLeftTwips = 120;
    static constexpr int kWhiteShadowTwips = 15;
    static constexpr int kBlackShadowTwips = 30;
    static constexpr int kTimeGapTwips = 100;
    static constexpr int kTraces = 13;
    static constexpr int kSamples = 256;
    // The 256 samples fill about three quarters of a page.
    static constexpr int kSamplesForPage = 340;

    // onLabelPressed is told the item of a label or shadow pressed with any mouse button.
    ColourPreview(QWidget& parent, std::function<void(int item)> onLabelPressed);

    PreviewPicture& picture() const { return *picture_; }
    plotter::PlotterWidget& plotterWidget() const { return *plotter_; }
    plotter::PlotterCore& plotter() const;
    // Label 1-31; its white shadow 15-31; its black shadow 15-17.
    PreviewLabel& label(int index) const;
    PreviewLabel& whiteShadow(int index) const;
    PreviewLabel& blackShadow(int index) const;

    // The traces, the grid and the labels from the settings; the labels are placed by the traces.
    void build(const shell::DisplaySettings& display);
    // Every colour item from the settings.
    void restore(const shell::DisplaySettings& display);
    // A colour picked for an item: the plotter for the background and the traces, and the label.
    void showColour(int item, std::int32_t colour);

private:
    void makeLabels();
    PreviewLabel* makeLabel(int index, const QString& text, double pointSize, QWidget& parent);
    PreviewLabel* makeShadow(int index, const PreviewLabel& label, std::int32_t colour);
    void setBackground(std::int32_t colour);
    void setUpPlotter(const shell::DisplaySettings& display);
    void addTraces(const shell::DisplaySettings& display);
    void placeNameAndScaleLabels(const shell::DisplaySettings& display);
    void placeBanners();
    void placeTimeLabel();
    void placeWithShadows(int index, int left, int top);
    int topOnBaseline(int trace, int height) const;
    void repaintPlotterLabels();

    std::function<void(int item)> onLabelPressed_;
    PreviewPicture* picture_;
    plotter::PlotterWidget* plotter_;
    std::array<PreviewLabel*, 32> labels_{};
    std::array<PreviewLabel*, 32> whiteShadows_{};
    std::array<PreviewLabel*, 32> blackShadows_{};
};

}  // namespace alarms
