/*
 * Gives the host indexed access to the properties of each trace and its label. Apart from
 * TraceOffset, an accessor looks up its object through the core's trace set, passing the property
 * name along, and then reads or changes it. The lookup results are used without a null check, so a
 * failed lookup must not return. Setters that limit a value rely on propertyError not returning
 * either, which keeps a refused value from being stored.
 */
#include "plotter/core/TraceProperties.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"
#include "platform/OleColor.h"

namespace plotter {

TraceProperties::TraceProperties(PlotterCore& core) : core_(core) {}

std::shared_ptr<Trace> TraceProperties::traceFor(const QString& member, int16_t index) const {
    return core_.traceSet().traceFor(member, index);
}

std::shared_ptr<Label> TraceProperties::traceLabelFor(const QString& member, int16_t index) const {
    return core_.traceSet().traceLabelFor(member, index);
}

uint32_t TraceProperties::TraceColor(int16_t Index) const {
    return platform::OleColor::toColorRef(
        traceFor(QStringLiteral("TraceColor"), Index)->getColor());
}
void TraceProperties::setTraceColor(int16_t Index, uint32_t value) {
    // The top byte of an OLE colour marks system colours. Clearing it makes 0x8000000F count as
    // the plain colour 0x0000000F, whereas setTraceLabelColor passes its value on unmasked.
    constexpr uint32_t kLowBytes = 0x00FFFFFF;
    traceFor(QStringLiteral("TraceColor"), Index)
        ->setColor(platform::OleColor::toColorRef(value & kLowBytes));
}

int16_t TraceProperties::TraceThickness(int16_t Index) const {
    return static_cast<int16_t>(traceFor(QStringLiteral("TraceThickness"), Index)->getThickness());
}
void TraceProperties::setTraceThickness(int16_t Index, int16_t value) {
    constexpr int16_t kMaxThickness = 3;
    const QString member = QStringLiteral("TraceThickness");
    const std::shared_ptr<Trace> trace = traceFor(member, Index);
    // The trace is looked up first, so a wrong index is reported before a wrong thickness.
    if (value < 1 || value > kMaxThickness) {
        core_.errors().propertyError(
            member, QStringLiteral("trace thickness has to be >= 1 and <= %1").arg(kMaxThickness));
    }
    trace->setThickness(value);
}

float TraceProperties::TraceGain(int16_t Index) const {
    return traceFor(QStringLiteral("TraceGain"), Index)->targetGain();
}
// NaN is refused with the negative gains: it would blank the trace for good.
void TraceProperties::setTraceGain(int16_t Index, float value) {
    const QString member = QStringLiteral("TraceGain");
    const std::shared_ptr<Trace> trace = traceFor(member, Index);
    if (!(value >= 0.0f)) {
        core_.errors().propertyError(member, QStringLiteral("trace gain has to be >= 0"));
    }
    trace->setGain(value);
}

float TraceProperties::TraceBaselinePosition(int16_t Index) const {
    return static_cast<float>(
        traceFor(QStringLiteral("TraceBaselinePosition"), Index)->baselinePosition());
}
void TraceProperties::setTraceBaselinePosition(int16_t Index, float value) {
    const QString member = QStringLiteral("TraceBaselinePosition");
    // Checked before the lookup, so while automatic positioning is on, even a wrong index gets the
    // read-only error.
    if (core_.TraceAutoPosition()) {
        core_.errors().propertyError(
            member,
            QStringLiteral("property is read-only when \"TraceAutoPosition\" is activated"));
    }
    const std::shared_ptr<Trace> trace = traceFor(member, Index);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(value >= 0.0f && value <= 1.0f)) {
        core_.errors().propertyError(
            member, QStringLiteral("trace baseline position has to be >= 0 and <= 1"));
    }
    trace->setBaselinePosition(value);
    // The order matters: the baseline is laid out from the new position, and only then can the
    // label be placed at it. Index was accepted by the lookup above, so the cast to size_t is in
    // order.
    trace->layoutBaseline();
    core_.placeTraceLabelAtBaseline(static_cast<size_t>(Index));
}

int16_t TraceProperties::TraceType(int16_t Index) const {
    return traceFor(QStringLiteral("TraceType"), Index)->getType();
}
void TraceProperties::setTraceType(int16_t Index, int16_t value) {
    const QString member = QStringLiteral("TraceType");
    const std::shared_ptr<Trace> trace = traceFor(member, Index);
    // This relies on TRACE_LINE and TRACE_WIGGLE_DOWN being the lowest and highest type values; a
    // type added outside them would be refused here.
    if (value < PlotterEnums::TRACE_LINE || value > PlotterEnums::TRACE_WIGGLE_DOWN) {
        core_.errors().propertyError(member, QStringLiteral("invalid trace type"));
    }
    trace->setType(value);
}

bool TraceProperties::TraceVisible(int16_t Index) const {
    return traceFor(QStringLiteral("TraceVisible"), Index)->isShownOrShowing();
}
// A handler of StartMovingTraces may delete the traces: the trace is looked at again after it.
// The animation lasts at least one tick, so that EndMovingTraces always follows.
void TraceProperties::setTraceVisible(int16_t Index, bool value) {
    const std::shared_ptr<Trace> trace = traceFor(QStringLiteral("TraceVisible"), Index);
    // Zero steps means no animation is running. Changes made while one runs join it without a
    // second start event.
    if (core_.animSteps() == 0) {
        core_.fireStartMovingTraces();
    }
    const auto i = static_cast<size_t>(Index);
    const TraceList& traces = core_.traces();
    const LabelList& labels = core_.traceLabels();
    // The index may now name another trace, so the pointers are compared too. Holding the shared
    // pointer across the event keeps the old trace alive, so a new one cannot turn up at the same
    // address and pass for it.
    if (i >= traces.size() || traces[i] != trace || i >= labels.size()) {
        return;
    }
    const std::shared_ptr<Label> label = labels[i];
    if (value) {
        trace->show();
        label->show();
    } else {
        trace->hide();
        label->hide();
    }
    // Started after both the trace and its label have been switched, so the animation begins with
    // the two in step.
    core_.animator().startBaselineAnimation();
}

// The offset is not kept: reading gives 0 for any index, and writing only marks the control as
// modified, without checking the index.
float TraceProperties::TraceOffset(int16_t) const { return 0.0f; }
void TraceProperties::setTraceOffset(int16_t, float) { core_.setModifiedFlag(); }

QString TraceProperties::TraceLabelText(int16_t Index) const {
    return traceLabelFor(QStringLiteral("TraceLabelText"), Index)->getText();
}
// This and the label setters below check no range themselves; an opacity or font size reaches the
// label as the host gave it.
void TraceProperties::setTraceLabelText(int16_t Index, const QString& value) {
    traceLabelFor(QStringLiteral("TraceLabelText"), Index)->setText(value);
}

uint32_t TraceProperties::TraceLabelColor(int16_t Index) const {
    return platform::OleColor::toColorRef(
        traceLabelFor(QStringLiteral("TraceLabelColor"), Index)->getColor());
}
void TraceProperties::setTraceLabelColor(int16_t Index, uint32_t value) {
    traceLabelFor(QStringLiteral("TraceLabelColor"), Index)
        ->setColor(platform::OleColor::toColorRef(value));
}

float TraceProperties::TraceLabelOpacity(int16_t Index) const {
    return traceLabelFor(QStringLiteral("TraceLabelOpacity"), Index)->getOpacity();
}
void TraceProperties::setTraceLabelOpacity(int16_t Index, float value) {
    traceLabelFor(QStringLiteral("TraceLabelOpacity"), Index)->setOpacity(value);
}

bool TraceProperties::TraceLabelFontBold(int16_t Index) const {
    return traceLabelFor(QStringLiteral("TraceLabelFontBold"), Index)->getBold();
}
void TraceProperties::setTraceLabelFontBold(int16_t Index, bool value) {
    traceLabelFor(QStringLiteral("TraceLabelFontBold"), Index)->setBold(value);
}

bool TraceProperties::TraceLabelFontItalic(int16_t Index) const {
    return traceLabelFor(QStringLiteral("TraceLabelFontItalic"), Index)->getItalic();
}
void TraceProperties::setTraceLabelFontItalic(int16_t Index, bool value) {
    traceLabelFor(QStringLiteral("TraceLabelFontItalic"), Index)->setItalic(value);
}

bool TraceProperties::TraceLabelFontUnderline(int16_t Index) const {
    return traceLabelFor(QStringLiteral("TraceLabelFontUnderline"), Index)->getUnderline();
}
void TraceProperties::setTraceLabelFontUnderline(int16_t Index, bool value) {
    traceLabelFor(QStringLiteral("TraceLabelFontUnderline"), Index)->setUnderline(value);
}

int16_t TraceProperties::TraceLabelFontSize(int16_t Index) const {
    // The cast narrows the label's size to the 16 bits of the property, as TraceThickness does for
    // its value.
    return static_cast<int16_t>(
        traceLabelFor(QStringLiteral("TraceLabelFontSize"), Index)->getFontSize());
}
void TraceProperties::setTraceLabelFontSize(int16_t Index, int16_t value) {
    traceLabelFor(QStringLiteral("TraceLabelFontSize"), Index)->setFontSize(value);
}

}  // namespace plotter
