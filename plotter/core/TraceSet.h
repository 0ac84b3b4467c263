#pragma once

#include "plotter/core/ObjectLists.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

namespace plotter {

class PlotterCore;
class TraceLabel;

// The traces and their trace labels, which share indices: creation, deletion, the automatic
// spread of the baselines and the placing of the labels beside the traces.
class TraceSet {
public:
    TraceSet(PlotterCore& core, std::recursive_mutex& lock);

    int16_t AddTrace(int32_t samplesForPage);
    int16_t NumTraces() const;
    int16_t NumTracesVisible() const;
    void DeleteTraces();
    // Every trace and trace label goes, and nothing else happens.
    void removeAll();

    const TraceList& traces() const;
    const LabelList& traceLabels() const;
    bool appendTrace(int32_t samplesForPage);
    bool appendTrace(std::shared_ptr<Trace> trace, int32_t samplesForPage);
    void placeTraceLabels(int32_t index);
    void placeTraceLabelAtBaseline(size_t i);
    // The extent across the label band of the widest trace label.
    int traceLabelExtent() const;

    // The trace or trace label of an indexed member; "invalid trace index" under its name.
    std::shared_ptr<Trace> traceFor(const QString& member, int16_t index) const;
    std::shared_ptr<Label> traceLabelFor(const QString& member, int16_t index) const;
    // The trace of a sample-input method; "invalid parameter traceIndex" under its name.
    Trace& requireTrace(const QString& method, int32_t traceIndex) const;

private:
    void spreadBaselines();
    void configureTraceLabel(TraceLabel& label) const;

    PlotterCore& core_;
    std::recursive_mutex& lock_;
    TraceList traces_;
    LabelList traceLabels_;
};

}  // namespace plotter
