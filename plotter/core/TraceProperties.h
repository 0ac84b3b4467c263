#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace plotter {

class Label;
class PlotterCore;
class Trace;

// The indexed members of one trace or of its trace label. An index that names none raises
// "invalid trace index" under the member's name. None of them redraws: a change shows at the
// next recomposition or through the animations of the tick.
class TraceProperties {
public:
    explicit TraceProperties(PlotterCore& core);

    uint32_t TraceColor(int16_t Index) const;
    // The high byte is dropped, so a system colour value is taken as its low three bytes.
    void setTraceColor(int16_t Index, uint32_t value);
    int16_t TraceThickness(int16_t Index) const;
    void setTraceThickness(int16_t Index, int16_t value);
    // The gain shown, or the one being animated towards (0 for a hidden trace).
    float TraceGain(int16_t Index) const;
    void setTraceGain(int16_t Index, float value);
    float TraceBaselinePosition(int16_t Index) const;
    // Refused while TraceAutoPosition is on, whatever the index.
    void setTraceBaselinePosition(int16_t Index, float value);
    int16_t TraceType(int16_t Index) const;
    void setTraceType(int16_t Index, int16_t value);
    bool TraceVisible(int16_t Index) const;
    // Fires StartMovingTraces unless the baselines are already moving, then fades the trace
    // and its label and restarts the baseline animation.
    void setTraceVisible(int16_t Index, bool value);
    // Has no effect: reads 0 for any index; a put only marks the control modified.
    float TraceOffset(int16_t Index) const;
    void setTraceOffset(int16_t Index, float value);
    QString TraceLabelText(int16_t Index) const;
    void setTraceLabelText(int16_t Index, const QString& value);
    uint32_t TraceLabelColor(int16_t Index) const;
    void setTraceLabelColor(int16_t Index, uint32_t value);
    // Stored as put; the blend clamps it to 0..1.
    float TraceLabelOpacity(int16_t Index) const;
    void setTraceLabelOpacity(int16_t Index, float value);
    bool TraceLabelFontBold(int16_t Index) const;
    void setTraceLabelFontBold(int16_t Index, bool value);
    bool TraceLabelFontItalic(int16_t Index) const;
    void setTraceLabelFontItalic(int16_t Index, bool value);
    bool TraceLabelFontUnderline(int16_t Index) const;
    void setTraceLabelFontUnderline(int16_t Index, bool value);
    int16_t TraceLabelFontSize(int16_t Index) const;
    void setTraceLabelFontSize(int16_t Index, int16_t value);

private:
    std::shared_ptr<Trace> traceFor(const QString& member, int16_t index) const;
    std::shared_ptr<Label> traceLabelFor(const QString& member, int16_t index) const;

    PlotterCore& core_;
};

}  // namespace plotter
