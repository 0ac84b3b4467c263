#include "plotter/core/PlotterCore.h"

#include "plotter/core/PropertyBag.h"
#include "plotter/core/SampleMatrix.h"
#include "plotter/core/SlotDrawer.h"
#include "plotter/objects/Band.h"
#include "plotter/objects/CursorSimple.h"
#include "plotter/objects/CursorSymmetric.h"
#include "plotter/objects/GraphicObject.h"
#include "plotter/objects/Label.h"
#include "plotter/objects/LogFont.h"
#include "plotter/objects/Trace.h"
#include "plotter/objects/TraceLabel.h"
#include "plotter/raster/RasterOps.h"
#include "platform/OleColor.h"
#include "platform/variant/SafeArrayRef.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace plotter {

namespace {

// A persisted custom property: its name, the type its value is stored as, and its default.
struct PersistedProperty {
    enum class Kind { Short, Bool, Long, Color };
    const char* name;
    Kind kind;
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
    return ok ? value : property.defaultValue;
}

// The standard beep, when there is an application to sound it.
void beep() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::beep();
    }
}

// The stock font starts as the application's font.
QFont defaultFont() { return QFont(); }

// The fade-out of a trace label ends with the hide of its trace, at 60 % of its animation.
constexpr double kTraceLabelFadeOutShare = 0.6;
// A colour reference: red.
constexpr uint32_t kTraceLabelColor = 0x0000FF;

// A ring holds far fewer samples than a count can name, so a longer block keeps only its tail.
bool pushSamples(Trace& trace, std::span<const float> samples) {
    constexpr size_t kMaxCount = std::numeric_limits<int32_t>::max();
    const bool cut = samples.size() > kMaxCount;
    const std::span<const float> kept = cut ? samples.last(kMaxCount) : samples;
    const bool whole = trace.queue().push(kept.data(), static_cast<int32_t>(kept.size()));
    return whole && !cut;
}

// Shown, or being shown.
bool isVisibleState(const GraphicObject& object) {
    return object.visibility() == GraphicObject::Shown ||
           object.visibility() == GraphicObject::Showing;
}

// Room for one more entry, so that a following push_back cannot throw.
template <typename List>
void reserveOneMore(List& list) {
    if (list.size() == list.capacity()) {
        list.reserve(2 * list.size() + 1);
    }
}

}  // namespace

PlotterCore::PlotterCore(QObject* parent) : QObject(parent), font_(defaultFont()) {
    tickTimer_.setInterval(kTickIntervalMs);
    connect(&tickTimer_, &QTimer::timeout, this, &PlotterCore::tick);
}

PlotterCore::~PlotterCore() {
    cursorMarkers_.clear();
    removeOverlays({ObjectKind::Label, ObjectKind::CursorSimple, ObjectKind::CursorSymmetric,
                    ObjectKind::Band});
    deleteAll(traces_);
    deleteAll(traceLabels_);
}

bool PlotterCore::ShowTraceLabels() const { return showTraceLabels_; }
void PlotterCore::setShowTraceLabels(bool value) { storeAndRedraw(showTraceLabels_, value); }

int16_t PlotterCore::TraceLabelPosition() const { return traceLabelPosition_; }
void PlotterCore::setTraceLabelPosition(int16_t value) {
    traceLabelPosition_ = value;
    placeTraceLabels(-1);
    Redraw();
    setModifiedFlag();
}

bool PlotterCore::TraceOverLabel() const { return traceOverLabel_; }
void PlotterCore::setTraceOverLabel(bool value) { storeAndRedraw(traceOverLabel_, value); }

uint32_t PlotterCore::BackColor() const { return backColor_; }
void PlotterCore::setBackColor(uint32_t value) { storeAndRedraw(backColor_, value); }

int16_t PlotterCore::GridDivisionX() const { return gridDivisionX_; }
void PlotterCore::setGridDivisionX(int16_t value) {
    setGridDivision(gridDivisionX_, value, QStringLiteral("GridDivisionX"));
}

int16_t PlotterCore::GridDivisionY() const { return gridDivisionY_; }
void PlotterCore::setGridDivisionY(int16_t value) {
    setGridDivision(gridDivisionY_, value, QStringLiteral("GridDivisionY"));
}

bool PlotterCore::GridVisible() const { return gridVisible_; }
void PlotterCore::setGridVisible(bool value) { storeAndRedrawGrid(gridVisible_, value); }

int16_t PlotterCore::SubGridDivisionX() const { return subGridDivisionX_; }
void PlotterCore::setSubGridDivisionX(int16_t value) {
    setGridDivision(subGridDivisionX_, value, QStringLiteral("SubGridDivisionX"));
}

int16_t PlotterCore::SubGridDivisionY() const { return subGridDivisionY_; }
void PlotterCore::setSubGridDivisionY(int16_t value) {
    setGridDivision(subGridDivisionY_, value, QStringLiteral("SubGridDivisionY"));
}

uint32_t PlotterCore::GridColor() const { return gridColor_; }
void PlotterCore::setGridColor(uint32_t value) { storeAndRedrawGrid(gridColor_, value); }

uint32_t PlotterCore::SubGridColor() const { return subGridColor_; }
void PlotterCore::setSubGridColor(uint32_t value) { storeAndRedrawGrid(subGridColor_, value); }

// Drawing never reads SubGridVisible: a put only marks the control modified.
bool PlotterCore::SubGridVisible() const { return subGridVisible_; }
void PlotterCore::setSubGridVisible(bool value) {
    subGridVisible_ = value;
    setModifiedFlag();
}

bool PlotterCore::Vertical() const { return vertical_; }
void PlotterCore::setVertical(bool value) {
    const std::lock_guard guard(lock_);
    vertical_ = value;
    for (const std::shared_ptr<Trace>& trace : traces_) {
        trace->layout();
    }
    Redraw();
    setModifiedFlag();
}

bool PlotterCore::Panning() const { return panning_; }
void PlotterCore::setPanning(bool value) { storeAndRedraw(panning_, value); }

bool PlotterCore::EmptyBarTransparent() const { return emptyBarTransparent_; }
void PlotterCore::setEmptyBarTransparent(bool value) { storeAndRedraw(emptyBarTransparent_, value); }

uint32_t PlotterCore::EmptyBarColor() const { return emptyBarColor_; }
void PlotterCore::setEmptyBarColor(uint32_t value) { storeAndRedraw(emptyBarColor_, value); }

int32_t PlotterCore::TimeGainChange() const { return timeGainChange_; }
// A negative value is kept and reported; animations then switch at once.
void PlotterCore::setTimeGainChange(int32_t value) {
    timeGainChange_ = value;
    if (value < 0) {
        errors_.propertyError(QStringLiteral("TimeGainChange"),
                              QStringLiteral("value must be greater or equal to zero"));
    }
    setModifiedFlag();
}

// A pending baseline animation resumes on its own at the next tick; nothing is redrawn.
bool PlotterCore::TraceAutoPosition() const { return traceAutoPosition_; }
void PlotterCore::setTraceAutoPosition(bool value) {
    traceAutoPosition_ = value;
    setModifiedFlag();
}

int16_t PlotterCore::GainType() const { return gainType_; }
void PlotterCore::setGainType(int16_t value) { storeAndRedraw(gainType_, value); }

QFont PlotterCore::Font() const { return font_; }
void PlotterCore::setFont(const QFont& value) {
    font_ = value;
    setModifiedFlag();
}

int16_t PlotterCore::BorderStyle() const { return borderStyle_; }
void PlotterCore::setBorderStyle(int16_t value) {
    borderStyle_ = value;
    setModifiedFlag();
}

int16_t PlotterCore::Appearance() const { return appearance_; }
void PlotterCore::setAppearance(int16_t value) {
    appearance_ = value;
    setModifiedFlag();
}

float PlotterCore::TimeDrawing() const { return timeDrawing_; }
float PlotterCore::TimeDataWriting() const { return timeDataWriting_; }
int16_t PlotterCore::GridStyle() const { return gridStyle_; }
int16_t PlotterCore::SubGridStyle() const { return subGridStyle_; }

void PlotterCore::setGridStyle(int16_t value) {
    if (value < PlotterEnums::DOT || value > PlotterEnums::CIRCLE) {
        errors_.propertyError(QStringLiteral("SetGridStyle"), QStringLiteral("bad property value"));
    }
    storeAndRedrawGrid(gridStyle_, value);
}

void PlotterCore::setSubGridStyle(int16_t value) {
    if (value < PlotterEnums::DOT || value > PlotterEnums::CIRCLE) {
        errors_.propertyError(QStringLiteral("SubGridStyle"), QStringLiteral("bad property value"));
    }
    storeAndRedrawGrid(subGridStyle_, value);
}

template <typename T>
void PlotterCore::storeAndRedraw(T& member, T value) {
    member = value;
    Redraw();
    setModifiedFlag();
}

template <typename T>
void PlotterCore::storeAndRedrawGrid(T& member, T value) {
    member = value;
    redrawGrid();
    setModifiedFlag();
}

void PlotterCore::redrawGrid() {
    background_.draw(backgroundBuffer_);
    recompose(false);
    paintDirty();
}

// Out of 1..1000 the nearest bound is kept and reported, and nothing is redrawn.
void PlotterCore::setGridDivision(int16_t& division, int16_t value, const QString& name) {
    constexpr int16_t kMin = 1;
    constexpr int16_t kMax = 1000;
    division = std::clamp(value, kMin, kMax);
    if (division != value) {
        errors_.propertyError(name, QStringLiteral("bad property value"));
    }
    redrawGrid();
    setModifiedFlag();
}

int32_t PlotterCore::animationDurationMs() const { return std::max(0, timeGainChange_); }

void PlotterCore::AboutBox() {
    if (!aboutBox_) {
        aboutBox_ = std::make_unique<QMessageBox>(
            QMessageBox::Information, QStringLiteral("About Plotter"),
            QStringLiteral("Plotter control, version 1.0"), QMessageBox::Ok);
        aboutBox_->setWindowModality(Qt::NonModal);
    }
    aboutBox_->show();
    aboutBox_->raise();
}

// Trace order was never implemented by the control: every index is accepted and nothing moves.
void PlotterCore::TraceOrderUp(int16_t) {}
void PlotterCore::TraceOrderDown(int16_t) {}
void PlotterCore::TraceOrderFront(int16_t) {}
void PlotterCore::TraceOrderBack(int16_t) {}
void PlotterCore::TraceOrder(int16_t, int16_t) {}

void PlotterCore::Redraw() {
    const std::lock_guard guard(lock_);
    drawTimer_.start();
    recompose(true);
    paintDirty();
    timeDrawing_ = drawTimer_.elapsedMs();
}

// A copy made now: the clipboard must not share a buffer the control keeps drawing into.
void PlotterCore::SnapshotToClipboard() {
    const std::lock_guard guard(lock_);
    QClipboard* const clipboard =
        QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
    if (clipboard == nullptr) {
        beep();
        return;
    }
    try {
        clipboard->setImage(frontBuffer_.copy());
    } catch (const std::exception&) {
        beep();
    }
}

int16_t PlotterCore::AddTrace(int32_t samplesForPage) {
    const std::lock_guard guard(lock_);
    const QString method = QStringLiteral("AddTrace");
    if (samplesForPage < kMinSamplesForPage) {
        errors_.methodError(method, QStringLiteral("samples for page insufficient; minimum value is %1")
                                        .arg(kMinSamplesForPage));
    }
    if (samplesForPage > kMaxSamplesForPage) {
        errors_.methodError(method, QStringLiteral("too many samples for page; maximum value is %1")
                                        .arg(kMaxSamplesForPage));
    }
    if (traces_.size() >= static_cast<size_t>(kMaxTraces)) {
        errors_.methodOverflowError(
            method, QStringLiteral("too many traces; maximum value is %1").arg(kMaxTraces));
    }
    const auto n = static_cast<int16_t>(traces_.size());
    if (!appendTrace(samplesForPage)) {
        errors_.methodMemoryError(method);
    }
    if (traceAutoPosition_) {
        spreadBaselines();
    }
    return n;
}

// Hidden traces keep their share of the height, so that showing one moves no other.
void PlotterCore::spreadBaselines() {
    const auto count = static_cast<double>(traces_.size());
    for (size_t i = 0; i < traces_.size(); ++i) {
        const double p = 1.0 - (static_cast<double>(i) + 0.5) / count;
        if (p >= 0.0 && p <= 1.0) {
            traces_[i]->setBaselinePosition(p);
            traces_[i]->layout();
        }
        placeTraceLabelAtBaseline(i);
    }
}

bool PlotterCore::AddSamples(int32_t traceIndex, std::span<const float> samples) {
    constexpr size_t kMaxCount = std::numeric_limits<int32_t>::max();
    if (samples.size() > kMaxCount) {
        AddSamples(traceIndex, samples.last(kMaxCount).data(), static_cast<int32_t>(kMaxCount));
        return false;
    }
    return AddSamples(traceIndex, samples.data(), static_cast<int32_t>(samples.size()));
}

bool PlotterCore::AddSamples(int32_t traceIndex, const float* pSamples, int32_t numSamples) {
    const QString method = QStringLiteral("AddSamples");
    if (pSamples == nullptr) {
        errors_.methodError(method, QStringLiteral("invalid (NULL) parameter pSamples"));
    }
    requireTrace(method, traceIndex);
    if (numSamples < 1) {
        errors_.methodError(method, QStringLiteral("numSamples must be greater than 0"));
    }
    dataTimer_.start();
    const std::lock_guard guard(lock_);
    const bool whole = traces_[static_cast<size_t>(traceIndex)]->queue().push(pSamples, numSamples);
    timeDataWriting_ = dataTimer_.elapsedMs();
    return whole;
}

bool PlotterCore::AddSamplesArray(int32_t traceIndex, const QVariant& dataArray) {
    const QString method = QStringLiteral("AddSamplesArray");
    dataTimer_.start();
    requireTrace(method, traceIndex);
    const platform::SafeArray* const array = platform::safeArrayIn(dataArray);
    if (array == nullptr) {
        errors_.methodError(method,
                            QStringLiteral("Type Mismatch in Parameter. Pass an array by reference"));
    }
    if (!SampleMatrix::holdsReals(*array)) {
        errors_.methodError(
            method, QStringLiteral("Type Mismatch in Parameter. Pass an array of float or double"));
    }
    if (array->dimensions().size() != 1) {
        errors_.methodError(method,
                            QStringLiteral("Type Mismatch in Parameter. Pass a one-dimensional array"));
    }
    const std::lock_guard guard(lock_);
    const std::vector<float> samples = readableMatrix(method, *array).all();
    const bool whole = pushSamples(*traces_[static_cast<size_t>(traceIndex)], samples);
    timeDataWriting_ = dataTimer_.elapsedMs();
    return whole;
}

// The whole call is timed as drawing, checks and input included.
void PlotterCore::AddPage(const QVariant& dataMatrix) {
    const std::lock_guard guard(lock_);
    drawTimer_.start();
    dataTimer_.start();
    pushMatrix(QStringLiteral("AddPage"), dataMatrix);
    timeDataWriting_ = dataTimer_.elapsedMs();
    recompose(false);
    paintDirty();
    timeDrawing_ = drawTimer_.elapsedMs();
}

void PlotterCore::AddSlot(const QVariant& dataMatrix) {
    const std::lock_guard guard(lock_);
    dataTimer_.start();
    pushMatrix(QStringLiteral("AddSlot"), dataMatrix);
    timeDataWriting_ = dataTimer_.elapsedMs();
    DrawSlot();
}

// Row r of the matrix goes to trace r; what a ring cannot hold is dropped silently.
void PlotterCore::pushMatrix(const QString& method, const QVariant& dataMatrix) {
    const platform::SafeArray* const array = platform::safeArrayIn(dataMatrix);
    if (array == nullptr) {
        errors_.methodError(
            method, QStringLiteral("Type Mismatch in Parameter. Pass a bi-dimensional array by reference"));
    }
    if (!SampleMatrix::holdsReals(*array)) {
        errors_.methodError(
            method,
            QStringLiteral("Type Mismatch in Parameter. Pass a bi-dimensional array of float or double"));
    }
    if (array->dimensions().size() != 2) {
        errors_.methodError(method,
                            QStringLiteral("Type Mismatch in Parameter. Pass a bi-dimensional array"));
    }
    if (array->dimensions()[0].count != traces_.size()) {
        errors_.methodError(
            method,
            QStringLiteral("Wrong number of rows: they must be equal to the number of traces"));
    }
    const SampleMatrix matrix = readableMatrix(method, *array);
    for (int64_t r = 0; r < matrix.rows(); ++r) {
        pushSamples(*traces_[static_cast<size_t>(r)], matrix.row(r));
    }
}

SampleMatrix PlotterCore::readableMatrix(const QString& method,
                                         const platform::SafeArray& array) const {
    if (!array.isWhole()) {
        errors_.methodError(method, QStringLiteral("Unexpected Failure in method"));
    }
    return SampleMatrix(array);
}

void PlotterCore::requireTrace(const QString& method, int32_t traceIndex) const {
    if (traceIndex < 0 || static_cast<size_t>(traceIndex) >= traces_.size() ||
        !traces_[static_cast<size_t>(traceIndex)]) {
        errors_.methodError(method, QStringLiteral("invalid parameter traceIndex"));
    }
}

void PlotterCore::ClearSamples() {
    const std::lock_guard guard(lock_);
    for (const std::shared_ptr<Trace>& trace : traces_) {
        trace->queue().clear();
        trace->setSweepPos(0);
    }
    recompose(false);
    paintDirty();
}

// The strips come from trace 0 alone. A cursor marker's event may add or remove overlays
// and labels, so the lists are read afresh after it.
void PlotterCore::DrawSlot() {
    const std::lock_guard guard(lock_);
    if (traces_.empty() || traceRect_.isEmpty()) {
        return;
    }
    drawTimer_.start();
    if (traces_.front()->queue().pendingCount() == 0) {
        return;
    }
    const SlotDrawer::Strips strips = SlotDrawer(*this).draw();
    if (strips.markerPixel) {
        checkCursorMarkers(*strips.markerPixel);
    }
    const QRect r0 = strips.r0.toRect();
    const QRect r1 = strips.r1.toRect();
    reblendStrips(r0, r1);
    dirtyRects_ = {r0, r1};
    paintDirty();
    timeDrawing_ = drawTimer_.elapsedMs();
}

void PlotterCore::reblendStrips(const QRect& r0, const QRect& r1) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        const std::shared_ptr<GraphicObject> object = objects_[i];
        object->blendRect(r0);
        object->blendRect(r1);
    }
    if (!showTraceLabels_) {
        return;
    }
    for (size_t i = 0; i < traceLabels_.size(); ++i) {
        const std::shared_ptr<Label> label = traceLabels_[i];
        label->blendRect(r0);
        label->blendRect(r1);
    }
}

// A position below the last one fired means the sweep wrapped: every marker is armed again.
// One marker at most fires per call; the state is settled before the event, whose handler
// may replace every marker.
void PlotterCore::checkCursorMarkers(int32_t pixel) {
    const auto pos = static_cast<float>(pixelToOffsetX(pixel));
    if (pos < lastMarkerOffset_) {
        lastMarkerOffset_ = 0.0f;
        for (::plotter::CursorMarker& marker : cursorMarkers_) {
            marker.fired = false;
        }
    }
    const auto due = std::find_if(
        cursorMarkers_.begin(), cursorMarkers_.end(), [this, pos](const ::plotter::CursorMarker& m) {
            return !m.fired && lastMarkerOffset_ <= m.offset && m.offset <= pos;
        });
    if (due == cursorMarkers_.end()) {
        return;
    }
    due->fired = true;
    const auto index = static_cast<int16_t>(due - cursorMarkers_.begin());
    const float offset = due->offset;
    lastMarkerOffset_ = pos;
    fireCursorMarker(index, offset);
}

int16_t PlotterCore::AddCursorMarker(float offset) {
    const bool marked = std::any_of(cursorMarkers_.begin(), cursorMarkers_.end(),
                                    [offset](const ::plotter::CursorMarker& m) { return m.offset == offset; });
    if (marked) {
        return -1;
    }
    cursorMarkers_.push_back({offset, false});
    return static_cast<int16_t>(cursorMarkers_.size());
}

int16_t PlotterCore::RemoveCursorMarkers() {
    cursorMarkers_.clear();
    return 0;
}

float PlotterCore::lastMarkerOffset() const { return lastMarkerOffset_; }

int16_t PlotterCore::NumTraces() const { return static_cast<int16_t>(traces_.size()); }
int16_t PlotterCore::MaxTraces() const { return kMaxTraces; }

int16_t PlotterCore::NumTracesVisible() const {
    const auto visible = std::count_if(traces_.begin(), traces_.end(),
                                       [](const auto& trace) { return isVisibleState(*trace); });
    return static_cast<int16_t>(visible);
}

void PlotterCore::DeleteTraces() {
    dropDragsOf({ObjectKind::Trace, ObjectKind::TraceLabel});
    deleteAll(traces_);
    deleteAll(traceLabels_);
    ++removals_;
    animStep_ = 0;
    animSteps_ = 0;
    recompose(false);
    paintDirty();
}

void PlotterCore::DeleteObjects() {
    removeOverlays({ObjectKind::CursorSimple, ObjectKind::CursorSymmetric, ObjectKind::Band,
                    ObjectKind::Label});
    objects_.shrink_to_fit();
    recompose(false);
    paintDirty();
}

void PlotterCore::GetTraceMinMax(int16_t, int32_t, int32_t, double& ValueMin, double& ValueMax,
                                 int32_t& IndexMin, int32_t& IndexMax) const {
    ValueMin = 0.0;
    ValueMax = 0.0;
    IndexMin = 0;
    IndexMax = 0;
}

std::shared_ptr<Trace> PlotterCore::traceFor(const QString& member, int16_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= traces_.size() || !traces_[index]) {
        errors_.propertyError(member, QStringLiteral("invalid trace index"));
    }
    return traces_[static_cast<size_t>(index)];
}

std::shared_ptr<Label> PlotterCore::traceLabelFor(const QString& member, int16_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= traceLabels_.size() || !traceLabels_[index]) {
        errors_.propertyError(member, QStringLiteral("invalid trace index"));
    }
    return traceLabels_[static_cast<size_t>(index)];
}

uint32_t PlotterCore::TraceColor(int16_t Index) const {
    return platform::OleColor::toColorRef(traceFor(QStringLiteral("TraceColor"), Index)->getColor());
}
void PlotterCore::setTraceColor(int16_t Index, uint32_t value) {
    constexpr uint32_t kLowBytes = 0x00FFFFFF;
    traceFor(QStringLiteral("TraceColor"), Index)
        ->setColor(platform::OleColor::toColorRef(value & kLowBytes));
}

int16_t PlotterCore::TraceThickness(int16_t Index) const {
    return static_cast<int16_t>(traceFor(QStringLiteral("TraceThickness"), Index)->getThickness());
}
void PlotterCore::setTraceThickness(int16_t Index, int16_t value) {
    constexpr int16_t kMaxThickness = 3;
    const QString member = QStringLiteral("TraceThickness");
    const std::shared_ptr<Trace> trace = traceFor(member, Index);
    if (value < 1 || value > kMaxThickness) {
        errors_.propertyError(member, QStringLiteral("trace thickness has to be >= 1 and <= %1")
                                          .arg(kMaxThickness));
    }
    trace->setThickness(value);
}

float PlotterCore::TraceGain(int16_t Index) const {
    return traceFor(QStringLiteral("TraceGain"), Index)->targetGain();
}
// NaN is refused with the negative gains: it would blank the trace for good.
void PlotterCore::setTraceGain(int16_t Index, float value) {
    const QString member = QStringLiteral("TraceGain");
    const std::shared_ptr<Trace> trace = traceFor(member, Index);
    if (!(value >= 0.0f)) {
        errors_.propertyError(member, QStringLiteral("trace gain has to be >= 0"));
    }
    trace->setGain(value);
}

float PlotterCore::TraceBaselinePosition(int16_t Index) const {
    return static_cast<float>(
        traceFor(QStringLiteral("TraceBaselinePosition"), Index)->baselinePosition());
}
void PlotterCore::setTraceBaselinePosition(int16_t Index, float value) {
    const QString member = QStringLiteral("TraceBaselinePosition");
    if (traceAutoPosition_) {
        errors_.propertyError(
            member, QStringLiteral("property is read-only when \"TraceAutoPosition\" is activated"));
    }
    const std::shared_ptr<Trace> trace = traceFor(member, Index);
    if (!(value >= 0.0f && value <= 1.0f)) {
        errors_.propertyError(member,
                              QStringLiteral("trace baseline position has to be >= 0 and <= 1"));
    }
    trace->setBaselinePosition(value);
    trace->layout();
    placeTraceLabelAtBaseline(static_cast<size_t>(Index));
}

int16_t PlotterCore::TraceType(int16_t Index) const {
    return traceFor(QStringLiteral("TraceType"), Index)->getType();
}
void PlotterCore::setTraceType(int16_t Index, int16_t value) {
    const QString member = QStringLiteral("TraceType");
    const std::shared_ptr<Trace> trace = traceFor(member, Index);
    if (value < PlotterEnums::TRACE_LINE || value > PlotterEnums::TRACE_WIGGLE_DOWN) {
        errors_.propertyError(member, QStringLiteral("invalid trace type"));
    }
    trace->setType(value);
}

bool PlotterCore::TraceVisible(int16_t Index) const {
    return isVisibleState(*traceFor(QStringLiteral("TraceVisible"), Index));
}
// A handler of StartMovingTraces may delete the traces: the trace is looked at again after it.
// The animation lasts at least one tick, so that EndMovingTraces always follows.
void PlotterCore::setTraceVisible(int16_t Index, bool value) {
    const std::shared_ptr<Trace> trace = traceFor(QStringLiteral("TraceVisible"), Index);
    if (animSteps_ == 0) {
        fireStartMovingTraces();
    }
    const auto i = static_cast<size_t>(Index);
    if (i >= traces_.size() || traces_[i] != trace || i >= traceLabels_.size()) {
        return;
    }
    const std::shared_ptr<Label> label = traceLabels_[i];
    if (value) {
        trace->show();
        label->show();
    } else {
        trace->hide();
        label->hide();
    }
    animStep_ = 0;
    animSteps_ = std::max(1, animationDurationMs() / kTickIntervalMs);
}

float PlotterCore::TraceOffset(int16_t) const { return 0.0f; }
void PlotterCore::setTraceOffset(int16_t, float) { setModifiedFlag(); }

QString PlotterCore::TraceLabelText(int16_t Index) const {
    return traceLabelFor(QStringLiteral("TraceLabelText"), Index)->getText();
}
void PlotterCore::setTraceLabelText(int16_t Index, const QString& value) {
    traceLabelFor(QStringLiteral("TraceLabelText"), Index)->setText(value);
}

uint32_t PlotterCore::TraceLabelColor(int16_t Index) const {
    return platform::OleColor::toColorRef(
        traceLabelFor(QStringLiteral("TraceLabelColor"), Index)->getColor());
}
void PlotterCore::setTraceLabelColor(int16_t Index, uint32_t value) {
    traceLabelFor(QStringLiteral("TraceLabelColor"), Index)
        ->setColor(platform::OleColor::toColorRef(value));
}

float PlotterCore::TraceLabelOpacity(int16_t Index) const {
    return traceLabelFor(QStringLiteral("TraceLabelOpacity"), Index)->getOpacity();
}
void PlotterCore::setTraceLabelOpacity(int16_t Index, float value) {
    traceLabelFor(QStringLiteral("TraceLabelOpacity"), Index)->setOpacity(value);
}

bool PlotterCore::TraceLabelFontBold(int16_t Index) const {
    return traceLabelFor(QStringLiteral("TraceLabelFontBold"), Index)->getBold();
}
void PlotterCore::setTraceLabelFontBold(int16_t Index, bool value) {
    traceLabelFor(QStringLiteral("TraceLabelFontBold"), Index)->setBold(value);
}

bool PlotterCore::TraceLabelFontItalic(int16_t Index) const {
    return traceLabelFor(QStringLiteral("TraceLabelFontItalic"), Index)->getItalic();
}
void PlotterCore::setTraceLabelFontItalic(int16_t Index, bool value) {
    traceLabelFor(QStringLiteral("TraceLabelFontItalic"), Index)->setItalic(value);
}

bool PlotterCore::TraceLabelFontUnderline(int16_t Index) const {
    return traceLabelFor(QStringLiteral("TraceLabelFontUnderline"), Index)->getUnderline();
}
void PlotterCore::setTraceLabelFontUnderline(int16_t Index, bool value) {
    traceLabelFor(QStringLiteral("TraceLabelFontUnderline"), Index)->setUnderline(value);
}

int16_t PlotterCore::TraceLabelFontSize(int16_t Index) const {
    return static_cast<int16_t>(
        traceLabelFor(QStringLiteral("TraceLabelFontSize"), Index)->getFontSize());
}
void PlotterCore::setTraceLabelFontSize(int16_t Index, int16_t value) {
    traceLabelFor(QStringLiteral("TraceLabelFontSize"), Index)->setFontSize(value);
}

int32_t PlotterCore::animStep() const { return animStep_; }
int32_t PlotterCore::animSteps() const { return animSteps_; }

// The visible traces close in on 1 - (k + 0.5) / v by the factor r of each tick and reach it
// at the last one; hidden and hiding traces keep their baseline but their labels follow it.
bool PlotterCore::animateBaselines() {
    if (!traceAutoPosition_ || animStep_ >= animSteps_) {
        return false;
    }
    const int16_t visible = NumTracesVisible();
    const double step = visible > 0 ? 1.0 / visible : 0.0;
    ++animStep_;
    const double r = 1.0 - static_cast<double>(animStep_) / animSteps_;
    int k = 0;
    for (const std::shared_ptr<Trace>& trace : traces_) {
        if (!isVisibleState(*trace)) {
            continue;
        }
        const double target = 1.0 - (k + 0.5) * step;
        const double p = target - (target - trace->baselinePosition()) * r;
        if (p >= 0.0 && p <= 1.0) {
            trace->setBaselinePosition(p);
            trace->layout();
        }
        ++k;
    }
    moveTraceLabelsAcross();
    if (animStep_ >= animSteps_) {
        animStep_ = 0;
        animSteps_ = 0;
        fireEndMovingTraces();
    }
    return true;
}

void PlotterCore::moveTraceLabelsAcross() {
    const size_t count = std::min(traces_.size(), traceLabels_.size());
    for (size_t i = 0; i < count; ++i) {
        const int32_t baseline = raster::toPixel(traces_[i]->baselinePixel());
        if (vertical_) {
            traceLabels_[i]->setPositionX(baseline);
        } else {
            traceLabels_[i]->setPositionY(baseline);
        }
    }
}

bool PlotterCore::isModified() const { return modified_; }
void PlotterCore::setModifiedFlag(bool modified) { modified_ = modified; }
const ErrorManager& PlotterCore::errors() const { return errors_; }

void PlotterCore::createWindow() {
    emptyBarTransparent_ = true;
    emptyBarColor_ = backColor_;
    dataTimer_.start();
    drawTimer_.start();
    timeDataWriting_ = 0.0f;
    timeDrawing_ = 0.0f;
    tickTimer_.start();
}

void PlotterCore::destroyWindow() { tickTimer_.stop(); }

const QTimer& PlotterCore::tickTimer() const { return tickTimer_; }

// Runs without the lock. Trace labels fade first and are recomposed one by one. A tick that
// changes a trace recomposes the whole picture and leaves the overlays for the next one;
// otherwise only the overlays that changed are recomposed.
void PlotterCore::tick() {
    const bool moved = animateBaselines();
    tickTraceLabels();
    const bool traced = tickTraces();
    if (moved || traced) {
        recompose(false);
        paintDirty();
    } else {
        tickOverlays();
    }
}

void PlotterCore::tickTraceLabels() {
    if (!showTraceLabels_) {
        return;
    }
    for (size_t i = 0; i < traceLabels_.size(); ++i) {
        const std::shared_ptr<Label> label = traceLabels_[i];
        if (label->tick()) {
            recomposeObject(label);
        }
    }
}

bool PlotterCore::tickTraces() {
    bool changed = false;
    for (size_t i = 0; i < traces_.size(); ++i) {
        const std::shared_ptr<Trace> trace = traces_[i];
        changed = trace->tick() || changed;
    }
    return changed;
}

void PlotterCore::tickOverlays() {
    for (size_t i = 0; i < objects_.size(); ++i) {
        const std::shared_ptr<GraphicObject> object = objects_[i];
        if (object->tick()) {
            recomposeObject(object);
        }
    }
}

void PlotterCore::saveProperties(PropertyBag& bag) const {
    bag.write(QStringLiteral("Font"), QVariant::fromValue(font_));
    bag.write(QStringLiteral("BorderStyle"), QVariant::fromValue(borderStyle_));
    bag.write(QStringLiteral("Appearance"), QVariant::fromValue(appearance_));
    const std::array<int64_t, kPersisted.size()> values = {
        gainType_,           vertical_,         panning_,          timeGainChange_,
        traceAutoPosition_,  showTraceLabels_,  traceLabelPosition_, traceOverLabel_,
        backColor_,          gridDivisionX_,    gridDivisionY_,    subGridDivisionX_,
        subGridDivisionY_,   gridColor_,        subGridColor_,     gridVisible_,
        gridStyle_,          subGridStyle_};
    for (size_t i = 0; i < kPersisted.size(); ++i) {
        bag.write(QString::fromLatin1(kPersisted[i].name),
                  toStoredVariant(kPersisted[i].kind, values[i]));
    }
}

void PlotterCore::loadProperties(const PropertyBag& bag) {
    const std::optional<QVariant> font = bag.read(QStringLiteral("Font"));
    font_ = font && font->canConvert<QFont>() ? font->value<QFont>() : defaultFont();
    borderStyle_ = static_cast<int16_t>(bag.read(QStringLiteral("BorderStyle")).value_or(0).toInt());
    appearance_ = static_cast<int16_t>(bag.read(QStringLiteral("Appearance")).value_or(0).toInt());

    const auto load = [&bag](size_t i) { return loadedValue(bag, kPersisted[i]); };
    gainType_ = static_cast<int16_t>(load(0));
    vertical_ = load(1) != 0;
    panning_ = load(2) != 0;
    timeGainChange_ = static_cast<int32_t>(load(3));
    traceAutoPosition_ = load(4) != 0;
    showTraceLabels_ = load(5) != 0;
    traceLabelPosition_ = static_cast<int16_t>(load(6));
    traceOverLabel_ = load(7) != 0;
    backColor_ = static_cast<uint32_t>(load(8));
    gridDivisionX_ = static_cast<int16_t>(load(9));
    gridDivisionY_ = static_cast<int16_t>(load(10));
    subGridDivisionX_ = static_cast<int16_t>(load(11));
    subGridDivisionY_ = static_cast<int16_t>(load(12));
    gridColor_ = static_cast<uint32_t>(load(13));
    subGridColor_ = static_cast<uint32_t>(load(14));
    gridVisible_ = load(15) != 0;
    gridStyle_ = static_cast<int16_t>(load(16));
    subGridStyle_ = static_cast<int16_t>(load(17));
}

void PlotterCore::onDraw(const QRect& bounds, QPainter* dc, const QRect& invalid) {
    const std::lock_guard guard(lock_);
    drawTimer_.start();
    if (bounds.size() != controlRect_.size()) {
        resizeBuffers(bounds.size());
        controlRect_ = bounds;
        recompose(true);
    }
    if (dc != nullptr && !invalid.isEmpty()) {
        dc->setCompositionMode(QPainter::CompositionMode_Source);
        dc->drawImage(invalid, frontBuffer_, invalid);
    }
    timeDrawing_ = drawTimer_.elapsedMs();
}

void PlotterCore::resizeBuffers(const QSize& size) {
    const QRgb background = platform::OleColor::toArgb(backColor_);
    for (QImage* buffer : {&backgroundBuffer_, &traceBuffer_, &frontBuffer_}) {
        *buffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        buffer->fill(background);
    }
    ++bufferRecreations_;
}

int PlotterCore::bufferRecreations() const { return bufferRecreations_; }
const QImage& PlotterCore::backgroundBuffer() const { return backgroundBuffer_; }
QImage& PlotterCore::backgroundBuffer() { return backgroundBuffer_; }
const QImage& PlotterCore::traceBuffer() const { return traceBuffer_; }
QImage& PlotterCore::traceBuffer() { return traceBuffer_; }
const QImage& PlotterCore::frontBuffer() const { return frontBuffer_; }
QImage& PlotterCore::frontBuffer() { return frontBuffer_; }
QRect PlotterCore::controlRect() const { return controlRect_; }
QRect PlotterCore::traceRect() const { return traceRect_; }
void PlotterCore::setTraceRect(const QRect& rect) { traceRect_ = rect; }

// The trace rectangle is the control less the band of the trace labels; the axes and every
// trace follow it.
void PlotterCore::layoutTraces() {
    traceRect_ = controlRect_;
    if (traceRect_.isEmpty()) {
        return;
    }
    placeTraceLabels(-1);
    if (showTraceLabels_ && !traceOverLabel_) {
        traceRect_ = labelBandCut(traceRect_);
    }
    setAxes();
    for (const std::shared_ptr<Trace>& trace : traces_) {
        trace->setTraceRect(traceRect_);
        trace->layout();
    }
    for (size_t i = 0; i < traceLabels_.size(); ++i) {
        placeTraceLabelAtBaseline(i);
    }
}

// The band lies at the page end named by TraceLabelPosition and holds the widest trace label
// besides the margin; a band as wide as the rectangle leaves nothing of it.
QRect PlotterCore::labelBandCut(const QRect& rect) const {
    const int band = kTraceLabelMargin + traceLabelExtent();
    const bool atBegin = traceLabelPosition_ != PlotterEnums::PAGE_END;
    int left = rect.left();
    int top = rect.top();
    int right = rect.right() + 1;
    int bottom = rect.bottom() + 1;
    if (vertical_) {
        const bool swallowed = band >= bottom - top;
        if (atBegin) {
            bottom = swallowed ? top : bottom - band;
        } else {
            top = swallowed ? bottom : top + band;
        }
    } else {
        const bool swallowed = band >= right - left;
        if (atBegin) {
            left = swallowed ? right : left + band;
        } else {
            right = swallowed ? left : right - band;
        }
    }
    return QRect(left, top, right - left, bottom - top);
}

// The picture is rebuilt from the buffers below it: background, then trace buffer, then front
// buffer with the overlays blended in list order and the trace labels last.
void PlotterCore::recompose(bool withLayout) {
    if (controlRect_.isEmpty()) {
        return;
    }
    if (withLayout) {
        layoutTraces();
        background_.draw(backgroundBuffer_);
    }
    const QRect margin = raster::subtractRect(controlRect_, traceRect_);
    if (panning_) {
        copyBackgroundForPanning(margin, withLayout);
    } else {
        const QRect copied = withLayout ? controlRect_ : traceRect_;
        raster::copyRect(backgroundBuffer_, copied, traceBuffer_, copied.topLeft());
    }
    if (!traceRect_.isEmpty() && !traces_.empty()) {
        drawTraces();
    }
    dirtyRects_ = {controlRect_, QRect()};
    composeFront(margin);
    while (!blendOverlaysUnlessRemoved()) {
        composeFront(margin);
    }
    if (showTraceLabels_) {
        for (size_t i = 0; i < traceLabels_.size(); ++i) {
            const std::shared_ptr<Label> label = traceLabels_[i];
            label->draw();
            label->blendAll();
        }
    }
}

void PlotterCore::composeFront(const QRect& margin) {
    raster::copyRect(traceBuffer_, traceRect_, frontBuffer_, traceRect_.topLeft());
    if (!margin.isEmpty()) {
        raster::copyRect(traceBuffer_, margin, frontBuffer_, margin.topLeft());
    }
}

// Drawing a band can fire EndSizingBand, whose handler may remove overlays: the pass then
// gives up (false) so that the caller starts again from the trace buffer without them. A band
// that fired keeps its new size, so the next pass goes further.
bool PlotterCore::blendOverlaysUnlessRemoved() {
    const uint64_t removalsBefore = removals_;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const std::shared_ptr<GraphicObject> object = objects_[i];
        object->draw();
        if (removals_ != removalsBefore) {
            return false;
        }
        object->blendAll();
    }
    return true;
}

// The grid scrolls with the samples: the background is copied shifted by trace 0's sweep
// offset, its start wrapping round to the time-axis end.
void PlotterCore::copyBackgroundForPanning(const QRect& margin, bool withLayout) {
    if (withLayout && !margin.isEmpty()) {
        raster::copyRect(backgroundBuffer_, margin, traceBuffer_, margin.topLeft());
    }
    const QRect r = traceRect_;
    const int extent = vertical_ ? r.height() : r.width();
    const int s = traces_.empty() ? 0 : std::clamp(traces_[0]->sweepOffset(), 0, extent);
    if (vertical_) {
        raster::copyRect(backgroundBuffer_, QRect(r.left(), r.top(), r.width(), extent - s),
                         traceBuffer_, QPoint(r.left(), r.top() + s));
        raster::copyRect(backgroundBuffer_, QRect(r.left(), r.bottom() + 1 - s, r.width(), s),
                         traceBuffer_, r.topLeft());
    } else {
        raster::copyRect(backgroundBuffer_, QRect(r.left() + s, r.top(), extent - s, r.height()),
                         traceBuffer_, r.topLeft());
        raster::copyRect(backgroundBuffer_, QRect(r.left(), r.top(), s, r.height()), traceBuffer_,
                         QPoint(r.right() + 1 - s, r.top()));
    }
}

// In sweep mode the empty bar follows the newest sample of trace 0.
void PlotterCore::drawTraces() {
    for (const std::shared_ptr<Trace>& trace : traces_) {
        trace->drawPage(traceBuffer_);
    }
    if (panning_) {
        return;
    }
    const Trace& first = *traces_.front();
    const int32_t newest = first.slotPixel(-1);
    if (vertical_) {
        drawEmptyBar(newest - 1, first.slotPitch(), traceRect_.top());
    } else {
        drawEmptyBar(newest + 1, first.slotPitch(), traceRect_.right() + 1);
    }
}

QRect PlotterCore::drawEmptyBar(int32_t pos, int32_t width, int32_t limit) {
    const int32_t w = std::max(width, kMinEmptyBarWidth);
    const QRect r = traceRect_.normalized();
    int left = r.left();
    int top = r.top();
    int right = r.right() + 1;
    int bottom = r.bottom() + 1;
    if (vertical_) {
        bottom = pos;
        top = pos - w <= limit ? limit : pos - w;
    } else {
        left = pos;
        right = pos + w >= limit ? limit : pos + w;
    }
    const QRect bar(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (!bar.isEmpty()) {
        raster::copyRect(backgroundBuffer_, bar, traceBuffer_, bar.topLeft());
        if (!emptyBarTransparent_) {
            raster::fillRect(traceBuffer_, bar, platform::OleColor::toArgb(emptyBarColor_));
        }
    }
    return bar;
}

const Background& PlotterCore::background() const { return background_; }

const std::array<QRect, 2>& PlotterCore::dirtyRects() const { return dirtyRects_; }

void PlotterCore::paintDirty() {
    for (const QRect& rect : dirtyRects_) {
        if (!rect.isEmpty()) {
            emit invalidated(rect);
        }
    }
}

void PlotterCore::invalidateRect(const QRect& rect) { emit invalidated(rect); }

void PlotterCore::setAxes() {
    const QRect r = traceRect_;
    if (vertical_) {
        timeOrigin_ = r.bottom();
        timeEnd_ = r.top();
        ampOrigin_ = r.right();
        ampEnd_ = r.left();
    } else {
        timeOrigin_ = r.left();
        timeEnd_ = r.right();
        ampOrigin_ = r.bottom();
        ampEnd_ = r.top();
    }
    timeScale_ = timeEnd_ - timeOrigin_;
    ampScale_ = ampEnd_ - ampOrigin_;
}

double PlotterCore::timeOrigin() const { return timeOrigin_; }
double PlotterCore::timeScale() const { return timeScale_; }
double PlotterCore::ampOrigin() const { return ampOrigin_; }
double PlotterCore::ampScale() const { return ampScale_; }

double PlotterCore::offsetToPixelX(double offset) const { return offset * timeScale_ + timeOrigin_; }
double PlotterCore::offsetToPixelY(double offset) const { return offset * ampScale_ + ampOrigin_; }

double PlotterCore::pixelToOffsetX(double pixel) const {
    return timeScale_ == 0.0 ? 0.0 : (pixel - timeOrigin_) / timeScale_;
}

double PlotterCore::pixelToOffsetY(double pixel) const {
    return ampScale_ == 0.0 ? 0.0 : (pixel - ampOrigin_) / ampScale_;
}

QPointF PlotterCore::offsetToPixel(double offsetX, double offsetY) const {
    return {offsetToPixelX(offsetX), offsetToPixelY(offsetY)};
}

QPointF PlotterCore::pixelToOffset(double pixelX, double pixelY) const {
    return {pixelToOffsetX(pixelX), pixelToOffsetY(pixelY)};
}

const PlotterCore::TraceList& PlotterCore::traces() const { return traces_; }
const PlotterCore::LabelList& PlotterCore::traceLabels() const { return traceLabels_; }
const PlotterCore::ObjectList& PlotterCore::objects() const { return objects_; }
const std::vector<::plotter::CursorMarker>& PlotterCore::cursorMarkers() const {
    return cursorMarkers_;
}

bool PlotterCore::appendTrace(int32_t samplesForPage) {
    std::shared_ptr<Trace> trace;
    try {
        trace = createTrace(static_cast<int16_t>(traces_.size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return appendTrace(std::move(trace), samplesForPage);
}

// Both are made before either is appended, so that traces and labels always share indices.
bool PlotterCore::appendTrace(std::shared_ptr<Trace> trace, int32_t samplesForPage) {
    if (!trace || trace->allocQueue(samplesForPage) != 0) {
        return false;
    }
    const auto n = static_cast<int16_t>(traces_.size());
    std::shared_ptr<TraceLabel> label;
    try {
        label = createTraceLabel(n);
        reserveOneMore(traces_);
        reserveOneMore(traceLabels_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!label) {
        return false;
    }
    configureTraceLabel(*label);
    trace->setTraceRect(traceRect_);
    trace->layout();
    traces_.push_back(std::move(trace));
    traceLabels_.push_back(std::move(label));
    placeTraceLabels(n);
    return true;
}

std::shared_ptr<Trace> PlotterCore::createTrace(int16_t index) {
    return std::make_shared<Trace>(this, index);
}

std::shared_ptr<TraceLabel> PlotterCore::createTraceLabel(int16_t index) {
    return std::make_shared<TraceLabel>(this, &frontBuffer_, index, index);
}

void PlotterCore::configureTraceLabel(TraceLabel& label) const {
    const int32_t duration = animationDurationMs();
    label.setFadeInMs(duration);
    label.setFadeOutMs(static_cast<int32_t>(raster::nearest(kTraceLabelFadeOutShare * duration)));
    label.setColor(kTraceLabelColor);
    label.setFont(LogFont::fromQFont(font_));
}

void PlotterCore::placeTraceLabels(int32_t index) {
    if (traceLabels_.empty()) {
        return;
    }
    const int32_t orientation =
        vertical_ ? PlotterEnums::TEXT_ROTATE_90CCW : PlotterEnums::TEXT_ROTATE_0;
    const int32_t alignHor = traceLabelPosition_ == PlotterEnums::PAGE_END
                                 ? PlotterEnums::TEXT_ALIGN_RIGHT
                                 : PlotterEnums::TEXT_ALIGN_LEFT;
    const auto place = [&](Label& label) {
        label.setTextOrientation(orientation);
        label.setAlignHor(alignHor);
        label.setAlignVer(PlotterEnums::TEXT_ALIGN_CENTER_VER);
    };
    if (index >= 0 && static_cast<size_t>(index) < traceLabels_.size()) {
        place(*traceLabels_[static_cast<size_t>(index)]);
        return;
    }
    for (const std::shared_ptr<Label>& label : traceLabels_) {
        place(*label);
    }
}

// A label starts at the page's beginning or ends at its end, centred on the baseline.
void PlotterCore::placeTraceLabelAtBaseline(size_t i) {
    if (i >= traces_.size() || i >= traceLabels_.size()) {
        return;
    }
    const int32_t baseline = raster::toPixel(traces_[i]->baselinePixel());
    const bool atEnd = traceLabelPosition_ == PlotterEnums::PAGE_END;
    const QRect c = controlRect_;
    if (vertical_) {
        const int y = atEnd ? c.top() + kTraceLabelInset : c.top() + c.height() - kTraceLabelInset;
        traceLabels_[i]->setPosition(baseline, y);
    } else {
        const int x = atEnd ? c.left() + c.width() - kTraceLabelInset : c.left() + kTraceLabelInset;
        traceLabels_[i]->setPosition(x, baseline);
    }
}

// The extent across the band of the widest trace label.
int PlotterCore::traceLabelExtent() const {
    int extent = 0;
    for (const std::shared_ptr<Label>& label : traceLabels_) {
        extent = std::max(extent, vertical_ ? label->textHeight() : label->textWidth());
    }
    return extent;
}

int16_t PlotterCore::AddLabel(const QString& Text) {
    int32_t& counter = counterOf(ObjectKind::Label);
    std::shared_ptr<Label> label;
    try {
        label = std::make_shared<Label>(this, &frontBuffer_, static_cast<int32_t>(objects_.size()),
                                        counter);
    } catch (const std::bad_alloc&) {
        errors_.methodMemoryError(QStringLiteral("AddLabel"));
    }
    label->setText(Text);
    appendObject(label);
    return static_cast<int16_t>(counter++);
}

void PlotterCore::DeleteLabels() { deleteOverlaysOf(ObjectKind::Label); }

int16_t PlotterCore::NumLabels() const {
    return static_cast<int16_t>(overlayCount(ObjectKind::Label));
}

std::shared_ptr<Label> PlotterCore::labelFor(const QString& member, int16_t index) const {
    std::shared_ptr<Label> label = std::dynamic_pointer_cast<Label>(findLabel(index));
    if (!label) {
        errors_.propertyError(member, QStringLiteral("invalid index"));
    }
    return label;
}

template <typename Change>
void PlotterCore::changeLabel(const QString& member, int16_t index, Change change) {
    const std::shared_ptr<Label> label = labelFor(member, index);
    change(*label);
    recomposeObject(label);
}

QString PlotterCore::LabelText(int16_t Index) const {
    return labelFor(QStringLiteral("LabelText"), Index)->getText();
}
void PlotterCore::setLabelText(int16_t Index, const QString& value) {
    changeLabel(QStringLiteral("LabelText"), Index, [&](Label& l) { l.setText(value); });
}

bool PlotterCore::LabelVisible(int16_t Index) const {
    const int32_t state = labelFor(QStringLiteral("LabelVisible"), Index)->visibility();
    return state == GraphicObject::Shown || state == GraphicObject::Showing;
}
// The tick runs the fade and redraws the label.
void PlotterCore::setLabelVisible(int16_t Index, bool value) {
    const std::shared_ptr<Label> label = labelFor(QStringLiteral("LabelVisible"), Index);
    if (value) {
        label->show();
    } else {
        label->hide();
    }
}

uint32_t PlotterCore::LabelColor(int16_t Index) const {
    return labelFor(QStringLiteral("LabelColor"), Index)->getColor();
}
void PlotterCore::setLabelColor(int16_t Index, uint32_t value) {
    changeLabel(QStringLiteral("LabelColor"), Index,
                [&](Label& l) { l.setColor(platform::OleColor::toColorRef(value)); });
}

float PlotterCore::LabelOpacity(int16_t Index) const {
    return labelFor(QStringLiteral("LabelOpacity"), Index)->getOpacity();
}
void PlotterCore::setLabelOpacity(int16_t Index, float value) {
    changeLabel(QStringLiteral("LabelOpacity"), Index, [&](Label& l) { l.setOpacity(value); });
}

bool PlotterCore::LabelFontBold(int16_t Index) const {
    return labelFor(QStringLiteral("LabelFontBold"), Index)->getBold();
}
void PlotterCore::setLabelFontBold(int16_t Index, bool value) {
    changeLabel(QStringLiteral("LabelFontBold"), Index, [&](Label& l) { l.setBold(value); });
}

bool PlotterCore::LabelFontItalic(int16_t Index) const {
    return labelFor(QStringLiteral("LabelFontItalic"), Index)->getItalic();
}
void PlotterCore::setLabelFontItalic(int16_t Index, bool value) {
    changeLabel(QStringLiteral("LabelFontItalic"), Index, [&](Label& l) { l.setItalic(value); });
}

bool PlotterCore::LabelFontUnderline(int16_t Index) const {
    return labelFor(QStringLiteral("LabelFontUnderline"), Index)->getUnderline();
}
void PlotterCore::setLabelFontUnderline(int16_t Index, bool value) {
    changeLabel(QStringLiteral("LabelFontUnderline"), Index,
                [&](Label& l) { l.setUnderline(value); });
}

int16_t PlotterCore::LabelFontSize(int16_t Index) const {
    labelFor(QStringLiteral("LabelFontSize"), Index);
    return 0;
}
void PlotterCore::setLabelFontSize(int16_t Index, int16_t value) {
    changeLabel(QStringLiteral("LabelFontSize"), Index, [&](Label& l) { l.setFontSize(value); });
}

QString PlotterCore::LabelFontName(int16_t) const { return QString(); }
void PlotterCore::setLabelFontName(int16_t Index, const QString& value) {
    changeLabel(QStringLiteral("LabelFontName"), Index, [&](Label& l) { l.setFaceName(value); });
}

int16_t PlotterCore::LabelTextOrientation(int16_t Index) const {
    return static_cast<int16_t>(
        labelFor(QStringLiteral("LabelTextOrientation"), Index)->getTextOrientation());
}
void PlotterCore::setLabelTextOrientation(int16_t Index, int16_t value) {
    changeLabel(QStringLiteral("LabelTextOrientation"), Index,
                [&](Label& l) { l.setTextOrientation(value); });
}

int32_t PlotterCore::LabelTextAlignmentHor(int16_t Index) const {
    return labelFor(QStringLiteral("LabelTextAlignmentHor"), Index)->getAlignHor();
}
void PlotterCore::setLabelTextAlignmentHor(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelTextAlignmentHor"), Index,
                [&](Label& l) { l.setAlignHor(value); });
}

int32_t PlotterCore::LabelTextAlignmentVer(int16_t Index) const {
    return labelFor(QStringLiteral("LabelTextAlignmentVer"), Index)->getAlignVer();
}
void PlotterCore::setLabelTextAlignmentVer(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelTextAlignmentVer"), Index,
                [&](Label& l) { l.setAlignVer(value); });
}

int32_t PlotterCore::LabelPositionType(int16_t Index) const {
    return labelFor(QStringLiteral("LabelPositionType"), Index)->getPositionType();
}
void PlotterCore::setLabelPositionType(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelPositionType"), Index,
                [&](Label& l) { l.setPositionType(value); });
}

int32_t PlotterCore::LabelPositionX(int16_t Index) const {
    return labelFor(QStringLiteral("LabelPositionX"), Index)->getPositionX();
}
void PlotterCore::setLabelPositionX(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelPositionX"), Index, [&](Label& l) { l.setPositionX(value); });
}

int32_t PlotterCore::LabelPositionY(int16_t Index) const {
    return labelFor(QStringLiteral("LabelPositionY"), Index)->getPositionY();
}
void PlotterCore::setLabelPositionY(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelPositionY"), Index, [&](Label& l) { l.setPositionY(value); });
}

float PlotterCore::LabelOffsetX(int16_t Index) const {
    return labelFor(QStringLiteral("LabelOffsetX"), Index)->getOffsetX();
}
void PlotterCore::setLabelOffsetX(int16_t Index, float value) {
    changeLabel(QStringLiteral("LabelOffsetX"), Index, [&](Label& l) {
        l.erase(traceBuffer_);
        l.setOffsetX(value);
    });
}

float PlotterCore::LabelOffsetY(int16_t Index) const {
    return labelFor(QStringLiteral("LabelOffsetY"), Index)->getOffsetY();
}
void PlotterCore::setLabelOffsetY(int16_t Index, float value) {
    changeLabel(QStringLiteral("LabelOffsetY"), Index, [&](Label& l) {
        l.erase(traceBuffer_);
        l.setOffsetY(value);
    });
}

int32_t PlotterCore::LabelPixelFromOffsetX(int16_t Index) const {
    return labelFor(QStringLiteral("LabelPixelFromOffsetX"), Index)->getPixelFromOffsetX();
}
void PlotterCore::setLabelPixelFromOffsetX(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelPixelFromOffsetX"), Index,
                [&](Label& l) { l.setPixelFromOffsetX(value); });
}

int32_t PlotterCore::LabelPixelFromOffsetY(int16_t Index) const {
    return labelFor(QStringLiteral("LabelPixelFromOffsetY"), Index)->getPixelFromOffsetY();
}
void PlotterCore::setLabelPixelFromOffsetY(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelPixelFromOffsetY"), Index,
                [&](Label& l) { l.setPixelFromOffsetY(value); });
}

int32_t PlotterCore::LabelBackStyle(int16_t Index) const {
    return labelFor(QStringLiteral("LabelBackStyle"), Index)->getBackStyle();
}
void PlotterCore::setLabelBackStyle(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelBackStyle"), Index, [&](Label& l) { l.setBackStyle(value); });
}

uint32_t PlotterCore::LabelBackColor(int16_t Index) const {
    return labelFor(QStringLiteral("LabelBackColor"), Index)->getBackColor();
}
void PlotterCore::setLabelBackColor(int16_t Index, uint32_t value) {
    changeLabel(QStringLiteral("LabelBackColor"), Index,
                [&](Label& l) { l.setBackColor(platform::OleColor::toColorRef(value)); });
}

// Fade times apply to the next show or hide; nothing is redrawn.
int32_t PlotterCore::LabelTimeFadeIn(int16_t Index) const {
    return labelFor(QStringLiteral("LabelTimeFadeIn"), Index)->getFadeInMs();
}
void PlotterCore::setLabelTimeFadeIn(int16_t Index, int32_t value) {
    labelFor(QStringLiteral("LabelTimeFadeIn"), Index)->setFadeInMs(value);
}

int32_t PlotterCore::LabelTimeFadeOut(int16_t Index) const {
    return labelFor(QStringLiteral("LabelTimeFadeOut"), Index)->getFadeOutMs();
}
void PlotterCore::setLabelTimeFadeOut(int16_t Index, int32_t value) {
    labelFor(QStringLiteral("LabelTimeFadeOut"), Index)->setFadeOutMs(value);
}

void PlotterCore::appendObject(std::shared_ptr<GraphicObject> object) {
    objects_.push_back(std::move(object));
}

void PlotterCore::removeOverlays(std::initializer_list<ObjectKind> kinds) {
    const auto ofKinds = [kinds](const std::shared_ptr<GraphicObject>& object) {
        return std::find(kinds.begin(), kinds.end(), object->kind()) != kinds.end();
    };
    // Detached first, destroyed after: a destructor never sees a half-edited list.
    ObjectList removed;
    ObjectList kept;
    for (std::shared_ptr<GraphicObject>& object : objects_) {
        (ofKinds(object) ? removed : kept).push_back(std::move(object));
    }
    objects_ = std::move(kept);
    for (const ObjectKind kind : kinds) {
        counterOf(kind) = 0;
    }
    dropDragsOf(kinds);
    ++removals_;
    removed.clear();
}

// A drag never outlives its object, and ends without its End event.
void PlotterCore::dropDragsOf(std::initializer_list<ObjectKind> kinds) {
    for (std::shared_ptr<GraphicObject>* field : {&movingObject_, &sizingObject_}) {
        if (*field && std::find(kinds.begin(), kinds.end(), (*field)->kind()) != kinds.end()) {
            field->reset();
        }
    }
}

int16_t PlotterCore::addOverlay(ObjectKind kind, int32_t orientation) {
    int32_t& counter = counterOf(kind);
    const std::shared_ptr<GraphicObject> object = makeOverlay(kind, counter);
    if (!object) {
        return -1;
    }
    object->setOrientation(orientation);
    appendObject(object);
    if (kind == ObjectKind::Band) {
        object->blendAll();
        object->invalidate();
    }
    return static_cast<int16_t>(counter++);
}

std::shared_ptr<GraphicObject> PlotterCore::makeOverlay(ObjectKind kind, int32_t index) {
    const auto number = static_cast<int32_t>(objects_.size());
    switch (kind) {
    case ObjectKind::CursorSimple:
        return std::make_shared<CursorSimple>(this, &frontBuffer_, number, index);
    case ObjectKind::CursorSymmetric:
        return std::make_shared<CursorSymmetric>(this, &frontBuffer_, number, index);
    case ObjectKind::Band:
        return std::make_shared<Band>(this, &frontBuffer_, number, index);
    default:
        return nullptr;
    }
}

int32_t PlotterCore::overlayCount(ObjectKind kind) const {
    return overlayCounters_[static_cast<size_t>(kind)];
}

int32_t& PlotterCore::counterOf(ObjectKind kind) {
    return overlayCounters_[static_cast<size_t>(kind)];
}

template <typename Object>
std::shared_ptr<Object> PlotterCore::overlayFor(ObjectKind kind, const QString& member,
                                                int16_t index) const {
    std::shared_ptr<Object> object = std::static_pointer_cast<Object>(findOverlay(kind, index));
    if (!object) {
        errors_.propertyError(member, QStringLiteral("invalid index"));
    }
    return object;
}

// Written as an acceptance so that NaN, which passes every refusal, is refused too.
void PlotterCore::requireValue(const QString& member, bool accepted) const {
    if (!accepted) {
        errors_.propertyError(member, QStringLiteral("invalid value"));
    }
}

int16_t PlotterCore::addOverlayNamed(ObjectKind kind, int16_t orientation, const QString& method) {
    try {
        return addOverlay(kind, orientation);
    } catch (const std::bad_alloc&) {
        errors_.methodMemoryError(method);
    }
}

int16_t PlotterCore::AddCursorSimple(int16_t Orientation) {
    return addOverlayNamed(ObjectKind::CursorSimple, Orientation, QStringLiteral("AddCursorSimple"));
}
int16_t PlotterCore::AddCursorSymmetric(int16_t Orientation) {
    return addOverlayNamed(ObjectKind::CursorSymmetric, Orientation,
                           QStringLiteral("AddCursorSymmetric"));
}
int16_t PlotterCore::AddBand(int16_t Orientation) {
    return addOverlayNamed(ObjectKind::Band, Orientation, QStringLiteral("AddBand"));
}

// The window shows the result at once: the removed objects do not linger on screen.
void PlotterCore::deleteOverlaysOf(ObjectKind kind) {
    if (overlayCount(kind) <= 0) {
        return;
    }
    removeOverlays({kind});
    objects_.shrink_to_fit();
    recompose(false);
    paintDirty();
}

void PlotterCore::DeleteSimpleCursors() { deleteOverlaysOf(ObjectKind::CursorSimple); }
void PlotterCore::DeleteSymmetricCursors() { deleteOverlaysOf(ObjectKind::CursorSymmetric); }
void PlotterCore::DeleteBands() { deleteOverlaysOf(ObjectKind::Band); }

int16_t PlotterCore::NumSimpleCursors() const {
    return static_cast<int16_t>(overlayCount(ObjectKind::CursorSimple));
}
int16_t PlotterCore::NumSymmetricCursors() const {
    return static_cast<int16_t>(overlayCount(ObjectKind::CursorSymmetric));
}
int16_t PlotterCore::NumBands() const { return static_cast<int16_t>(overlayCount(ObjectKind::Band)); }

// Drawing a band can fire EndSizingBand, whose handler may remove objects: the walk goes by
// position and reads the length again at every step.
void PlotterCore::showOrHideAll(std::initializer_list<ObjectKind> kinds, bool show) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        const std::shared_ptr<GraphicObject> object = objects_[i];
        if (std::find(kinds.begin(), kinds.end(), object->kind()) != kinds.end()) {
            showOrHideOverlay(object, show);
        }
    }
}

void PlotterCore::showOrHideOverlay(const std::shared_ptr<GraphicObject>& object, bool show) {
    if (show) {
        object->show();
    } else {
        object->hide();
    }
    recomposeObject(object);
}

void PlotterCore::HideAllObjects() {
    showOrHideAll({ObjectKind::CursorSimple, ObjectKind::CursorSymmetric, ObjectKind::Band,
                   ObjectKind::Label},
                  false);
}
void PlotterCore::ShowAllObjects() {
    showOrHideAll({ObjectKind::CursorSimple, ObjectKind::CursorSymmetric, ObjectKind::Band,
                   ObjectKind::Label},
                  true);
}
void PlotterCore::HideAllCursorSimple() { showOrHideAll({ObjectKind::CursorSimple}, false); }
void PlotterCore::ShowAllCursorSimple() { showOrHideAll({ObjectKind::CursorSimple}, true); }
void PlotterCore::HideAllCursorSymmetric() { showOrHideAll({ObjectKind::CursorSymmetric}, false); }
void PlotterCore::ShowAllCursorSymmetric() { showOrHideAll({ObjectKind::CursorSymmetric}, true); }
void PlotterCore::ShowAllBand() { showOrHideAll({ObjectKind::Band}, true); }
void PlotterCore::HideAllBand() { showOrHideAll({ObjectKind::Band}, false); }

int32_t PlotterCore::TraceRectLeft() const { return traceRect_.x(); }
int32_t PlotterCore::TraceRectTop() const { return traceRect_.y(); }
int32_t PlotterCore::TraceRectWidth() const { return traceRect_.width(); }
int32_t PlotterCore::TraceRectHeight() const { return traceRect_.height(); }
int32_t PlotterCore::TraceRectRight() const { return traceRect_.x() + traceRect_.width(); }
int32_t PlotterCore::TraceRectBottom() const { return traceRect_.y() + traceRect_.height(); }

namespace {

bool within(float value, float low, float high) { return low <= value && value <= high; }

}  // namespace

float PlotterCore::CursorSimpleOffset(int16_t Index) const {
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOffset"), Index)
        ->getOffset();
}
void PlotterCore::setCursorSimpleOffset(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSimpleOffset");
    const auto cursor = overlayFor<Cursor>(ObjectKind::CursorSimple, member, Index);
    requireValue(member, within(value, cursor->getOffsetMin(), cursor->getOffsetMax()));
    cursor->setOffset(value);
    recomposeObject(cursor);
}

int16_t PlotterCore::CursorSimpleOrientation(int16_t Index) const {
    return static_cast<int16_t>(
        overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOrientation"), Index)
            ->getOrientation());
}

float PlotterCore::CursorSimpleOffsetMin(int16_t Index) const {
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOffsetMin"), Index)
        ->getOffsetMin();
}
void PlotterCore::setCursorSimpleOffsetMin(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSimpleOffsetMin");
    const auto cursor = overlayFor<Cursor>(ObjectKind::CursorSimple, member, Index);
    requireValue(member, within(value, 0.0f, cursor->getOffsetMax()));
    cursor->setOffsetMin(value);
    if (cursor->getOffset() < value) {
        cursor->setOffset(value);
        recomposeObject(cursor);
    }
}

float PlotterCore::CursorSimpleOffsetMax(int16_t Index) const {
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOffsetMax"), Index)
        ->getOffsetMax();
}
void PlotterCore::setCursorSimpleOffsetMax(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSimpleOffsetMax");
    const auto cursor = overlayFor<Cursor>(ObjectKind::CursorSimple, member, Index);
    requireValue(member, within(value, cursor->getOffsetMin(), 1.0f));
    cursor->setOffsetMax(value);
    if (cursor->getOffset() > value) {
        cursor->setOffset(value);
        recomposeObject(cursor);
    }
}

uint32_t PlotterCore::CursorSimpleColor(int16_t Index) const {
    return platform::OleColor::toColorRef(
        overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleColor"), Index)
            ->getColor());
}
void PlotterCore::setCursorSimpleColor(int16_t Index, uint32_t value) {
    const auto cursor =
        overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleColor"), Index);
    cursor->setColor(value);
    recomposeObject(cursor);
}

float PlotterCore::CursorSimpleOpacity(int16_t Index) const {
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOpacity"), Index)
        ->getOpacity();
}
void PlotterCore::setCursorSimpleOpacity(int16_t Index, float value) {
    const auto cursor =
        overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOpacity"), Index);
    cursor->setOpacity(value);
    recomposeObject(cursor);
}

bool PlotterCore::CursorSimpleVisible(int16_t Index) const {
    return isVisibleState(
        *overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleVisible"), Index));
}
void PlotterCore::setCursorSimpleVisible(int16_t Index, bool value) {
    showOrHideOverlay(
        overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleVisible"), Index),
        value);
}

bool PlotterCore::CursorSimpleMovable(int16_t Index) const {
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleMovable"), Index)
        ->isMovable();
}
void PlotterCore::setCursorSimpleMovable(int16_t Index, bool value) {
    overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleMovable"), Index)
        ->setMovable(value);
}

float PlotterCore::CursorSymmetricOffset(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricOffset"), Index)
        ->getOffset();
}
void PlotterCore::setCursorSymmetricOffset(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSymmetricOffset");
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric, member, Index);
    requireValue(member, within(value, cursor->getOffsetMin(), cursor->getOffsetMax()));
    cursor->setOffset(value);
    recomposeObject(cursor);
}

float PlotterCore::CursorSymmetricDelta(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricDelta"), Index)
        ->getDelta();
}
void PlotterCore::setCursorSymmetricDelta(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSymmetricDelta");
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric, member, Index);
    requireValue(member, within(value, cursor->getDeltaMin(), cursor->getDeltaMax()));
    cursor->setDelta(value);
    recomposeObject(cursor);
}

int16_t PlotterCore::CursorSymmetricOrientation(int16_t Index) const {
    return static_cast<int16_t>(overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                                            QStringLiteral("CursorSymmetricOrientation"),
                                                            Index)
                                    ->getOrientation());
}

float PlotterCore::CursorSymmetricDeltaMin(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricDeltaMin"), Index)
        ->getDeltaMin();
}
void PlotterCore::setCursorSymmetricDeltaMin(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSymmetricDeltaMin");
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric, member, Index);
    requireValue(member, within(value, 0.0f, cursor->getDeltaMax()));
    cursor->setDeltaMin(value);
    if (cursor->getDelta() < value) {
        cursor->setDelta(value);
        recomposeObject(cursor);
    }
}

float PlotterCore::CursorSymmetricDeltaMax(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricDeltaMax"), Index)
        ->getDeltaMax();
}
void PlotterCore::setCursorSymmetricDeltaMax(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSymmetricDeltaMax");
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric, member, Index);
    requireValue(member,
                 within(value, cursor->getDeltaMin(), std::numeric_limits<float>::max()));
    cursor->setDeltaMax(value);
    if (cursor->getDelta() > value) {
        cursor->setDelta(value);
        recomposeObject(cursor);
    }
}

uint32_t PlotterCore::CursorSymmetricColor(int16_t Index) const {
    return platform::OleColor::toColorRef(
        overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                    QStringLiteral("CursorSymmetricColor"), Index)
            ->getColor());
}
void PlotterCore::setCursorSymmetricColor(int16_t Index, uint32_t value) {
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                                    QStringLiteral("CursorSymmetricColor"), Index);
    cursor->setColor(platform::OleColor::toColorRef(value));
    recomposeObject(cursor);
}

float PlotterCore::CursorSymmetricOpacity(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricOpacity"), Index)
        ->getOpacity();
}
void PlotterCore::setCursorSymmetricOpacity(int16_t Index, float value) {
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                                    QStringLiteral("CursorSymmetricOpacity"), Index);
    cursor->setOpacity(value);
    recomposeObject(cursor);
}

bool PlotterCore::CursorSymmetricVisible(int16_t Index) const {
    return isVisibleState(*overlayFor<CursorSymmetric>(
        ObjectKind::CursorSymmetric, QStringLiteral("CursorSymmetricVisible"), Index));
}
void PlotterCore::setCursorSymmetricVisible(int16_t Index, bool value) {
    showOrHideOverlay(overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                                  QStringLiteral("CursorSymmetricVisible"), Index),
                      value);
}

bool PlotterCore::CursorSymmetricMovable(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricMovable"), Index)
        ->isMovable();
}
void PlotterCore::setCursorSymmetricMovable(int16_t Index, bool value) {
    overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric, QStringLiteral("CursorSymmetricMovable"),
                                Index)
        ->setMovable(value);
}

float PlotterCore::BandOffset(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOffset"), Index)->getOffset();
}
void PlotterCore::setBandOffset(int16_t Index, float value) {
    const QString member = QStringLiteral("BandOffset");
    const auto band = overlayFor<Band>(ObjectKind::Band, member, Index);
    const float end = value + band->getSize();
    requireValue(member, band->getOffsetMin() <= value && end <= band->getOffsetMax());
    band->setOffset(value);
    recomposeObject(band);
}

float PlotterCore::BandSize(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandSize"), Index)->getSize();
}
void PlotterCore::setBandSize(int16_t Index, float value) {
    const QString member = QStringLiteral("BandSize");
    const auto band = overlayFor<Band>(ObjectKind::Band, member, Index);
    requireValue(member,
                 within(value, static_cast<float>(band->minimumSize()), band->getOffsetMax()));
    band->setSize(value);
    recomposeObject(band);
}

bool PlotterCore::BandSizable(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandSizable"), Index)->isSizable();
}
void PlotterCore::setBandSizable(int16_t Index, bool value) {
    overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandSizable"), Index)->setSizable(value);
}

bool PlotterCore::BandVisible(int16_t Index) const {
    return isVisibleState(*overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandVisible"), Index));
}
void PlotterCore::setBandVisible(int16_t Index, bool value) {
    showOrHideOverlay(overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandVisible"), Index), value);
}

int16_t PlotterCore::BandOrientation(int16_t Index) const {
    return static_cast<int16_t>(
        overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOrientation"), Index)->getOrientation());
}

uint32_t PlotterCore::BandColor(int16_t Index) const {
    return platform::OleColor::toColorRef(
        overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandColor"), Index)->getColor());
}
void PlotterCore::setBandColor(int16_t Index, uint32_t value) {
    const auto band = overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandColor"), Index);
    band->setColor(value);
    recomposeObject(band);
}

float PlotterCore::BandOffsetMin(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOffsetMin"), Index)->getOffsetMin();
}
void PlotterCore::setBandOffsetMin(int16_t Index, float value) {
    const QString member = QStringLiteral("BandOffsetMin");
    const auto band = overlayFor<Band>(ObjectKind::Band, member, Index);
    requireValue(member, within(value, 0.0f, band->getOffsetMax()));
    band->setOffsetMin(value);
    recomposeObject(band);
}

float PlotterCore::BandOffsetMax(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOffsetMax"), Index)->getOffsetMax();
}
void PlotterCore::setBandOffsetMax(int16_t Index, float value) {
    const QString member = QStringLiteral("BandOffsetMax");
    const auto band = overlayFor<Band>(ObjectKind::Band, member, Index);
    requireValue(member, within(value, band->getOffsetMin(), 1.0f));
    band->setOffsetMax(value);
    recomposeObject(band);
}

bool PlotterCore::BandMovable(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandMovable"), Index)->isMovable();
}
void PlotterCore::setBandMovable(int16_t Index, bool value) {
    overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandMovable"), Index)->setMovable(value);
}

float PlotterCore::BandOpacity(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOpacity"), Index)->getOpacity();
}
void PlotterCore::setBandOpacity(int16_t Index, float value) {
    const auto band = overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOpacity"), Index);
    band->setOpacity(value);
    recomposeObject(band);
}

std::shared_ptr<GraphicObject> PlotterCore::hitTestAll(int32_t x, int32_t y) const {
    for (size_t i = 0; i < traces_.size(); ++i) {
        if (traces_[i]->hitTest(x, y)) {
            return traces_[i];
        }
        if (traceLabels_[i]->hitTest(x, y)) {
            return traceLabels_[i];
        }
    }
    // Creation order: where overlays overlap, the first created wins although it lies below.
    for (const std::shared_ptr<GraphicObject>& object : objects_) {
        if (object->hitTest(x, y)) {
            return object;
        }
    }
    return nullptr;
}

std::shared_ptr<GraphicObject> PlotterCore::findOverlay(ObjectKind kind, int16_t index) const {
    const auto found =
        std::find_if(objects_.begin(), objects_.end(), [kind, index](const auto& object) {
            return object->kind() == kind && object->index() == int32_t{index};
        });
    return found == objects_.end() ? nullptr : *found;
}

std::shared_ptr<GraphicObject> PlotterCore::findCursorSimple(int16_t index) const {
    return findOverlay(ObjectKind::CursorSimple, index);
}

std::shared_ptr<GraphicObject> PlotterCore::findCursorSymmetric(int16_t index) const {
    return findOverlay(ObjectKind::CursorSymmetric, index);
}

std::shared_ptr<GraphicObject> PlotterCore::findBand(int16_t index) const {
    return findOverlay(ObjectKind::Band, index);
}

std::shared_ptr<GraphicObject> PlotterCore::findLabel(int16_t index) const {
    return findOverlay(ObjectKind::Label, index);
}

void PlotterCore::recomposeObject(std::shared_ptr<GraphicObject> object) {
    if (!object) {
        return;
    }
    object->erase(traceBuffer_);
    object->draw();
    reblendOverlays(object);
}

void PlotterCore::moveObject(std::shared_ptr<GraphicObject> object, int32_t x, int32_t y) {
    if (!object) {
        return;
    }
    object->erase(traceBuffer_);
    object->move(x, y);
    reblendOverlays(object);
}

void PlotterCore::resizeObject(std::shared_ptr<GraphicObject> object, int32_t x, int32_t y) {
    if (!object) {
        return;
    }
    object->erase(traceBuffer_);
    object->resize(x, y);
    reblendOverlays(object);
}

void PlotterCore::reblendOverlays(const std::shared_ptr<GraphicObject>& changed) {
    reblendList(objects_, changed);
    if (showTraceLabels_) {
        reblendList(traceLabels_, changed);
    }
}

// The changed object is blended whole; every other one only where the changed one was.
template <typename List>
void PlotterCore::reblendList(const List& list, const std::shared_ptr<GraphicObject>& changed) {
    for (size_t i = 0; i < list.size(); ++i) {
        const std::shared_ptr<GraphicObject> object = list[i];
        if (object == changed) {
            object->blendAll();
        } else {
            object->blendOverOld(changed.get());
        }
        object->invalidate();
    }
}

namespace {

// 1 Shift, 2 Ctrl, 3 both, 0 neither.
int16_t shiftState(Qt::KeyboardModifiers modifiers) {
    int16_t state = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        state |= 1;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        state |= 2;
    }
    return state;
}

// Where a pixel lies between the first and the last pixel of a span; 0 for a span of one.
float fractionOf(int32_t pixel, int32_t first, int32_t extent) {
    return extent > 1 ? static_cast<float>(static_cast<double>(pixel - first) / (extent - 1))
                      : 0.0f;
}

}  // namespace

// The keys play no part in hovering or dragging. A drag follows the pointer wherever it goes
// and leaves the pointer shape alone; the object's mouse-over is skipped when an event of the
// drag removed it.
void PlotterCore::mouseMove(int32_t x, int32_t y, Qt::KeyboardModifiers) {
    if (sizingObject_) {
        const std::shared_ptr<GraphicObject> object = sizingObject_;
        resizeObject(object, x, y);
        if (sizingObject_ == object) {
            object->mouseOver(x, y);
        }
        return;
    }
    if (movingObject_) {
        const std::shared_ptr<GraphicObject> object = movingObject_;
        moveObject(object, x, y);
        if (movingObject_ == object) {
            object->mouseOver(x, y);
        }
        return;
    }
    const std::shared_ptr<GraphicObject> object = hitTestAll(x, y);
    if (object) {
        object->updateCursorShape(x, y);
        object->mouseOver(x, y);
        return;
    }
    hoverEmptyArea(x, y);
}

// Plain fractions of the trace rectangle from its top-left pixel, swapped when time runs up.
void PlotterCore::hoverEmptyArea(int32_t x, int32_t y) {
    setCursorShape(Qt::ArrowCursor);
    const QRect r = traceRect_.normalized();
    if (!r.contains(x, y)) {
        return;
    }
    const float across = fractionOf(x, r.left(), r.width());
    const float down = fractionOf(y, r.top(), r.height());
    if (vertical_) {
        fireMouseOverTraceArea(down, across);
    } else {
        fireMouseOverTraceArea(across, down);
    }
}

// A press on a sizing edge starts a resize and nothing else; a start event whose handler
// removed the object leaves the control idle.
void PlotterCore::leftButtonDown(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers) {
    const std::shared_ptr<GraphicObject> object = hitTestAll(x, y);
    if (!object) {
        setCursorShape(Qt::ArrowCursor);
        return;
    }
    object->updateCursorShape(x, y);
    if (object->isSizable() && object->hitTestEdge(x, y)) {
        object->startSizing(x, y);
        keepIfAlive(sizingObject_, object);
    } else if (object->isMovable()) {
        object->startMoving(x, y);
        keepIfAlive(movingObject_, object);
    } else {
        object->mouseDown(shiftState(modifiers), x, y);
    }
}

// The control is idle before the End event, whatever its handler does.
void PlotterCore::leftButtonUp(int32_t, int32_t) {
    if (sizingObject_) {
        const std::shared_ptr<GraphicObject> object = std::exchange(sizingObject_, nullptr);
        object->endSizing();
    } else if (movingObject_) {
        const std::shared_ptr<GraphicObject> object = std::exchange(movingObject_, nullptr);
        object->endMoving();
    }
}

const std::shared_ptr<GraphicObject>& PlotterCore::movingObject() const { return movingObject_; }

const std::shared_ptr<GraphicObject>& PlotterCore::sizingObject() const { return sizingObject_; }

void PlotterCore::keepIfAlive(std::shared_ptr<GraphicObject>& field,
                              std::shared_ptr<GraphicObject> object) {
    if (isAlive(object.get())) {
        field = std::move(object);
    }
}

bool PlotterCore::isAlive(const GraphicObject* object) const {
    const auto holds = [object](const auto& list) {
        return std::any_of(list.begin(), list.end(),
                           [object](const auto& entry) { return entry.get() == object; });
    };
    return holds(objects_) || holds(traces_) || holds(traceLabels_);
}

Qt::CursorShape PlotterCore::cursorShape() const { return cursorShape_; }

void PlotterCore::setCursorShape(Qt::CursorShape shape) {
    cursorShape_ = shape;
    emit cursorShapeChanged(shape);
}

template <typename... Params, typename... Args>
void PlotterCore::fire(int32_t dispid, void (PlotterCore::*signal)(Params...), Args... args) {
    (this->*signal)(args...);
    emit eventFired(dispid, QVariantList{QVariant::fromValue(args)...});
}

void PlotterCore::fireMouseOverTraceArea(float OffsetX, float OffsetY) {
    fire(1, &PlotterCore::MouseOverTraceArea, OffsetX, OffsetY);
}
void PlotterCore::fireMouseOverCursorSimple(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(2, &PlotterCore::MouseOverCursorSimple, Index, xPos, yPos);
}
void PlotterCore::fireEndMovingCursorSimple(int16_t Index) {
    fire(3, &PlotterCore::EndMovingCursorSimple, Index);
}
void PlotterCore::fireStartMovingCursorSimple(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(4, &PlotterCore::StartMovingCursorSimple, Index, xPos, yPos);
}
void PlotterCore::fireMouseOverCursorSymmetric(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(5, &PlotterCore::MouseOverCursorSymmetric, Index, xPos, yPos);
}
void PlotterCore::fireMouseOverBand(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(6, &PlotterCore::MouseOverBand, Index, xPos, yPos);
}
void PlotterCore::fireMouseOverLabel(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(7, &PlotterCore::MouseOverLabel, Index, xPos, yPos);
}
void PlotterCore::fireStartMovingCursorSymmetric(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(8, &PlotterCore::StartMovingCursorSymmetric, Index, xPos, yPos);
}
void PlotterCore::fireStartMovingBand(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(9, &PlotterCore::StartMovingBand, Index, xPos, yPos);
}
void PlotterCore::fireStartMovingLabel(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(10, &PlotterCore::StartMovingLabel, Index, xPos, yPos);
}
void PlotterCore::fireEndMovingCursorSymmetric(int16_t Index) {
    fire(11, &PlotterCore::EndMovingCursorSymmetric, Index);
}
void PlotterCore::fireEndMovingBand(int16_t Index) { fire(12, &PlotterCore::EndMovingBand, Index); }
void PlotterCore::fireEndMovingLabel(int16_t Index) {
    fire(13, &PlotterCore::EndMovingLabel, Index);
}
void PlotterCore::fireStartSizingBand(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(14, &PlotterCore::StartSizingBand, Index, xPos, yPos);
}
void PlotterCore::fireEndSizingBand(int16_t Index) { fire(15, &PlotterCore::EndSizingBand, Index); }
void PlotterCore::fireMouseOverTraceLabel(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(16, &PlotterCore::MouseOverTraceLabel, Index, xPos, yPos);
}
void PlotterCore::fireMouseDownOnTraceLabel(int16_t Index, int16_t Shift, int32_t xPos,
                                            int32_t yPos) {
    fire(17, &PlotterCore::MouseDownOnTraceLabel, Index, Shift, xPos, yPos);
}
void PlotterCore::fireMouseOverTrace(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(18, &PlotterCore::MouseOverTrace, Index, xPos, yPos);
}
void PlotterCore::fireMouseEnterTrace(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(19, &PlotterCore::MouseEnterTrace, Index, xPos, yPos);
}
void PlotterCore::fireMouseLeaveTrace(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(20, &PlotterCore::MouseLeaveTrace, Index, xPos, yPos);
}
void PlotterCore::fireMouseHover(int16_t Index, int32_t xPos, int32_t yPos) {
    fire(21, &PlotterCore::MouseHover, Index, xPos, yPos);
}
void PlotterCore::fireCursorMarker(int16_t Index, float offset) {
    fire(22, &PlotterCore::CursorMarker, Index, offset);
}
void PlotterCore::fireStartMovingTraces() { fire(23, &PlotterCore::StartMovingTraces); }
void PlotterCore::fireEndMovingTraces() { fire(24, &PlotterCore::EndMovingTraces); }

}  // namespace plotter
