/*
 * Stores the control's settings, moves them to and from a property bag, and tells the core when
 * one is changed. Saving and loading share one table of names, types and defaults, and both reach
 * it by position, so the table, the value list in save() and the indices in load() have to stay in
 * step. Puts mostly run through a few private helpers that store first, then redraw the whole
 * control or just the grid, then set the modified flag. A load writes the members directly and so
 * triggers none of this.
 */
#include "plotter/core/ControlProperties.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/core/PropertyBag.h"
#include "plotter/objects/traces/Trace.h"

#include <QVariant>

#include <algorithm>
#include <array>
#include <optional>

namespace plotter {

namespace {

// A persisted custom property: its name, the type its value is stored as, and its default.
struct PersistedProperty {
    // Only saving looks at the kind, to pick the type inside the QVariant; loading reads each of
    // these values as a 64-bit number and narrows it afterwards.
    enum class Kind { Short, Bool, Long, Color };
    const char* name;
    Kind kind;
    // 64 bits hold both the signed longs and the unsigned 32-bit colours, so one field serves
    // every kind.
    int64_t defaultValue;
};

// The persisted custom properties, in the order they are saved.
constexpr std::array<PersistedProperty, 18> kPersisted = {{
    {"GainType", PersistedProperty::Kind::Short, PlotterEnums::ABSOLUTE},
    {"Vertical", PersistedProperty::Kind::Bool, 0},
    {"Panning", PersistedProperty::Kind::Bool, 0},
    {"TimeGainChange", PersistedProperty::Kind::Long, 500},
    {"TraceAutoPosition", PersistedProperty::Kind::Bool, 1},
    {"ShowTraceLabels", PersistedProperty::Kind::Bool, 0},
    {"TraceLabelPosition", PersistedProperty::Kind::Short, PlotterEnums::PAGE_BEGIN},
    {"TraceOverLabel", PersistedProperty::Kind::Bool, 0},
    {"BackColor", PersistedProperty::Kind::Color, 0xD0FFFF},
    {"GridDivisionX", PersistedProperty::Kind::Short, 10},
    {"GridDivisionY", PersistedProperty::Kind::Short, 1},
    {"SubGridDivisionX", PersistedProperty::Kind::Short, 5},
    {"SubGridDivisionY", PersistedProperty::Kind::Short, 1},
    {"GridColor", PersistedProperty::Kind::Color, 0x808080},
    {"SubGridColor", PersistedProperty::Kind::Color, 0xA0A0A0},
    {"GridVisible", PersistedProperty::Kind::Bool, 1},
    {"GridStyle", PersistedProperty::Kind::Short, PlotterEnums::DOT},
    {"SubGridStyle", PersistedProperty::Kind::Short, PlotterEnums::DOT},
}};

// The value arrives widened to 64 bits and is cut back to the width of its kind. For Bool,
// whatever is not 0 is stored as true.
QVariant toStoredVariant(PersistedProperty::Kind kind, int64_t value) {
    switch (kind) {
        case PersistedProperty::Kind::Short:
            return QVariant::fromValue(static_cast<int16_t>(value));
        case PersistedProperty::Kind::Bool:
            return QVariant::fromValue(value != 0);
        case PersistedProperty::Kind::Long:
            return QVariant::fromValue(static_cast<int32_t>(value));
        case PersistedProperty::Kind::Color:
            return QVariant::fromValue(static_cast<uint32_t>(value));
    }
    // Reached only by a kind outside the enumerators; the result is then an invalid QVariant.
    return {};
}

// The loaded value as a number; the default when the name is missing or holds no number.
int64_t loadedValue(const PropertyBag& bag, const PersistedProperty& property) {
    const std::optional<QVariant> stored = bag.read(QString::fromLatin1(property.name));
    if (!stored) {
        return property.defaultValue;
    }
    bool ok = false;
    const qlonglong value = stored->toLongLong(&ok);
    // A stored text "12" converts and gives 12, while "abc" clears ok and gives the default.
    return ok ? value : property.defaultValue;
}

// The framework keeps the extent in HIMETRIC (0.01 mm), at 96 pixels per inch.
constexpr int64_t kHimetricPerInch = 2540;
// Declared as int64_t, like the constant above, so that the products in both conversions are
// formed in 64 bits and a large extent does not overflow before the division.
constexpr int64_t kPixelsPerInch = 96;

// A control without a size has an extent of 0.
int32_t pixelsToHimetric(int32_t pixels) {
    // Adding half the divisor rounds to the nearest unit: 100 pixels give (254000 + 48) / 96 =
    // 2646. A negative size counts as 0.
    const int64_t counted = std::max(0, pixels);
    return static_cast<int32_t>((counted * kHimetricPerInch + kPixelsPerInch / 2) / kPixelsPerInch);
}

// The inverse, rounded the same way so that a size survives a save and a load: 2646 gives (254016
// + 1270) / 2540 = 100 pixels again.
int32_t himetricToPixels(int32_t himetric) {
    return static_cast<int32_t>((himetric * kPixelsPerInch + kHimetricPerInch / 2) /
                                kHimetricPerInch);
}

// The stock font starts as the application's font.
QFont defaultFont() { return QFont(); }

}  // namespace

// Only the font needs setting here, as the other values have initializers in the class. The core
// and the lock are held by reference and must outlive this object.
ControlProperties::ControlProperties(PlotterCore& core, std::recursive_mutex& lock)
    : font(defaultFont()), core_(core), lock_(lock) {}

void ControlProperties::save(PropertyBag& bag, const QSize& extent) const {
    bag.write(QStringLiteral("_Version"), QVariant::fromValue(kVersion));
    bag.write(QStringLiteral("_ExtentX"), QVariant::fromValue(pixelsToHimetric(extent.width())));
    bag.write(QStringLiteral("_ExtentY"), QVariant::fromValue(pixelsToHimetric(extent.height())));
    bag.write(QStringLiteral("Font"), QVariant::fromValue(font));
    bag.write(QStringLiteral("BorderStyle"), QVariant::fromValue(borderStyle));
    bag.write(QStringLiteral("Appearance"), QVariant::fromValue(appearance));
    // The order must match kPersisted entry by entry. The compiler refuses too many values, but a
    // swapped pair would be saved under each other's names and a forgotten last one would be saved
    // as 0.
    const std::array<int64_t, kPersisted.size()> values = {
        gainType,        vertical,           panning,          timeGainChange, traceAutoPosition,
        showTraceLabels, traceLabelPosition, traceOverLabel,   backColor,      gridDivisionX,
        gridDivisionY,   subGridDivisionX,   subGridDivisionY, gridColor,      subGridColor,
        gridVisible,     gridStyle,          subGridStyle};
    for (size_t i = 0; i < kPersisted.size(); ++i) {
        bag.write(QString::fromLatin1(kPersisted[i].name),
                  toStoredVariant(kPersisted[i].kind, values[i]));
    }
}

void ControlProperties::load(const PropertyBag& bag) {
    // A bag without a version counts as one of the present version.
    loadedVersion = bag.read(QStringLiteral("_Version")).value_or(kVersion).toUInt();
    const std::optional<QVariant> extentX = bag.read(QStringLiteral("_ExtentX"));
    const std::optional<QVariant> extentY = bag.read(QStringLiteral("_ExtentY"));
    // Both halves must be there; with only one, the previous extent stays whole instead of mixing
    // old and new sizes.
    if (extentX && extentY) {
        extent = QSize(himetricToPixels(extentX->toInt()), himetricToPixels(extentY->toInt()));
    }
    const std::optional<QVariant> stored = bag.read(QStringLiteral("Font"));
    // A missing or unconvertible font falls back to the default font, not to the one set before
    // the load.
    font = stored && stored->canConvert<QFont>() ? stored->value<QFont>() : defaultFont();
    borderStyle = static_cast<int16_t>(bag.read(QStringLiteral("BorderStyle")).value_or(0).toInt());
    appearance = static_cast<int16_t>(bag.read(QStringLiteral("Appearance")).value_or(0).toInt());

    // The index is the entry's place in kPersisted, from 0 for GainType to 17 for SubGridStyle. An
    // entry put in the middle shifts the indices after it, so these lines and the list in save()
    // must change with the table.
    const auto value = [&bag](size_t i) { return loadedValue(bag, kPersisted[i]); };
    gainType = static_cast<int16_t>(value(0));
    vertical = value(1) != 0;
    panning = value(2) != 0;
    timeGainChange = static_cast<int32_t>(value(3));
    traceAutoPosition = value(4) != 0;
    showTraceLabels = value(5) != 0;
    traceLabelPosition = static_cast<int16_t>(value(6));
    traceOverLabel = value(7) != 0;
    backColor = static_cast<uint32_t>(value(8));
    gridDivisionX = static_cast<int16_t>(value(9));
    gridDivisionY = static_cast<int16_t>(value(10));
    subGridDivisionX = static_cast<int16_t>(value(11));
    subGridDivisionY = static_cast<int16_t>(value(12));
    gridColor = static_cast<uint32_t>(value(13));
    subGridColor = static_cast<uint32_t>(value(14));
    gridVisible = value(15) != 0;
    gridStyle = static_cast<int16_t>(value(16));
    subGridStyle = static_cast<int16_t>(value(17));
}

// Copies the background colour as it stands now, so a load has to come first for its colour to
// count. A later setBackColor() leaves emptyBarColor as it is.
void ControlProperties::resetForWindow() {
    emptyBarTransparent = true;
    emptyBarColor = backColor;
}

void ControlProperties::setShowTraceLabels(bool value) { storeAndRedraw(showTraceLabels, value); }

void ControlProperties::setTraceLabelPosition(int16_t value) {
    // Stored before placeTraceLabels(), which is not handed the new position, and the labels are
    // placed before Redraw() so that the picture shows them where they now belong.
    traceLabelPosition = value;
    core_.placeTraceLabels(-1);
    core_.Redraw();
    core_.setModifiedFlag();
}

void ControlProperties::setTraceOverLabel(bool value) { storeAndRedraw(traceOverLabel, value); }

void ControlProperties::setBackColor(uint32_t value) { storeAndRedraw(backColor, value); }

void ControlProperties::setGridDivisionX(int16_t value) {
    setGridDivision(gridDivisionX, value, QStringLiteral("GridDivisionX"));
}

void ControlProperties::setGridDivisionY(int16_t value) {
    setGridDivision(gridDivisionY, value, QStringLiteral("GridDivisionY"));
}

void ControlProperties::setGridVisible(bool value) { storeAndRedrawGrid(gridVisible, value); }

void ControlProperties::setSubGridDivisionX(int16_t value) {
    setGridDivision(subGridDivisionX, value, QStringLiteral("SubGridDivisionX"));
}

void ControlProperties::setSubGridDivisionY(int16_t value) {
    setGridDivision(subGridDivisionY, value, QStringLiteral("SubGridDivisionY"));
}

void ControlProperties::setGridColor(uint32_t value) { storeAndRedrawGrid(gridColor, value); }

void ControlProperties::setSubGridColor(uint32_t value) { storeAndRedrawGrid(subGridColor, value); }

void ControlProperties::setSubGridVisible(bool value) {
    subGridVisible = value;
    core_.setModifiedFlag();
}

void ControlProperties::setVertical(bool value) {
    // Held until the redraw is done, so that no other holder of the lock meets the new orientation
    // with traces still laid out for the old one. The mutex is recursive, so a call made from here
    // may take it again on this thread.
    const std::lock_guard guard(lock_);
    vertical = value;
    for (const std::shared_ptr<Trace>& trace : core_.traces()) {
        trace->layout();
    }
    core_.Redraw();
    core_.setModifiedFlag();
}

void ControlProperties::setPanning(bool value) { storeAndRedraw(panning, value); }

void ControlProperties::setEmptyBarTransparent(bool value) {
    storeAndRedraw(emptyBarTransparent, value);
}

void ControlProperties::setEmptyBarColor(uint32_t value) { storeAndRedraw(emptyBarColor, value); }

// A negative value is kept and reported; animations then switch at once.
void ControlProperties::setTimeGainChange(int32_t value) {
    timeGainChange = value;
    // Zero passes without a report. The value is already stored by now, which is what keeps a
    // negative one.
    if (value < 0) {
        core_.errors().propertyError(QStringLiteral("TimeGainChange"),
                                     QStringLiteral("value must be greater or equal to zero"));
    }
    core_.setModifiedFlag();
}

void ControlProperties::setTraceAutoPosition(bool value) {
    // Nothing is moved or redrawn here; the baselines are shifted by the ticks of ControlAnimator.
    traceAutoPosition = value;
    core_.setModifiedFlag();
}

void ControlProperties::setGainType(int16_t value) { storeAndRedraw(gainType, value); }

void ControlProperties::setFont(const QFont& value) {
    font = value;
    core_.setModifiedFlag();
}

void ControlProperties::setBorderStyle(int16_t value) {
    borderStyle = value;
    core_.setModifiedFlag();
}

void ControlProperties::setAppearance(int16_t value) {
    appearance = value;
    core_.setModifiedFlag();
}

void ControlProperties::setGridStyle(int16_t value) {
    setGridStyleNamed(gridStyle, value, QStringLiteral("SetGridStyle"));
}

void ControlProperties::setSubGridStyle(int16_t value) {
    setGridStyleNamed(subGridStyle, value, QStringLiteral("SubGridStyle"));
}

void ControlProperties::setGridStyleNamed(int16_t& style, int16_t value, const QString& name) {
    // Both ends of the range are accepted. The test comes before the store, so the old style is
    // still in place when a bad value is reported.
    if (value < PlotterEnums::DOT || value > PlotterEnums::CIRCLE) {
        core_.errors().propertyError(name, QStringLiteral("bad property value"));
    }
    storeAndRedrawGrid(style, value);
}

template <typename T>
void ControlProperties::storeAndRedraw(T& member, T value) {
    // The new value has to be in place before the redraw is asked for. T is deduced from both
    // arguments, so a member and a value of different types do not compile.
    member = value;
    core_.Redraw();
    core_.setModifiedFlag();
}

template <typename T>
void ControlProperties::storeAndRedrawGrid(T& member, T value) {
    member = value;
    // Goes to the picture's grid alone, where storeAndRedraw() asks the core for a full redraw.
    core_.picture().redrawGrid();
    core_.setModifiedFlag();
}

// Out of 1..1000 the nearest bound is kept and reported, and nothing is redrawn.
void ControlProperties::setGridDivision(int16_t& division, int16_t value, const QString& name) {
    constexpr int16_t kMin = 1;
    constexpr int16_t kMax = 1000;
    // 0 becomes 1 and 5000 becomes 1000. Both then differ from the value given, which is how the
    // test below knows that a bound was applied; 1000 itself passes unreported. The store comes
    // before the report so that the bound is kept even if the report leaves by an exception.
    division = std::clamp(value, kMin, kMax);
    if (division != value) {
        core_.errors().propertyError(name, QStringLiteral("bad property value"));
    }
    core_.picture().redrawGrid();
    core_.setModifiedFlag();
}

}  // namespace plotter
