/*
 * Presents the whole control as one object and hands nearly every call to the part that does the
 * work: properties, traces, overlays, picture, animation, mouse or sample input. The parts are
 * built with a reference to this object and reach one another through it, so a call often goes
 * from here into one part and back through here into a second. Some of them also share lock_ and
 * timings_, which live here. createWindow resets the state and starts the ticking, onDraw gives
 * the picture its size and copies it out, and the destructor empties the parts before they are
 * destroyed. Events go the other way: a part calls a fire method, which emits a typed signal and
 * then a general one carrying a number and the arguments.
 */
#include "plotter/core/PlotterCore.h"

#include "plotter/core/PropertyBag.h"
#include "plotter/objects/GraphicObject.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/objects/labels/TraceLabel.h"

#include <QMessageBox>

#include <algorithm>
#include <utility>

namespace plotter {

// Each part receives *this while the control is still under construction, so a part's constructor
// may keep the reference but must not call through it into a part that does not exist yet. The
// members are built in the order the class declares them, whatever the order of this list. lock_
// and timings_ are passed by reference to several parts: they must outlive those parts, and one
// recursive lock serves them all, so a method holding it can call another that takes it again on
// the same thread.
PlotterCore::PlotterCore(QObject* parent)
    : QObject(parent),
      properties_(*this, lock_),
      traceSet_(*this, lock_),
      traceProperties_(*this),
      overlaySet_(*this),
      cursorBandProperties_(*this),
      labelProperties_(*this),
      picture_(*this, lock_, timings_),
      animator_(*this),
      mouse_(*this),
      slotInput_(*this, lock_, timings_) {}

// Everything the control owns goes while every part still stands.
PlotterCore::~PlotterCore() {
    // The body of a destructor runs before any member is destroyed, so the removals here can still
    // call from one part into another. Left to the member destructors, the objects would go while
    // some parts were already gone.
    slotInput_.RemoveCursorMarkers();
    // Naming all four kinds in one call clears every sort of overlay this control can add: user
    // labels, both sorts of cursor, and bands. A new kind of overlay has to be added to this list
    // as well.
    overlaySet_.removeOverlays({ObjectKind::Label, ObjectKind::CursorSimple,
                                ObjectKind::CursorSymmetric, ObjectKind::Band});
    // Traces are created with a bare pointer to this control, and trace labels also with the
    // address of the front buffer inside picture_. Both targets still exist at this point, which
    // would not hold once the members start to go.
    traceSet_.removeAll();
}

// The getters read the fields of properties_ directly, without taking lock_ and without side
// effects. The setters further down do not write those fields themselves but call the matching
// method of properties_, so whatever has to follow a change belongs there.
bool PlotterCore::ShowTraceLabels() const { return properties_.showTraceLabels; }
int16_t PlotterCore::TraceLabelPosition() const { return properties_.traceLabelPosition; }
bool PlotterCore::TraceOverLabel() const { return properties_.traceOverLabel; }
uint32_t PlotterCore::BackColor() const { return properties_.backColor; }
int16_t PlotterCore::GridDivisionX() const { return properties_.gridDivisionX; }
int16_t PlotterCore::GridDivisionY() const { return properties_.gridDivisionY; }
bool PlotterCore::GridVisible() const { return properties_.gridVisible; }
int16_t PlotterCore::SubGridDivisionX() const { return properties_.subGridDivisionX; }
int16_t PlotterCore::SubGridDivisionY() const { return properties_.subGridDivisionY; }
uint32_t PlotterCore::GridColor() const { return properties_.gridColor; }
uint32_t PlotterCore::SubGridColor() const { return properties_.subGridColor; }
bool PlotterCore::SubGridVisible() const { return properties_.subGridVisible; }
bool PlotterCore::Vertical() const { return properties_.vertical; }
bool PlotterCore::Panning() const { return properties_.panning; }
bool PlotterCore::EmptyBarTransparent() const { return properties_.emptyBarTransparent; }
uint32_t PlotterCore::EmptyBarColor() const { return properties_.emptyBarColor; }
int32_t PlotterCore::TimeGainChange() const { return properties_.timeGainChange; }
bool PlotterCore::TraceAutoPosition() const { return properties_.traceAutoPosition; }
int16_t PlotterCore::GainType() const { return properties_.gainType; }
QFont PlotterCore::Font() const { return properties_.font; }
int16_t PlotterCore::BorderStyle() const { return properties_.borderStyle; }
int16_t PlotterCore::Appearance() const { return properties_.appearance; }
// Redraw and onDraw of PictureComposer each store their own elapsed milliseconds in this field, so
// one overwrites the other: after a Redraw followed by a paint, the value is that of the paint.
// redrawGrid does not touch it, and createWindow sets it back to 0.
float PlotterCore::TimeDrawing() const { return timings_.timeDrawing; }
float PlotterCore::TimeDataWriting() const { return timings_.timeDataWriting; }
int16_t PlotterCore::GridStyle() const { return properties_.gridStyle; }
int16_t PlotterCore::SubGridStyle() const { return properties_.subGridStyle; }

// Trace labels fade only while shown, and the baselines spread only while positioned
// automatically: either may resume an animation.
void PlotterCore::setShowTraceLabels(bool value) {
    // The property is set first and the animator woken second, so that the animator already finds
    // the new value when it decides whether there is something to run. setTraceAutoPosition keeps
    // the same order for the same reason.
    properties_.setShowTraceLabels(value);
    animator_.wake();
}
void PlotterCore::setTraceLabelPosition(int16_t value) { properties_.setTraceLabelPosition(value); }
void PlotterCore::setTraceOverLabel(bool value) { properties_.setTraceOverLabel(value); }
void PlotterCore::setBackColor(uint32_t value) { properties_.setBackColor(value); }
void PlotterCore::setGridDivisionX(int16_t value) { properties_.setGridDivisionX(value); }
void PlotterCore::setGridDivisionY(int16_t value) { properties_.setGridDivisionY(value); }
void PlotterCore::setGridVisible(bool value) { properties_.setGridVisible(value); }
void PlotterCore::setSubGridDivisionX(int16_t value) { properties_.setSubGridDivisionX(value); }
void PlotterCore::setSubGridDivisionY(int16_t value) { properties_.setSubGridDivisionY(value); }
void PlotterCore::setGridColor(uint32_t value) { properties_.setGridColor(value); }
void PlotterCore::setSubGridColor(uint32_t value) { properties_.setSubGridColor(value); }
void PlotterCore::setSubGridVisible(bool value) { properties_.setSubGridVisible(value); }
void PlotterCore::setVertical(bool value) { properties_.setVertical(value); }
void PlotterCore::setPanning(bool value) { properties_.setPanning(value); }
void PlotterCore::setEmptyBarTransparent(bool value) { properties_.setEmptyBarTransparent(value); }
void PlotterCore::setEmptyBarColor(uint32_t value) { properties_.setEmptyBarColor(value); }
void PlotterCore::setTimeGainChange(int32_t value) { properties_.setTimeGainChange(value); }
void PlotterCore::setTraceAutoPosition(bool value) {
    properties_.setTraceAutoPosition(value);
    animator_.wake();
}
void PlotterCore::setGainType(int16_t value) { properties_.setGainType(value); }
void PlotterCore::setFont(const QFont& value) { properties_.setFont(value); }
void PlotterCore::setBorderStyle(int16_t value) { properties_.setBorderStyle(value); }
void PlotterCore::setAppearance(int16_t value) { properties_.setAppearance(value); }
void PlotterCore::setGridStyle(int16_t value) { properties_.setGridStyle(value); }
void PlotterCore::setSubGridStyle(int16_t value) { properties_.setSubGridStyle(value); }

// A negative duration counts as none: a stored -250 gives 0 here, while 400 stays 400.
// TimeGainChange returns the stored number as it is, so code that times an animation should ask
// this method and not the property.
int32_t PlotterCore::animationDurationMs() const { return std::max(0, properties_.timeGainChange); }

void PlotterCore::AboutBox() {
    // The box is built on the first call and kept for later ones. Closing it merely hides it,
    // since nothing asks Qt to delete it on close, so the pointer stays valid and the same box can
    // be shown again.
    if (!aboutBox_) {
        aboutBox_ = std::make_unique<QMessageBox>(
            QMessageBox::Information, QStringLiteral("About Plotter"),
            QStringLiteral("Plotter control, version 1.0"), QMessageBox::Ok);
        // Without modality show returns at once and the control goes on drawing and taking samples
        // while the box is open.
        aboutBox_->setWindowModality(Qt::NonModal);
    }
    aboutBox_->show();
    // For a box that is already open show changes nothing, so raise is what brings it back in
    // front of other windows on a second call.
    aboutBox_->raise();
}

// Trace order was never implemented by the control: every index is accepted and nothing moves.
void PlotterCore::TraceOrderUp(int16_t) {}
void PlotterCore::TraceOrderDown(int16_t) {}
void PlotterCore::TraceOrderFront(int16_t) {}
void PlotterCore::TraceOrderBack(int16_t) {}
void PlotterCore::TraceOrder(int16_t, int16_t) {}

int16_t PlotterCore::MaxTraces() const { return kMaxTraces; }

void PlotterCore::GetTraceMinMax(int16_t, int32_t, int32_t, double& ValueMin, double& ValueMax,
                                 int32_t& IndexMin, int32_t& IndexMax) const {
    ValueMin = 0.0;
    ValueMax = 0.0;
    IndexMin = 0;
    IndexMax = 0;
}

int32_t PlotterCore::TraceRectLeft() const { return traceRect().x(); }
int32_t PlotterCore::TraceRectTop() const { return traceRect().y(); }
int32_t PlotterCore::TraceRectWidth() const { return traceRect().width(); }
int32_t PlotterCore::TraceRectHeight() const { return traceRect().height(); }
// Right and bottom are the first pixel beyond the rectangle, worked out as position plus size.
// QRect::right() would give one less: with x 40 and width 600 this returns 640, where
// QRect::right() returns 639. Left plus width therefore equals right for callers, and an empty
// rectangle has equal edges.
int32_t PlotterCore::TraceRectRight() const { return traceRect().x() + traceRect().width(); }
int32_t PlotterCore::TraceRectBottom() const { return traceRect().y() + traceRect().height(); }

bool PlotterCore::isModified() const { return modified_; }
void PlotterCore::setModifiedFlag(bool modified) { modified_ = modified; }
const ErrorManager& PlotterCore::errors() const { return errors_; }

// Brings the control to its starting state for a new window; destroyWindow is the counterpart, but
// it stops just the ticking. Traces, overlays and buffers are not cleared by either method here,
// and the destructor is what removes the objects.
void PlotterCore::createWindow() {
    properties_.resetForWindow();
    // Both timers get a starting point here, so that a reading taken before the first measured
    // operation has something to count from. The drawing timer is started afresh by each Redraw
    // and onDraw.
    timings_.dataTimer.start();
    timings_.drawTimer.start();
    timings_.timeDataWriting = 0.0f;
    timings_.timeDrawing = 0.0f;
    // Ticking starts last, so the first tick finds the properties reset and the timings cleared.
    animator_.startTicking();
}

void PlotterCore::destroyWindow() { animator_.stopTicking(); }

// The size saved is the one extent() works out and not simply the stored field, so a control that
// has been resized on screen is saved with its present size.
void PlotterCore::saveProperties(PropertyBag& bag) const { properties_.save(bag, extent()); }
void PlotterCore::loadProperties(const PropertyBag& bag) { properties_.load(bag); }

// The index counts within one kind of overlay, not within the common list: simple cursor 0 and
// band 0 are two different objects. The returned shared pointer keeps the object alive for the
// caller even if an event handler takes it out of the list in the meantime, so holding it does not
// prove that the overlay is still part of the control.
std::shared_ptr<GraphicObject> PlotterCore::findCursorSimple(int16_t index) const {
    return overlaySet_.findOverlay(ObjectKind::CursorSimple, index);
}
std::shared_ptr<GraphicObject> PlotterCore::findCursorSymmetric(int16_t index) const {
    return overlaySet_.findOverlay(ObjectKind::CursorSymmetric, index);
}
std::shared_ptr<GraphicObject> PlotterCore::findBand(int16_t index) const {
    return overlaySet_.findOverlay(ObjectKind::Band, index);
}
std::shared_ptr<GraphicObject> PlotterCore::findLabel(int16_t index) const {
    return overlaySet_.findOverlay(ObjectKind::Label, index);
}

void PlotterCore::mouseMove(int32_t x, int32_t y, Qt::KeyboardModifiers) { mouse_.mouseMove(x, y); }
void PlotterCore::leftButtonDown(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers) {
    mouse_.leftButtonDown(x, y, modifiers);
}
// Neither position nor modifiers are passed on, so mouse_ can finish a drag only from what it kept
// from the earlier press and moves. A release at a place no move reported does not shift the
// object there.
void PlotterCore::leftButtonUp(int32_t, int32_t) { mouse_.leftButtonUp(); }

// Only builds the trace; nothing here puts it into the list, which is what appendTrace is for. The
// trace is given a bare pointer to this control and so must not be used after the control has
// gone.
std::shared_ptr<Trace> PlotterCore::createTrace(int16_t index) {
    return std::make_shared<Trace>(this, index);
}

// The label blends onto the front buffer through this address. A change of size assigns a new
// image to the same QImage object, so the address stays good for as long as picture_ exists and
// labels need not be told about the change.
std::shared_ptr<TraceLabel> PlotterCore::createTraceLabel(int16_t index) {
    return std::make_shared<TraceLabel>(this, picture_.frontTarget(), index, index);
}

void PlotterCore::checkCursorMarkers(int32_t pixel) { slotInput_.checkCursorMarkers(pixel); }

uint32_t PlotterCore::loadedVersion() const { return properties_.loadedVersion; }

QSize PlotterCore::extent() const {
    // controlRect is empty until onDraw has reported a size, and again whenever width or height is
    // zero; the extent held by properties_ then stands in. With a stored extent of 300 by 200, a
    // draw at 640 by 480 makes this return 640 by 480, and a later draw at 640 by 0 brings back
    // 300 by 200. Saving before the first draw thus keeps the loaded size and does not write an
    // empty one.
    const QRect control = picture_.controlRect();
    return control.isEmpty() ? properties_.extent : control.size();
}

// These accessors are how one part reaches another. PictureComposer, for one, holds a reference to
// the control alone: it asks traceSet() for the widest trace label when it cuts the label band,
// and overlaySet() for the removal count while it blends.
TraceSet& PlotterCore::traceSet() { return traceSet_; }
OverlaySet& PlotterCore::overlaySet() { return overlaySet_; }
PictureComposer& PlotterCore::picture() { return picture_; }
ControlAnimator& PlotterCore::animator() { return animator_; }
MouseInteraction& PlotterCore::mouse() { return mouse_; }

// Lays out and recomposes the whole picture under the lock, then emits invalidated for it. The new
// pixels sit in the front buffer until a following onDraw copies them to a painter.
void PlotterCore::Redraw() { picture_.Redraw(); }
int16_t PlotterCore::AddTrace(int32_t samplesForPage) { return traceSet_.AddTrace(samplesForPage); }
bool PlotterCore::AddSamples(int32_t traceIndex, std::span<const float> samples) {
    return slotInput_.AddSamples(traceIndex, samples);
}
bool PlotterCore::AddSamples(int32_t traceIndex, const float* pSamples, int32_t numSamples) {
    return slotInput_.AddSamples(traceIndex, pSamples, numSamples);
}
bool PlotterCore::AddSamplesArray(int32_t traceIndex, const QVariant& dataArray) {
    return slotInput_.AddSamplesArray(traceIndex, dataArray);
}
void PlotterCore::AddPage(const QVariant& dataMatrix) { slotInput_.AddPage(dataMatrix); }
void PlotterCore::AddSlot(const QVariant& dataMatrix) { slotInput_.AddSlot(dataMatrix); }
void PlotterCore::ClearSamples() { slotInput_.ClearSamples(); }
void PlotterCore::DrawSlot() { slotInput_.DrawSlot(); }
int16_t PlotterCore::NumTraces() const { return traceSet_.NumTraces(); }
int16_t PlotterCore::NumTracesVisible() const { return traceSet_.NumTracesVisible(); }
void PlotterCore::DeleteTraces() { traceSet_.DeleteTraces(); }
void PlotterCore::DeleteObjects() { overlaySet_.DeleteObjects(); }
// The indexed properties from here on pass Index and value through untouched. No range is checked
// in this class, so the handling of an index that names nothing belongs to traceProperties_,
// cursorBandProperties_ and labelProperties_.
uint32_t PlotterCore::TraceColor(int16_t Index) const { return traceProperties_.TraceColor(Index); }
void PlotterCore::setTraceColor(int16_t Index, uint32_t value) {
    traceProperties_.setTraceColor(Index, value);
}
int16_t PlotterCore::TraceThickness(int16_t Index) const {
    return traceProperties_.TraceThickness(Index);
}
void PlotterCore::setTraceThickness(int16_t Index, int16_t value) {
    traceProperties_.setTraceThickness(Index, value);
}
float PlotterCore::TraceGain(int16_t Index) const { return traceProperties_.TraceGain(Index); }
void PlotterCore::setTraceGain(int16_t Index, float value) {
    traceProperties_.setTraceGain(Index, value);
}
float PlotterCore::TraceBaselinePosition(int16_t Index) const {
    return traceProperties_.TraceBaselinePosition(Index);
}
void PlotterCore::setTraceBaselinePosition(int16_t Index, float value) {
    traceProperties_.setTraceBaselinePosition(Index, value);
}
int16_t PlotterCore::TraceType(int16_t Index) const { return traceProperties_.TraceType(Index); }
void PlotterCore::setTraceType(int16_t Index, int16_t value) {
    traceProperties_.setTraceType(Index, value);
}
bool PlotterCore::TraceVisible(int16_t Index) const { return traceProperties_.TraceVisible(Index); }
void PlotterCore::setTraceVisible(int16_t Index, bool value) {
    traceProperties_.setTraceVisible(Index, value);
}
float PlotterCore::TraceOffset(int16_t Index) const { return traceProperties_.TraceOffset(Index); }
void PlotterCore::setTraceOffset(int16_t Index, float value) {
    traceProperties_.setTraceOffset(Index, value);
}
QString PlotterCore::TraceLabelText(int16_t Index) const {
    return traceProperties_.TraceLabelText(Index);
}
void PlotterCore::setTraceLabelText(int16_t Index, const QString& value) {
    traceProperties_.setTraceLabelText(Index, value);
}
uint32_t PlotterCore::TraceLabelColor(int16_t Index) const {
    return traceProperties_.TraceLabelColor(Index);
}
void PlotterCore::setTraceLabelColor(int16_t Index, uint32_t value) {
    traceProperties_.setTraceLabelColor(Index, value);
}
float PlotterCore::TraceLabelOpacity(int16_t Index) const {
    return traceProperties_.TraceLabelOpacity(Index);
}
void PlotterCore::setTraceLabelOpacity(int16_t Index, float value) {
    traceProperties_.setTraceLabelOpacity(Index, value);
}
bool PlotterCore::TraceLabelFontBold(int16_t Index) const {
    return traceProperties_.TraceLabelFontBold(Index);
}
void PlotterCore::setTraceLabelFontBold(int16_t Index, bool value) {
    traceProperties_.setTraceLabelFontBold(Index, value);
}
bool PlotterCore::TraceLabelFontItalic(int16_t Index) const {
    return traceProperties_.TraceLabelFontItalic(Index);
}
void PlotterCore::setTraceLabelFontItalic(int16_t Index, bool value) {
    traceProperties_.setTraceLabelFontItalic(Index, value);
}
bool PlotterCore::TraceLabelFontUnderline(int16_t Index) const {
    return traceProperties_.TraceLabelFontUnderline(Index);
}
void PlotterCore::setTraceLabelFontUnderline(int16_t Index, bool value) {
    traceProperties_.setTraceLabelFontUnderline(Index, value);
}
int16_t PlotterCore::TraceLabelFontSize(int16_t Index) const {
    return traceProperties_.TraceLabelFontSize(Index);
}
void PlotterCore::setTraceLabelFontSize(int16_t Index, int16_t value) {
    traceProperties_.setTraceLabelFontSize(Index, value);
}
int32_t PlotterCore::animStep() const { return animator_.animStep(); }
int32_t PlotterCore::animSteps() const { return animator_.animSteps(); }
// Cursors, bands and user labels share one list in creation order, and the composer blends them in
// that order. An overlay added later therefore lies over the earlier ones where they overlap,
// whatever its kind.
int16_t PlotterCore::AddCursorSimple(int16_t Orientation) {
    return overlaySet_.AddCursorSimple(Orientation);
}
int16_t PlotterCore::AddCursorSymmetric(int16_t Orientation) {
    return overlaySet_.AddCursorSymmetric(Orientation);
}
int16_t PlotterCore::AddBand(int16_t Orientation) { return overlaySet_.AddBand(Orientation); }
// A handler may call the delete methods while the picture is being composed. The blending pass
// compares the removal count of overlaySet_ after each object it draws and starts again from the
// trace buffer when the count has moved, so a new way of removing overlays must be counted too.
void PlotterCore::DeleteSimpleCursors() { overlaySet_.DeleteSimpleCursors(); }
void PlotterCore::DeleteSymmetricCursors() { overlaySet_.DeleteSymmetricCursors(); }
void PlotterCore::DeleteBands() { overlaySet_.DeleteBands(); }
int16_t PlotterCore::NumSimpleCursors() const { return overlaySet_.NumSimpleCursors(); }
int16_t PlotterCore::NumSymmetricCursors() const { return overlaySet_.NumSymmetricCursors(); }
int16_t PlotterCore::NumBands() const { return overlaySet_.NumBands(); }
void PlotterCore::HideAllObjects() { overlaySet_.HideAllObjects(); }
void PlotterCore::ShowAllObjects() { overlaySet_.ShowAllObjects(); }
void PlotterCore::HideAllCursorSimple() { overlaySet_.HideAllCursorSimple(); }
void PlotterCore::ShowAllCursorSimple() { overlaySet_.ShowAllCursorSimple(); }
void PlotterCore::HideAllCursorSymmetric() { overlaySet_.HideAllCursorSymmetric(); }
void PlotterCore::ShowAllCursorSymmetric() { overlaySet_.ShowAllCursorSymmetric(); }
void PlotterCore::ShowAllBand() { overlaySet_.ShowAllBand(); }
void PlotterCore::HideAllBand() { overlaySet_.HideAllBand(); }
float PlotterCore::CursorSimpleOffset(int16_t Index) const {
    return cursorBandProperties_.CursorSimpleOffset(Index);
}
void PlotterCore::setCursorSimpleOffset(int16_t Index, float value) {
    cursorBandProperties_.setCursorSimpleOffset(Index, value);
}
// Orientation has no setter beside it, here or for symmetric cursors and bands: it is passed once,
// to the method that adds the overlay. Turning an overlay round means deleting it and adding
// another.
int16_t PlotterCore::CursorSimpleOrientation(int16_t Index) const {
    return cursorBandProperties_.CursorSimpleOrientation(Index);
}
float PlotterCore::CursorSimpleOffsetMin(int16_t Index) const {
    return cursorBandProperties_.CursorSimpleOffsetMin(Index);
}
void PlotterCore::setCursorSimpleOffsetMin(int16_t Index, float value) {
    cursorBandProperties_.setCursorSimpleOffsetMin(Index, value);
}
float PlotterCore::CursorSimpleOffsetMax(int16_t Index) const {
    return cursorBandProperties_.CursorSimpleOffsetMax(Index);
}
void PlotterCore::setCursorSimpleOffsetMax(int16_t Index, float value) {
    cursorBandProperties_.setCursorSimpleOffsetMax(Index, value);
}
uint32_t PlotterCore::CursorSimpleColor(int16_t Index) const {
    return cursorBandProperties_.CursorSimpleColor(Index);
}
void PlotterCore::setCursorSimpleColor(int16_t Index, uint32_t value) {
    cursorBandProperties_.setCursorSimpleColor(Index, value);
}
float PlotterCore::CursorSimpleOpacity(int16_t Index) const {
    return cursorBandProperties_.CursorSimpleOpacity(Index);
}
void PlotterCore::setCursorSimpleOpacity(int16_t Index, float value) {
    cursorBandProperties_.setCursorSimpleOpacity(Index, value);
}
bool PlotterCore::CursorSimpleVisible(int16_t Index) const {
    return cursorBandProperties_.CursorSimpleVisible(Index);
}
void PlotterCore::setCursorSimpleVisible(int16_t Index, bool value) {
    cursorBandProperties_.setCursorSimpleVisible(Index, value);
}
bool PlotterCore::CursorSimpleMovable(int16_t Index) const {
    return cursorBandProperties_.CursorSimpleMovable(Index);
}
void PlotterCore::setCursorSimpleMovable(int16_t Index, bool value) {
    cursorBandProperties_.setCursorSimpleMovable(Index, value);
}
float PlotterCore::CursorSymmetricOffset(int16_t Index) const {
    return cursorBandProperties_.CursorSymmetricOffset(Index);
}
void PlotterCore::setCursorSymmetricOffset(int16_t Index, float value) {
    cursorBandProperties_.setCursorSymmetricOffset(Index, value);
}
float PlotterCore::CursorSymmetricDelta(int16_t Index) const {
    return cursorBandProperties_.CursorSymmetricDelta(Index);
}
void PlotterCore::setCursorSymmetricDelta(int16_t Index, float value) {
    cursorBandProperties_.setCursorSymmetricDelta(Index, value);
}
int16_t PlotterCore::CursorSymmetricOrientation(int16_t Index) const {
    return cursorBandProperties_.CursorSymmetricOrientation(Index);
}
float PlotterCore::CursorSymmetricDeltaMin(int16_t Index) const {
    return cursorBandProperties_.CursorSymmetricDeltaMin(Index);
}
void PlotterCore::setCursorSymmetricDeltaMin(int16_t Index, float value) {
    cursorBandProperties_.setCursorSymmetricDeltaMin(Index, value);
}
float PlotterCore::CursorSymmetricDeltaMax(int16_t Index) const {
    return cursorBandProperties_.CursorSymmetricDeltaMax(Index);
}
void PlotterCore::setCursorSymmetricDeltaMax(int16_t Index, float value) {
    cursorBandProperties_.setCursorSymmetricDeltaMax(Index, value);
}
uint32_t PlotterCore::CursorSymmetricColor(int16_t Index) const {
    return cursorBandProperties_.CursorSymmetricColor(Index);
}
void PlotterCore::setCursorSymmetricColor(int16_t Index, uint32_t value) {
    cursorBandProperties_.setCursorSymmetricColor(Index, value);
}
float PlotterCore::CursorSymmetricOpacity(int16_t Index) const {
    return cursorBandProperties_.CursorSymmetricOpacity(Index);
}
void PlotterCore::setCursorSymmetricOpacity(int16_t Index, float value) {
    cursorBandProperties_.setCursorSymmetricOpacity(Index, value);
}
bool PlotterCore::CursorSymmetricVisible(int16_t Index) const {
    return cursorBandProperties_.CursorSymmetricVisible(Index);
}
void PlotterCore::setCursorSymmetricVisible(int16_t Index, bool value) {
    cursorBandProperties_.setCursorSymmetricVisible(Index, value);
}
bool PlotterCore::CursorSymmetricMovable(int16_t Index) const {
    return cursorBandProperties_.CursorSymmetricMovable(Index);
}
void PlotterCore::setCursorSymmetricMovable(int16_t Index, bool value) {
    cursorBandProperties_.setCursorSymmetricMovable(Index, value);
}
float PlotterCore::BandOffset(int16_t Index) const {
    return cursorBandProperties_.BandOffset(Index);
}
void PlotterCore::setBandOffset(int16_t Index, float value) {
    cursorBandProperties_.setBandOffset(Index, value);
}
float PlotterCore::BandSize(int16_t Index) const { return cursorBandProperties_.BandSize(Index); }
void PlotterCore::setBandSize(int16_t Index, float value) {
    cursorBandProperties_.setBandSize(Index, value);
}
bool PlotterCore::BandSizable(int16_t Index) const {
    return cursorBandProperties_.BandSizable(Index);
}
void PlotterCore::setBandSizable(int16_t Index, bool value) {
    cursorBandProperties_.setBandSizable(Index, value);
}
bool PlotterCore::BandVisible(int16_t Index) const {
    return cursorBandProperties_.BandVisible(Index);
}
void PlotterCore::setBandVisible(int16_t Index, bool value) {
    cursorBandProperties_.setBandVisible(Index, value);
}
int16_t PlotterCore::BandOrientation(int16_t Index) const {
    return cursorBandProperties_.BandOrientation(Index);
}
uint32_t PlotterCore::BandColor(int16_t Index) const {
    return cursorBandProperties_.BandColor(Index);
}
void PlotterCore::setBandColor(int16_t Index, uint32_t value) {
    cursorBandProperties_.setBandColor(Index, value);
}
float PlotterCore::BandOffsetMin(int16_t Index) const {
    return cursorBandProperties_.BandOffsetMin(Index);
}
void PlotterCore::setBandOffsetMin(int16_t Index, float value) {
    cursorBandProperties_.setBandOffsetMin(Index, value);
}
float PlotterCore::BandOffsetMax(int16_t Index) const {
    return cursorBandProperties_.BandOffsetMax(Index);
}
void PlotterCore::setBandOffsetMax(int16_t Index, float value) {
    cursorBandProperties_.setBandOffsetMax(Index, value);
}
bool PlotterCore::BandMovable(int16_t Index) const {
    return cursorBandProperties_.BandMovable(Index);
}
void PlotterCore::setBandMovable(int16_t Index, bool value) {
    cursorBandProperties_.setBandMovable(Index, value);
}
float PlotterCore::BandOpacity(int16_t Index) const {
    return cursorBandProperties_.BandOpacity(Index);
}
void PlotterCore::setBandOpacity(int16_t Index, float value) {
    cursorBandProperties_.setBandOpacity(Index, value);
}
// User labels are overlays and belong to overlaySet_, while trace labels belong to traceSet_ and
// have their own properties. Deleting labels here leaves the trace labels alone. In the finished
// picture the trace labels are blended after all overlays and so lie on top of them.
int16_t PlotterCore::AddLabel(const QString& Text) { return overlaySet_.AddLabel(Text); }
void PlotterCore::DeleteLabels() { overlaySet_.DeleteLabels(); }
int16_t PlotterCore::NumLabels() const { return overlaySet_.NumLabels(); }
// Both placing methods are steps of layoutTraces. It calls this one with -1 before it cuts the
// label band off the trace rectangle, and the one for a baseline once per label at the very end,
// when the rectangle, the axes and every trace have been laid out and the baselines are known.
void PlotterCore::placeTraceLabels(int32_t index) { traceSet_.placeTraceLabels(index); }
void PlotterCore::placeTraceLabelAtBaseline(size_t i) { traceSet_.placeTraceLabelAtBaseline(i); }
QString PlotterCore::LabelText(int16_t Index) const { return labelProperties_.LabelText(Index); }
void PlotterCore::setLabelText(int16_t Index, const QString& value) {
    labelProperties_.setLabelText(Index, value);
}
bool PlotterCore::LabelVisible(int16_t Index) const { return labelProperties_.LabelVisible(Index); }
void PlotterCore::hideLabelNow(int16_t Index) { labelProperties_.hideLabelNow(Index); }
void PlotterCore::setLabelVisible(int16_t Index, bool value) {
    labelProperties_.setLabelVisible(Index, value);
}
uint32_t PlotterCore::LabelColor(int16_t Index) const { return labelProperties_.LabelColor(Index); }
void PlotterCore::setLabelColor(int16_t Index, uint32_t value) {
    labelProperties_.setLabelColor(Index, value);
}
float PlotterCore::LabelOpacity(int16_t Index) const {
    return labelProperties_.LabelOpacity(Index);
}
void PlotterCore::setLabelOpacity(int16_t Index, float value) {
    labelProperties_.setLabelOpacity(Index, value);
}
bool PlotterCore::LabelFontBold(int16_t Index) const {
    return labelProperties_.LabelFontBold(Index);
}
void PlotterCore::setLabelFontBold(int16_t Index, bool value) {
    labelProperties_.setLabelFontBold(Index, value);
}
bool PlotterCore::LabelFontItalic(int16_t Index) const {
    return labelProperties_.LabelFontItalic(Index);
}
void PlotterCore::setLabelFontItalic(int16_t Index, bool value) {
    labelProperties_.setLabelFontItalic(Index, value);
}
bool PlotterCore::LabelFontUnderline(int16_t Index) const {
    return labelProperties_.LabelFontUnderline(Index);
}
void PlotterCore::setLabelFontUnderline(int16_t Index, bool value) {
    labelProperties_.setLabelFontUnderline(Index, value);
}
int16_t PlotterCore::LabelFontSize(int16_t Index) const {
    return labelProperties_.LabelFontSize(Index);
}
void PlotterCore::setLabelFontSize(int16_t Index, int16_t value) {
    labelProperties_.setLabelFontSize(Index, value);
}
QString PlotterCore::LabelFontName(int16_t Index) const {
    return labelProperties_.LabelFontName(Index);
}
void PlotterCore::setLabelFontName(int16_t Index, const QString& value) {
    labelProperties_.setLabelFontName(Index, value);
}
int16_t PlotterCore::LabelTextOrientation(int16_t Index) const {
    return labelProperties_.LabelTextOrientation(Index);
}
void PlotterCore::setLabelTextOrientation(int16_t Index, int16_t value) {
    labelProperties_.setLabelTextOrientation(Index, value);
}
int32_t PlotterCore::LabelTextAlignmentHor(int16_t Index) const {
    return labelProperties_.LabelTextAlignmentHor(Index);
}
void PlotterCore::setLabelTextAlignmentHor(int16_t Index, int32_t value) {
    labelProperties_.setLabelTextAlignmentHor(Index, value);
}
int32_t PlotterCore::LabelTextAlignmentVer(int16_t Index) const {
    return labelProperties_.LabelTextAlignmentVer(Index);
}
void PlotterCore::setLabelTextAlignmentVer(int16_t Index, int32_t value) {
    labelProperties_.setLabelTextAlignmentVer(Index, value);
}
int32_t PlotterCore::LabelPositionType(int16_t Index) const {
    return labelProperties_.LabelPositionType(Index);
}
void PlotterCore::setLabelPositionType(int16_t Index, int32_t value) {
    labelProperties_.setLabelPositionType(Index, value);
}
int32_t PlotterCore::LabelPositionX(int16_t Index) const {
    return labelProperties_.LabelPositionX(Index);
}
void PlotterCore::setLabelPositionX(int16_t Index, int32_t value) {
    labelProperties_.setLabelPositionX(Index, value);
}
int32_t PlotterCore::LabelPositionY(int16_t Index) const {
    return labelProperties_.LabelPositionY(Index);
}
void PlotterCore::setLabelPositionY(int16_t Index, int32_t value) {
    labelProperties_.setLabelPositionY(Index, value);
}
float PlotterCore::LabelOffsetX(int16_t Index) const {
    return labelProperties_.LabelOffsetX(Index);
}
void PlotterCore::setLabelOffsetX(int16_t Index, float value) {
    labelProperties_.setLabelOffsetX(Index, value);
}
float PlotterCore::LabelOffsetY(int16_t Index) const {
    return labelProperties_.LabelOffsetY(Index);
}
void PlotterCore::setLabelOffsetY(int16_t Index, float value) {
    labelProperties_.setLabelOffsetY(Index, value);
}
int32_t PlotterCore::LabelPixelFromOffsetX(int16_t Index) const {
    return labelProperties_.LabelPixelFromOffsetX(Index);
}
void PlotterCore::setLabelPixelFromOffsetX(int16_t Index, int32_t value) {
    labelProperties_.setLabelPixelFromOffsetX(Index, value);
}
int32_t PlotterCore::LabelPixelFromOffsetY(int16_t Index) const {
    return labelProperties_.LabelPixelFromOffsetY(Index);
}
void PlotterCore::setLabelPixelFromOffsetY(int16_t Index, int32_t value) {
    labelProperties_.setLabelPixelFromOffsetY(Index, value);
}
int32_t PlotterCore::LabelBackStyle(int16_t Index) const {
    return labelProperties_.LabelBackStyle(Index);
}
void PlotterCore::setLabelBackStyle(int16_t Index, int32_t value) {
    labelProperties_.setLabelBackStyle(Index, value);
}
uint32_t PlotterCore::LabelBackColor(int16_t Index) const {
    return labelProperties_.LabelBackColor(Index);
}
void PlotterCore::setLabelBackColor(int16_t Index, uint32_t value) {
    labelProperties_.setLabelBackColor(Index, value);
}
int32_t PlotterCore::LabelTimeFadeIn(int16_t Index) const {
    return labelProperties_.LabelTimeFadeIn(Index);
}
void PlotterCore::setLabelTimeFadeIn(int16_t Index, int32_t value) {
    labelProperties_.setLabelTimeFadeIn(Index, value);
}
int32_t PlotterCore::LabelTimeFadeOut(int16_t Index) const {
    return labelProperties_.LabelTimeFadeOut(Index);
}
void PlotterCore::setLabelTimeFadeOut(int16_t Index, int32_t value) {
    labelProperties_.setLabelTimeFadeOut(Index, value);
}
void PlotterCore::SnapshotToClipboard() { picture_.SnapshotToClipboard(); }
const QTimer& PlotterCore::tickTimer() const { return animator_.tickTimer(); }
void PlotterCore::tick() { animator_.tick(); }
void PlotterCore::wakeAnimations() { animator_.wake(); }
// Recomposes only when the size differs from the last one; otherwise it just copies the invalid
// rectangle from the front buffer, so a repaint alone never shows a changed property. With a null
// dc or an empty invalid rectangle a new size still rebuilds the buffers, which allows the picture
// to be prepared without painting.
void PlotterCore::onDraw(const QRect& bounds, QPainter* dc, const QRect& invalid) {
    picture_.onDraw(bounds, dc, invalid);
}
// Counts changes of size, not images: the three buffers are replaced together and add one. A first
// draw at 640 by 480 gives 1, a repaint at that size leaves 1, and a draw at 800 by 480 gives 2.
int PlotterCore::bufferRecreations() const { return picture_.bufferRecreations(); }
// The references to the buffers stay valid through a change of size, because the images are
// replaced in place. Pointers to pixels taken from them do not, and must be fetched again after
// any onDraw that may have resized.
const QImage& PlotterCore::backgroundBuffer() const { return picture_.backgroundBuffer(); }
QImage& PlotterCore::backgroundBuffer() { return picture_.backgroundBuffer(); }
const QImage& PlotterCore::traceBuffer() const { return picture_.traceBuffer(); }
QImage& PlotterCore::traceBuffer() { return picture_.traceBuffer(); }
const QImage& PlotterCore::frontBuffer() const { return picture_.frontBuffer(); }
QImage& PlotterCore::frontBuffer() { return picture_.frontBuffer(); }
QRect PlotterCore::controlRect() const { return picture_.controlRect(); }
QRect PlotterCore::traceRect() const { return picture_.traceRect(); }
// Sets the rectangle and nothing else: axes and traces keep the old one until setAxes runs and the
// traces are laid out. The next layoutTraces starts again from the control rectangle and
// overwrites what was set here.
void PlotterCore::setTraceRect(const QRect& rect) { picture_.setTraceRect(rect); }
// When trace labels are shown and may not lie under the traces, a band is cut off the control
// rectangle. Take a control of 640 by 480 at the origin and a band of 50 pixels. Horizontally,
// with the labels at the beginning, the trace rectangle starts at x 50 and is 590 wide;
// vertically, with the labels at the page end, it starts at y 50 and is 430 high. A band as large
// as the control leaves an empty rectangle, in which no trace is drawn.
void PlotterCore::layoutTraces() { picture_.layoutTraces(); }
// With false the layout and the background buffer are taken as they are, so a changed grid must
// have been drawn into that buffer first, as redrawGrid does. The dirty rectangle becomes the
// whole control, but nothing is signalled: call paintDirty afterwards. recompose takes no lock of
// its own; Redraw and onDraw hold it around their calls.
void PlotterCore::recompose(bool withLayout) { picture_.recompose(withLayout); }
// Emits invalidated once for each dirty rectangle that is not empty. The rectangles are not
// cleared, so a second call without a change in between announces the same areas again.
void PlotterCore::paintDirty() { picture_.paintDirty(); }
const std::array<QRect, 2>& PlotterCore::dirtyRects() const { return picture_.dirtyRects(); }
// The bar starts at pos and runs towards limit, where it is cut off and does not wrap round.
// Horizontally, with pos 590, limit 600 and a width of 20 that is not below the minimum, it covers
// pixels 590 to 599; with pos 600 it is empty and nothing is drawn. Vertically it grows upwards,
// from pos - 1 towards a limit at the top. The returned rectangle is the part covered, even when
// empty.
QRect PlotterCore::drawEmptyBar(int32_t pos, int32_t width, int32_t limit) {
    return picture_.drawEmptyBar(pos, width, limit);
}
const Background& PlotterCore::background() const { return picture_.background(); }
// Signals at once and leaves the stored dirty rectangles alone. Unlike paintDirty it does not
// filter out an empty rectangle.
void PlotterCore::invalidateRect(const QRect& rect) { picture_.invalidateRect(rect); }
// Derives the axes from the present trace rectangle and orientation. The origins, scales and
// conversions below all read these axes, so after a change of either they give old results until
// this has run. layoutTraces calls it before laying out the traces for that reason.
void PlotterCore::setAxes() { picture_.setAxes(); }
double PlotterCore::timeOrigin() const { return picture_.axes().timeOrigin(); }
double PlotterCore::timeScale() const { return picture_.axes().timeScale(); }
double PlotterCore::ampOrigin() const { return picture_.axes().ampOrigin(); }
double PlotterCore::ampScale() const { return picture_.axes().ampScale(); }
double PlotterCore::offsetToPixelX(double offset) const {
    return picture_.axes().offsetToPixelX(offset);
}
double PlotterCore::offsetToPixelY(double offset) const {
    return picture_.axes().offsetToPixelY(offset);
}
double PlotterCore::pixelToOffsetX(double pixel) const {
    return picture_.axes().pixelToOffsetX(pixel);
}
double PlotterCore::pixelToOffsetY(double pixel) const {
    return picture_.axes().pixelToOffsetY(pixel);
}
QPointF PlotterCore::offsetToPixel(double offsetX, double offsetY) const {
    return picture_.axes().offsetToPixel(offsetX, offsetY);
}
QPointF PlotterCore::pixelToOffset(double pixelX, double pixelY) const {
    return picture_.axes().pixelToOffset(pixelX, pixelY);
}
const TraceList& PlotterCore::traces() const { return traceSet_.traces(); }
const LabelList& PlotterCore::traceLabels() const { return traceSet_.traceLabels(); }
// This is the live list and not a copy. Drawing an overlay can run a handler that shortens it, so
// the blending pass walks it by index and copies each shared pointer before using the object; a
// range loop over it would break in that case.
const ObjectList& PlotterCore::objects() const { return overlaySet_.objects(); }
// The full name tells the marker type of the namespace from the signal CursorMarker, which is a
// member of this class and is emitted by fireCursorMarker.
const std::vector<::plotter::CursorMarker>& PlotterCore::cursorMarkers() const {
    return slotInput_.cursorMarkers();
}
int16_t PlotterCore::addOverlay(ObjectKind kind, int32_t orientation) {
    return overlaySet_.addOverlay(kind, orientation);
}
int32_t PlotterCore::overlayCount(ObjectKind kind) const { return overlaySet_.overlayCount(kind); }
bool PlotterCore::appendTrace(int32_t samplesForPage) {
    return traceSet_.appendTrace(samplesForPage);
}
// The pointer is taken by value and moved on, so the caller chooses: passing a copy keeps a share
// in the trace, moving it in gives the share away.
bool PlotterCore::appendTrace(std::shared_ptr<Trace> trace, int32_t samplesForPage) {
    return traceSet_.appendTrace(std::move(trace), samplesForPage);
}
void PlotterCore::appendObject(std::shared_ptr<GraphicObject> object) {
    overlaySet_.appendObject(std::move(object));
}
void PlotterCore::removeOverlays(std::initializer_list<ObjectKind> kinds) {
    overlaySet_.removeOverlays(kinds);
}
std::shared_ptr<GraphicObject> PlotterCore::hitTestAll(int32_t x, int32_t y) const {
    return mouse_.hitTestAll(x, y);
}
// Redraws one object without composing the whole picture: it is erased with the help of the trace
// buffer, drawn, and the overlays are blended again. A null object is ignored. The share passed in
// keeps the object alive until the work is done.
void PlotterCore::recomposeObject(std::shared_ptr<GraphicObject> object) {
    picture_.recomposeObject(std::move(object));
}
// The composer erases the object before it moves it, while the object still knows its old place;
// the other way round, its old image would stay behind in the front buffer. resizeObject follows
// the same order.
void PlotterCore::moveObject(std::shared_ptr<GraphicObject> object, int32_t x, int32_t y) {
    picture_.moveObject(std::move(object), x, y);
}
void PlotterCore::resizeObject(std::shared_ptr<GraphicObject> object, int32_t x, int32_t y) {
    picture_.resizeObject(std::move(object), x, y);
}
// Walks all overlays in list order and then the trace labels, if shown, so the stacking stays as
// in a full composition. The changed object is blended whole, the others only where it used to be.
// Traces are not drawn again, so the trace buffer must be up to date.
void PlotterCore::reblendOverlays(const std::shared_ptr<GraphicObject>& changed) {
    picture_.reblendOverlays(changed);
}
int16_t PlotterCore::AddCursorMarker(float offset) { return slotInput_.AddCursorMarker(offset); }
int16_t PlotterCore::RemoveCursorMarkers() { return slotInput_.RemoveCursorMarkers(); }
float PlotterCore::lastMarkerOffset() const { return slotInput_.lastMarkerOffset(); }
// A reference to the pointer itself is returned, here and for the sizing object. Copy it before
// any call that may end the drag, if the object is needed afterwards.
const std::shared_ptr<GraphicObject>& PlotterCore::movingObject() const {
    return mouse_.movingObject();
}
const std::shared_ptr<GraphicObject>& PlotterCore::sizingObject() const {
    return mouse_.sizingObject();
}
Qt::CursorShape PlotterCore::cursorShape() const { return mouse_.cursorShape(); }
void PlotterCore::setCursorShape(Qt::CursorShape shape) { mouse_.setCursorShape(shape); }

// Args is deduced from the values and Params from the signal, so the two lists need not match type
// for type as long as each value converts. The arguments are held by value: a handler of the first
// signal cannot alter what the second one reports. Directly connected handlers run before this
// returns and may change the control, so callers must not rely on what they read beforehand.
template <typename... Params, typename... Args>
void PlotterCore::fire(int32_t dispid, void (PlotterCore::*signal)(Params...), Args... args) {
    (this->*signal)(args...);
    // The general signal follows the typed one and repeats its arguments in order.
    // fireMouseOverBand(2, 120, 45) emits MouseOverBand(2, 120, 45) and then eventFired with 6 and
    // the list 2, 120, 45. Each variant keeps the type of its argument, so an index arrives as a
    // short and an offset as a float.
    emit eventFired(dispid, QVariantList{QVariant::fromValue(args)...});
}

// Listeners to eventFired can tell the events apart by the number alone, so each fire method has
// its own, 1 to 24, and must keep it. The numbers follow no grouping: for simple cursors the end
// of a move is 3 and its start 4, for symmetric cursors the start is 8 and the end 11. A new event
// needs an unused number.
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
// This can be fired from within the drawing of a band, in the middle of a blending pass. The
// handler may remove the band itself; the pass holds a share in it, so the object outlives its own
// draw, but it may no longer be in the list when this returns.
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
// With no arguments both parameter packs are empty, and eventFired carries the number with an
// empty list.
void PlotterCore::fireStartMovingTraces() { fire(23, &PlotterCore::StartMovingTraces); }
void PlotterCore::fireEndMovingTraces() { fire(24, &PlotterCore::EndMovingTraces); }

}  // namespace plotter
