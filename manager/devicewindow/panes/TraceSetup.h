#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace devicewindow {

class FormPlotter;

// The trace set on the plotter: one trace per channel in the engine's order, named and
// coloured by its channel kind, shown by its channel tool, each with a hidden threshold cursor.
class TraceSetup {
public:
    // A page holds at most this many samples per trace.
    static constexpr std::int32_t kMaxPageSamples = 131072;
    static constexpr std::uint32_t kEmptyBarColor = 0x00C0FFC0;
    static constexpr std::int32_t kTimeGainChange = 500;

    // Sets up the plotter, channel tools, scales, markers, banner and paging together: the whole window.
    explicit TraceSetup(FormPlotter& form) : form_(form) {}

    // numtracce 0 keeps the plotter's number; secondi 0 takes the selected seconds per page.
    void setTraces(std::int16_t numtracce, double secondi, float gainView);
    void clearPlot();
    void initCursorBand();
    void setIDChannel(const QString& name, std::int32_t Button);
    void applyColorPlot();
    // Channels outside 0..63 are ignored.
    void setThresholdVisible(std::int16_t channel, std::int16_t en);
    void setThresholdDelta(std::int16_t channel, float delta);
    void setFS(std::span<const float> arrayFS);
    void setVxPixel(float uV) { vxPixel_ = uV; }
    float getVxPixel() const { return vxPixel_; }

    const std::vector<float>& fullScaleArray() const { return fullScaleArray_; }
    void resetVxPixel() { vxPixel_ = kDefaultVxPixel; }

private:
    static constexpr float kDefaultVxPixel = 1.48e-5F;

    // The seconds per page after the sample cap; sets the engine's samplesForPage.
    double pageSeconds(double secondi);
    void addTraces(std::int16_t count);

    FormPlotter& form_;
    std::vector<float> fullScaleArray_;
    float vxPixel_ = kDefaultVxPixel;
};

}  // namespace devicewindow
