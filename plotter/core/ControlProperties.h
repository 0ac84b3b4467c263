#pragma once

#include "plotter/core/PlotterEnums.h"

#include <QFont>
#include <QSize>

#include <QString>

#include <cstdint>
#include <mutex>

namespace plotter {

class PlotterCore;
class PropertyBag;

// The control's plain and stock properties and their persistence. The values are read as they
// stand; a put goes through its setter, which stores the value and runs the property's
// notification. A load stores straight into the values, checks nothing and notifies nothing.
class ControlProperties {
public:
    ControlProperties(PlotterCore& core, std::recursive_mutex& lock);

    // The persistence version saved and expected.
    static constexpr uint32_t kVersion = 0x00010000;

    // The version and the extent (in HIMETRIC, as the framework keeps it) come first, then the
    // stock properties, then the custom ones. extent is the control's size in pixels.
    void save(PropertyBag& bag, const QSize& extent) const;
    // A missing version or extent leaves what the control had.
    void load(const PropertyBag& bag);
    // The values a new window starts with.
    void resetForWindow();

    void setShowTraceLabels(bool value);
    void setTraceLabelPosition(int16_t value);
    void setTraceOverLabel(bool value);
    void setBackColor(uint32_t value);
    // Out of 1..1000 the nearest bound is kept and reported.
    void setGridDivisionX(int16_t value);
    void setGridDivisionY(int16_t value);
    void setGridVisible(bool value);
    void setSubGridDivisionX(int16_t value);
    void setSubGridDivisionY(int16_t value);
    void setGridColor(uint32_t value);
    void setSubGridColor(uint32_t value);
    void setSubGridVisible(bool value);
    void setVertical(bool value);
    void setPanning(bool value);
    void setEmptyBarTransparent(bool value);
    void setEmptyBarColor(uint32_t value);
    void setTimeGainChange(int32_t value);
    void setTraceAutoPosition(bool value);
    void setGainType(int16_t value);
    void setFont(const QFont& value);
    void setBorderStyle(int16_t value);
    void setAppearance(int16_t value);
    // Styles outside DOT..CIRCLE are rejected before anything is stored.
    void setGridStyle(int16_t value);
    void setSubGridStyle(int16_t value);

    bool showTraceLabels = false;
    int16_t traceLabelPosition = PlotterEnums::PAGE_BEGIN;
    bool traceOverLabel = false;
    uint32_t backColor = 0xD0FFFF;
    int16_t gridDivisionX = 10;
    int16_t gridDivisionY = 1;
    bool gridVisible = true;
    int16_t subGridDivisionX = 5;
    int16_t subGridDivisionY = 1;
    uint32_t gridColor = 0x808080;
    uint32_t subGridColor = 0xA0A0A0;
    bool subGridVisible = true;
    bool vertical = false;
    bool panning = false;
    bool emptyBarTransparent = true;
    uint32_t emptyBarColor = 0xD0FFFF;
    int32_t timeGainChange = 500;
    bool traceAutoPosition = true;
    int16_t gainType = PlotterEnums::ABSOLUTE;
    QFont font;
    int16_t borderStyle = 0;
    int16_t appearance = PlotterEnums::Flat;
    int16_t gridStyle = PlotterEnums::DOT;
    int16_t subGridStyle = PlotterEnums::DOT;
    // The version of the last load, and the extent it gave, in pixels: the control's size until
    // it is laid out.
    uint32_t loadedVersion = kVersion;
    QSize extent;

private:
    template <typename T>
    void storeAndRedraw(T& member, T value);
    template <typename T>
    void storeAndRedrawGrid(T& member, T value);
    void setGridDivision(int16_t& division, int16_t value, const QString& name);
    void setGridStyleNamed(int16_t& style, int16_t value, const QString& name);

    PlotterCore& core_;
    std::recursive_mutex& lock_;
};

}  // namespace plotter
