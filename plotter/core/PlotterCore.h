#pragma once

#include "plotter/core/Background.h"
#include "plotter/core/ControlAnimator.h"
#include "plotter/core/ControlProperties.h"
#include "plotter/core/ControlTimings.h"
#include "plotter/core/CursorBandProperties.h"
#include "plotter/core/ErrorManager.h"
#include "plotter/core/LabelProperties.h"
#include "plotter/core/MouseInteraction.h"
#include "plotter/core/ObjectLists.h"
#include "plotter/core/OverlaySet.h"
#include "plotter/core/PictureComposer.h"
#include "plotter/core/PlotterEnums.h"
#include "plotter/core/SlotInput.h"
#include "plotter/core/TraceProperties.h"
#include "plotter/core/TraceSet.h"
#include "plotter/objects/cursors/CursorMarker.h"
#include "plotter/objects/ObjectKind.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

class QMessageBox;
class QPainter;

namespace platform {
class SafeArray;
}

namespace plotter {

class GraphicObject;
class Label;
class PropertyBag;
class SampleMatrix;
class Trace;
class TraceLabel;

// The plotter control without a window: the facade of its members and events, which the widget
// and the dispatch table use. The behaviour lives in the parts it owns: the traces and their
// labels, the overlays, their property families, the composition of the picture, the
// animations, the mouse interaction and the slot input. A PlotterWidget hosts it on screen;
// tests drive it directly.
class PlotterCore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ShowTraceLabels READ ShowTraceLabels WRITE setShowTraceLabels)
    Q_PROPERTY(int16_t TraceLabelPosition READ TraceLabelPosition WRITE setTraceLabelPosition)
    Q_PROPERTY(bool TraceOverLabel READ TraceOverLabel WRITE setTraceOverLabel)
    Q_PROPERTY(uint32_t BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int16_t GridDivisionX READ GridDivisionX WRITE setGridDivisionX)
    Q_PROPERTY(int16_t GridDivisionY READ GridDivisionY WRITE setGridDivisionY)
    Q_PROPERTY(bool GridVisible READ GridVisible WRITE setGridVisible)
    Q_PROPERTY(int16_t SubGridDivisionX READ SubGridDivisionX WRITE setSubGridDivisionX)
    Q_PROPERTY(int16_t SubGridDivisionY READ SubGridDivisionY WRITE setSubGridDivisionY)
    Q_PROPERTY(uint32_t GridColor READ GridColor WRITE setGridColor)
    Q_PROPERTY(uint32_t SubGridColor READ SubGridColor WRITE setSubGridColor)
    Q_PROPERTY(bool SubGridVisible READ SubGridVisible WRITE setSubGridVisible)
    Q_PROPERTY(bool Vertical READ Vertical WRITE setVertical)
    Q_PROPERTY(bool Panning READ Panning WRITE setPanning)
    Q_PROPERTY(bool EmptyBarTransparent READ EmptyBarTransparent WRITE setEmptyBarTransparent)
    Q_PROPERTY(uint32_t EmptyBarColor READ EmptyBarColor WRITE setEmptyBarColor)
    Q_PROPERTY(int32_t TimeGainChange READ TimeGainChange WRITE setTimeGainChange)
    Q_PROPERTY(bool TraceAutoPosition READ TraceAutoPosition WRITE setTraceAutoPosition)
    Q_PROPERTY(int16_t GainType READ GainType WRITE setGainType)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(int16_t BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(int16_t Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(float TimeDrawing READ TimeDrawing)
    Q_PROPERTY(float TimeDataWriting READ TimeDataWriting)
    Q_PROPERTY(int16_t GridStyle READ GridStyle WRITE setGridStyle)
    Q_PROPERTY(int16_t SubGridStyle READ SubGridStyle WRITE setSubGridStyle)

public:
    using ObjectList = ::plotter::ObjectList;
    using TraceList = ::plotter::TraceList;
    using LabelList = ::plotter::LabelList;

    static constexpr int kTickIntervalMs = ControlAnimator::kTickIntervalMs;
    // Room reserved beside the traces for their labels, besides the labels' own extent.
    static constexpr int kTraceLabelMargin = 10;
    // Trace labels are anchored this far inside the control, on the side of their position.
    static constexpr int kTraceLabelInset = 5;
    // The bar ahead of the newest sample is never narrower than this.
    static constexpr int kMinEmptyBarWidth = 10;
    static constexpr int32_t kMinSamplesForPage = 2;
    static constexpr int32_t kMaxSamplesForPage = 500000;
    static constexpr int16_t kMaxTraces = 256;

    explicit PlotterCore(QObject* parent = nullptr);
    ~PlotterCore() override;

    // Plain properties: a put stores the value, then runs the property's notification.
    bool ShowTraceLabels() const;
    void setShowTraceLabels(bool value);
    int16_t TraceLabelPosition() const;
    void setTraceLabelPosition(int16_t value);
    bool TraceOverLabel() const;
    void setTraceOverLabel(bool value);
    uint32_t BackColor() const;
    void setBackColor(uint32_t value);
    int16_t GridDivisionX() const;
    void setGridDivisionX(int16_t value);
    int16_t GridDivisionY() const;
    void setGridDivisionY(int16_t value);
    bool GridVisible() const;
    void setGridVisible(bool value);
    int16_t SubGridDivisionX() const;
    void setSubGridDivisionX(int16_t value);
    int16_t SubGridDivisionY() const;
    void setSubGridDivisionY(int16_t value);
    uint32_t GridColor() const;
    void setGridColor(uint32_t value);
    uint32_t SubGridColor() const;
    void setSubGridColor(uint32_t value);
    bool SubGridVisible() const;
    void setSubGridVisible(bool value);
    bool Vertical() const;
    void setVertical(bool value);
    bool Panning() const;
    void setPanning(bool value);
    bool EmptyBarTransparent() const;
    void setEmptyBarTransparent(bool value);
    uint32_t EmptyBarColor() const;
    void setEmptyBarColor(uint32_t value);
    int32_t TimeGainChange() const;
    void setTimeGainChange(int32_t value);
    bool TraceAutoPosition() const;
    void setTraceAutoPosition(bool value);
    int16_t GainType() const;
    void setGainType(int16_t value);

    // Stock properties.
    QFont Font() const;
    void setFont(const QFont& value);
    int16_t BorderStyle() const;
    void setBorderStyle(int16_t value);
    int16_t Appearance() const;
    void setAppearance(int16_t value);

    // Status properties.
    float TimeDrawing() const;
    float TimeDataWriting() const;
    int16_t GridStyle() const;
    // Styles outside DOT..CIRCLE are rejected before anything is stored.
    void setGridStyle(int16_t value);
    int16_t SubGridStyle() const;
    void setSubGridStyle(int16_t value);

    // Every duration derived from TimeGainChange uses this: a negative value counts as 0.
    int32_t animationDurationMs() const;

    void AboutBox();
    void TraceOrderUp(int16_t Index);
    void TraceOrderDown(int16_t Index);
    void TraceOrderFront(int16_t Index);
    void TraceOrderBack(int16_t Index);
    void TraceOrder(int16_t Index, int16_t Order);
    void Redraw();

    // Trace creation and sample input.
    // A new trace with its label; returns its index. Draws nothing.
    int16_t AddTrace(int32_t samplesForPage);
    // Pushes samples into one trace; true when none was dropped (the ring keeps the last
    // samplesForPage + 1). The span carries its own length.
    bool AddSamples(int32_t traceIndex, std::span<const float> samples);
    // The caller vouches that pSamples holds numSamples floats.
    bool AddSamples(int32_t traceIndex, const float* pSamples, int32_t numSamples);
    // A one-dimensional array of floats or doubles, or a reference to one.
    bool AddSamplesArray(int32_t traceIndex, const QVariant& dataArray);
    // A two-dimensional array with one row per trace; the page is then drawn whole.
    void AddPage(const QVariant& dataMatrix);
    // As AddPage, then only the new samples are drawn.
    void AddSlot(const QVariant& dataMatrix);
    // Empties every ring and restarts every sweep at the time origin.
    void ClearSamples();
    // Draws the samples pushed since the last draw: the strips they cover, the empty bar
    // ahead of them in sweep mode, or a scroll of the page when panning.
    void DrawSlot();
    int16_t NumTraces() const;
    int16_t MaxTraces() const;
    // Traces shown or being shown.
    int16_t NumTracesVisible() const;
    // Every trace and trace label goes; a pending baseline animation is dropped.
    void DeleteTraces();
    // Every cursor, band and user label goes, and their numbering restarts.
    void DeleteObjects();
    // Computes nothing: the four results are 0 for any arguments.
    void GetTraceMinMax(int16_t Index, int32_t SampleStart, int32_t SampleStop, double& ValueMin,
                        double& ValueMax, int32_t& IndexMin, int32_t& IndexMax) const;

    // Members of one trace or of its label. An index that names none raises "invalid trace
    // index" under the member's name. None of them redraws: a change shows at the next
    // recomposition or through the animations of the tick.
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
    // Ticks done and ticks in all of the baseline animation; 0 in all when none is pending.
    int32_t animStep() const;
    int32_t animSteps() const;

    // Cursors and bands, numbered 0, 1, 2, ... per kind since the kind was last deleted. A new
    // one is hidden; the orientation is stored unchecked.
    int16_t AddCursorSimple(int16_t Orientation);
    int16_t AddCursorSymmetric(int16_t Orientation);
    int16_t AddBand(int16_t Orientation);
    // Each does nothing when there is none of its kind.
    void DeleteSimpleCursors();
    void DeleteSymmetricCursors();
    void DeleteBands();
    int16_t NumSimpleCursors() const;
    int16_t NumSymmetricCursors() const;
    int16_t NumBands() const;
    void HideAllObjects();
    void ShowAllObjects();
    void HideAllCursorSimple();
    void ShowAllCursorSimple();
    void HideAllCursorSymmetric();
    void ShowAllCursorSymmetric();
    void ShowAllBand();
    void HideAllBand();

    // The trace rectangle of the last layout; right and bottom lie just outside it.
    int32_t TraceRectLeft() const;
    int32_t TraceRectTop() const;
    int32_t TraceRectWidth() const;
    int32_t TraceRectHeight() const;
    int32_t TraceRectRight() const;
    int32_t TraceRectBottom() const;

    // Members of one cursor or band, found by its number. A number that names none raises
    // "invalid index", a value out of its inclusive range "invalid value" (NaN included); both
    // under the member's name and before anything changes. A put redraws the object, except
    // those of Movable and Sizable and the limit puts that leave the object where it is.
    float CursorSimpleOffset(int16_t Index) const;
    void setCursorSimpleOffset(int16_t Index, float value);
    int16_t CursorSimpleOrientation(int16_t Index) const;
    float CursorSimpleOffsetMin(int16_t Index) const;
    void setCursorSimpleOffsetMin(int16_t Index, float value);
    float CursorSimpleOffsetMax(int16_t Index) const;
    void setCursorSimpleOffsetMax(int16_t Index, float value);
    // Stored untranslated and drawn with its low three bytes as RGB; read translated.
    uint32_t CursorSimpleColor(int16_t Index) const;
    void setCursorSimpleColor(int16_t Index, uint32_t value);
    float CursorSimpleOpacity(int16_t Index) const;
    void setCursorSimpleOpacity(int16_t Index, float value);
    bool CursorSimpleVisible(int16_t Index) const;
    void setCursorSimpleVisible(int16_t Index, bool value);
    bool CursorSimpleMovable(int16_t Index) const;
    void setCursorSimpleMovable(int16_t Index, bool value);

    float CursorSymmetricOffset(int16_t Index) const;
    void setCursorSymmetricOffset(int16_t Index, float value);
    float CursorSymmetricDelta(int16_t Index) const;
    void setCursorSymmetricDelta(int16_t Index, float value);
    int16_t CursorSymmetricOrientation(int16_t Index) const;
    float CursorSymmetricDeltaMin(int16_t Index) const;
    void setCursorSymmetricDeltaMin(int16_t Index, float value);
    float CursorSymmetricDeltaMax(int16_t Index) const;
    void setCursorSymmetricDeltaMax(int16_t Index, float value);
    // Stored translated.
    uint32_t CursorSymmetricColor(int16_t Index) const;
    void setCursorSymmetricColor(int16_t Index, uint32_t value);
    float CursorSymmetricOpacity(int16_t Index) const;
    void setCursorSymmetricOpacity(int16_t Index, float value);
    bool CursorSymmetricVisible(int16_t Index) const;
    void setCursorSymmetricVisible(int16_t Index, bool value);
    bool CursorSymmetricMovable(int16_t Index) const;
    void setCursorSymmetricMovable(int16_t Index, bool value);

    // The band must end no later than OffsetMax, the sum taken in float.
    float BandOffset(int16_t Index) const;
    void setBandOffset(int16_t Index, float value);
    // Bounded by OffsetMax alone, so a band may reach past it.
    float BandSize(int16_t Index) const;
    void setBandSize(int16_t Index, float value);
    bool BandSizable(int16_t Index) const;
    void setBandSizable(int16_t Index, bool value);
    bool BandVisible(int16_t Index) const;
    void setBandVisible(int16_t Index, bool value);
    int16_t BandOrientation(int16_t Index) const;
    // Stored untranslated and drawn with its low three bytes as RGB; read translated.
    uint32_t BandColor(int16_t Index) const;
    void setBandColor(int16_t Index, uint32_t value);
    // Neither limit moves the band; the next drag brings it inside.
    float BandOffsetMin(int16_t Index) const;
    void setBandOffsetMin(int16_t Index, float value);
    float BandOffsetMax(int16_t Index) const;
    void setBandOffsetMax(int16_t Index, float value);
    bool BandMovable(int16_t Index) const;
    void setBandMovable(int16_t Index, bool value);
    float BandOpacity(int16_t Index) const;
    void setBandOpacity(int16_t Index, float value);

    // User labels, numbered 0, 1, 2, ... since the last deletion. A new label is hidden.
    int16_t AddLabel(const QString& Text);
    // Removes the user labels only; cursors and bands keep their order and numbers.
    void DeleteLabels();
    int16_t NumLabels() const;
    // Orientation and alignment of trace label index, or of all of them for any other index.
    void placeTraceLabels(int32_t index);
    // Anchors trace label i on its trace's baseline, kTraceLabelInset inside the control.
    void placeTraceLabelAtBaseline(size_t i);

    // Members of one user label, found by its number. A number that names no label raises
    // "invalid index" under the member's name. Every successful put recomposes the label,
    // except those of LabelVisible and the fade times, which leave it to the tick.
    QString LabelText(int16_t Index) const;
    void setLabelText(int16_t Index, const QString& value);
    bool LabelVisible(int16_t Index) const;
    void setLabelVisible(int16_t Index, bool value);
    // Hidden at once and recomposed, without the fade, which waits while traces animate.
    void hideLabelNow(int16_t Index);
    uint32_t LabelColor(int16_t Index) const;
    void setLabelColor(int16_t Index, uint32_t value);
    // Stored as put; the blend clamps it to 0..1.
    float LabelOpacity(int16_t Index) const;
    void setLabelOpacity(int16_t Index, float value);
    bool LabelFontBold(int16_t Index) const;
    void setLabelFontBold(int16_t Index, bool value);
    bool LabelFontItalic(int16_t Index) const;
    void setLabelFontItalic(int16_t Index, bool value);
    bool LabelFontUnderline(int16_t Index) const;
    void setLabelFontUnderline(int16_t Index, bool value);
    // Reads 0 for every existing label.
    int16_t LabelFontSize(int16_t Index) const;
    void setLabelFontSize(int16_t Index, int16_t value);
    // Reads an empty name without looking the label up.
    QString LabelFontName(int16_t Index) const;
    void setLabelFontName(int16_t Index, const QString& value);
    int16_t LabelTextOrientation(int16_t Index) const;
    void setLabelTextOrientation(int16_t Index, int16_t value);
    int32_t LabelTextAlignmentHor(int16_t Index) const;
    void setLabelTextAlignmentHor(int16_t Index, int32_t value);
    int32_t LabelTextAlignmentVer(int16_t Index) const;
    void setLabelTextAlignmentVer(int16_t Index, int32_t value);
    // Only TO_AXES anchors on the axes; every other value anchors in pixels.
    int32_t LabelPositionType(int16_t Index) const;
    void setLabelPositionType(int16_t Index, int32_t value);
    int32_t LabelPositionX(int16_t Index) const;
    void setLabelPositionX(int16_t Index, int32_t value);
    int32_t LabelPositionY(int16_t Index) const;
    void setLabelPositionY(int16_t Index, int32_t value);
    float LabelOffsetX(int16_t Index) const;
    void setLabelOffsetX(int16_t Index, float value);
    float LabelOffsetY(int16_t Index) const;
    void setLabelOffsetY(int16_t Index, float value);
    int32_t LabelPixelFromOffsetX(int16_t Index) const;
    void setLabelPixelFromOffsetX(int16_t Index, int32_t value);
    int32_t LabelPixelFromOffsetY(int16_t Index) const;
    void setLabelPixelFromOffsetY(int16_t Index, int32_t value);
    // 0 is transparent; any other value fills the text cells with LabelBackColor.
    int32_t LabelBackStyle(int16_t Index) const;
    void setLabelBackStyle(int16_t Index, int32_t value);
    uint32_t LabelBackColor(int16_t Index) const;
    void setLabelBackColor(int16_t Index, uint32_t value);
    int32_t LabelTimeFadeIn(int16_t Index) const;
    void setLabelTimeFadeIn(int16_t Index, int32_t value);
    int32_t LabelTimeFadeOut(int16_t Index) const;
    void setLabelTimeFadeOut(int16_t Index, int32_t value);
    // Hands the clipboard a copy of the front buffer; a failure only beeps.
    void SnapshotToClipboard();

    bool isModified() const;
    void setModifiedFlag(bool modified = true);
    const ErrorManager& errors() const;

    // Lifecycle of the window that hosts the control.
    void createWindow();
    void destroyWindow();
    const QTimer& tickTimer() const;
    void tick();
    // Something began to animate: the tick runs again until everything has settled.
    void wakeAnimations();

    // Persistence: a load stores straight into the members, checks nothing and notifies nothing.
    void saveProperties(PropertyBag& bag) const;
    void loadProperties(const PropertyBag& bag);
    // The persistence version of the last load (that of this control when nothing was loaded).
    uint32_t loadedVersion() const;
    // The control's size, or before it has one the extent of the last load.
    QSize extent() const;

    // Buffers and painting. The buffers are addressed in the coordinates of controlRect.
    // A change of size rebuilds the buffers and recomposes; then the invalid rectangle is
    // copied from the front buffer to dc.
    void onDraw(const QRect& bounds, QPainter* dc = nullptr, const QRect& invalid = QRect());
    int bufferRecreations() const;
    const QImage& backgroundBuffer() const;
    QImage& backgroundBuffer();
    const QImage& traceBuffer() const;
    QImage& traceBuffer();
    const QImage& frontBuffer() const;
    QImage& frontBuffer();
    QRect controlRect() const;
    QRect traceRect() const;
    void setTraceRect(const QRect& rect);
    void layoutTraces();
    void recompose(bool withLayout);
    void paintDirty();
    // The regions the last recomposition or slot changed.
    const std::array<QRect, 2>& dirtyRects() const;
    // The bar of background (or of EmptyBarColor) ahead of the newest sample, from pos along
    // the time axis, at least kMinEmptyBarWidth wide and cut at limit. Returns the bar.
    QRect drawEmptyBar(int32_t pos, int32_t width, int32_t limit);
    const Background& background() const;
    // The one way a region reaches the window: an invalidation, or a dirty rectangle to copy.
    void invalidateRect(const QRect& rect);

    // Axes of the trace rectangle: offsets 0..1 to pixels and back.
    void setAxes();
    double timeOrigin() const;
    double timeScale() const;
    double ampOrigin() const;
    double ampScale() const;
    double offsetToPixelX(double offset) const;
    double offsetToPixelY(double offset) const;
    double pixelToOffsetX(double pixel) const;
    double pixelToOffsetY(double pixel) const;
    // (X-axis pixel, Y-axis pixel) and back.
    QPointF offsetToPixel(double offsetX, double offsetY) const;
    QPointF pixelToOffset(double pixelX, double pixelY) const;

    // Objects. Traces and trace labels share indices; overlays are in creation order.
    const TraceList& traces() const;
    const LabelList& traceLabels() const;
    const ObjectList& objects() const;
    const std::vector<::plotter::CursorMarker>& cursorMarkers() const;
    // Creates a hidden cursor or band of the given kind (CursorSimple, CursorSymmetric or Band;
    // -1 and nothing made for any other kind) with the orientation stored unchecked, and
    // appends it. Returns its index, the kind's count before it. Throws std::bad_alloc when it
    // cannot be made.
    int16_t addOverlay(ObjectKind kind, int32_t orientation);
    // Overlays of the kind made since the kind was last removed.
    int32_t overlayCount(ObjectKind kind) const;
    // Creates trace n with a ring for samplesForPage samples and its trace label, lays it out
    // and appends both. False when the ring, the slots or the label cannot be allocated; the
    // traces and their labels are then unchanged.
    bool appendTrace(int32_t samplesForPage);
    bool appendTrace(std::shared_ptr<Trace> trace, int32_t samplesForPage);
    void appendObject(std::shared_ptr<GraphicObject> object);
    // The one removal path of overlays: destroys every overlay of the given kinds, restarts
    // their numbering and ends a drag of any of them without its End event.
    void removeOverlays(std::initializer_list<ObjectKind> kinds);
    // Detached first, destroyed after: a destructor never sees a half-emptied list.
    template <typename List>
    void deleteAll(List& list) {
        List removed;
        removed.swap(list);
        removed.clear();
    }

    std::shared_ptr<GraphicObject> hitTestAll(int32_t x, int32_t y) const;
    std::shared_ptr<GraphicObject> findCursorSimple(int16_t index) const;
    std::shared_ptr<GraphicObject> findCursorSymmetric(int16_t index) const;
    std::shared_ptr<GraphicObject> findBand(int16_t index) const;
    std::shared_ptr<GraphicObject> findLabel(int16_t index) const;

    void recomposeObject(std::shared_ptr<GraphicObject> object);
    void moveObject(std::shared_ptr<GraphicObject> object, int32_t x, int32_t y);
    void resizeObject(std::shared_ptr<GraphicObject> object, int32_t x, int32_t y);
    void reblendOverlays(const std::shared_ptr<GraphicObject>& changed);

    // Cursor markers: positions on the time axis that fire CursorMarker as the sweep passes.
    // -1 for an offset already marked (compared exactly), else the new number of markers.
    int16_t AddCursorMarker(float offset);
    // Keeps the position of the last marker fired, so that the sweep goes on from there.
    int16_t RemoveCursorMarkers();
    float lastMarkerOffset() const;

    // Mouse input in client pixels: hover, then drags of movable and sizable overlays.
    void mouseMove(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers);
    void leftButtonDown(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers);
    void leftButtonUp(int32_t x, int32_t y);
    const std::shared_ptr<GraphicObject>& movingObject() const;
    const std::shared_ptr<GraphicObject>& sizingObject() const;

    Qt::CursorShape cursorShape() const;
    void setCursorShape(Qt::CursorShape shape);

    // Emission points: each fires the typed signal and eventFired with the event's DISPID.
    void fireMouseOverTraceArea(float OffsetX, float OffsetY);
    void fireMouseOverCursorSimple(int16_t Index, int32_t xPos, int32_t yPos);
    void fireEndMovingCursorSimple(int16_t Index);
    void fireStartMovingCursorSimple(int16_t Index, int32_t xPos, int32_t yPos);
    void fireMouseOverCursorSymmetric(int16_t Index, int32_t xPos, int32_t yPos);
    void fireMouseOverBand(int16_t Index, int32_t xPos, int32_t yPos);
    void fireMouseOverLabel(int16_t Index, int32_t xPos, int32_t yPos);
    void fireStartMovingCursorSymmetric(int16_t Index, int32_t xPos, int32_t yPos);
    void fireStartMovingBand(int16_t Index, int32_t xPos, int32_t yPos);
    void fireStartMovingLabel(int16_t Index, int32_t xPos, int32_t yPos);
    void fireEndMovingCursorSymmetric(int16_t Index);
    void fireEndMovingBand(int16_t Index);
    void fireEndMovingLabel(int16_t Index);
    void fireStartSizingBand(int16_t Index, int32_t xPos, int32_t yPos);
    void fireEndSizingBand(int16_t Index);
    void fireMouseOverTraceLabel(int16_t Index, int32_t xPos, int32_t yPos);
    void fireMouseDownOnTraceLabel(int16_t Index, int16_t Shift, int32_t xPos, int32_t yPos);
    void fireMouseOverTrace(int16_t Index, int32_t xPos, int32_t yPos);
    void fireMouseEnterTrace(int16_t Index, int32_t xPos, int32_t yPos);
    void fireMouseLeaveTrace(int16_t Index, int32_t xPos, int32_t yPos);
    void fireMouseHover(int16_t Index, int32_t xPos, int32_t yPos);
    void fireCursorMarker(int16_t Index, float offset);
    void fireStartMovingTraces();
    void fireEndMovingTraces();

    // The parts, for one another.
    TraceSet& traceSet();
    OverlaySet& overlaySet();
    PictureComposer& picture();
    ControlAnimator& animator();
    MouseInteraction& mouse();

signals:
    void MouseOverTraceArea(float OffsetX, float OffsetY);
    void MouseOverCursorSimple(int16_t Index, int32_t xPos, int32_t yPos);
    void EndMovingCursorSimple(int16_t Index);
    void StartMovingCursorSimple(int16_t Index, int32_t xPos, int32_t yPos);
    void MouseOverCursorSymmetric(int16_t Index, int32_t xPos, int32_t yPos);
    void MouseOverBand(int16_t Index, int32_t xPos, int32_t yPos);
    void MouseOverLabel(int16_t Index, int32_t xPos, int32_t yPos);
    void StartMovingCursorSymmetric(int16_t Index, int32_t xPos, int32_t yPos);
    void StartMovingBand(int16_t Index, int32_t xPos, int32_t yPos);
    void StartMovingLabel(int16_t Index, int32_t xPos, int32_t yPos);
    void EndMovingCursorSymmetric(int16_t Index);
    void EndMovingBand(int16_t Index);
    void EndMovingLabel(int16_t Index);
    void StartSizingBand(int16_t Index, int32_t xPos, int32_t yPos);
    void EndSizingBand(int16_t Index);
    void MouseOverTraceLabel(int16_t Index, int32_t xPos, int32_t yPos);
    void MouseDownOnTraceLabel(int16_t Index, int16_t Shift, int32_t xPos, int32_t yPos);
    void MouseOverTrace(int16_t Index, int32_t xPos, int32_t yPos);
    void MouseEnterTrace(int16_t Index, int32_t xPos, int32_t yPos);
    void MouseLeaveTrace(int16_t Index, int32_t xPos, int32_t yPos);
    void MouseHover(int16_t Index, int32_t xPos, int32_t yPos);
    void CursorMarker(int16_t Index, float offset);
    void StartMovingTraces();
    void EndMovingTraces();

    // Every event again, for late-bound hosts.
    void eventFired(int32_t dispid, const QVariantList& args);
    void invalidated(const QRect& rect);
    void cursorShapeChanged(Qt::CursorShape shape);

protected:
    // A new trace and the label of a new trace; each throws std::bad_alloc when it cannot be
    // made.
    virtual std::shared_ptr<Trace> createTrace(int16_t index);
    virtual std::shared_ptr<TraceLabel> createTraceLabel(int16_t index);
    // Called by a sweep with the pixel on the time axis where the strip it drew begins.
    virtual void checkCursorMarkers(int32_t pixel);

private:
    // The parts that reach the hooks above.
    friend class TraceSet;
    friend class SlotInput;

    template <typename... Params, typename... Args>
    void fire(int32_t dispid, void (PlotterCore::*signal)(Params...), Args... args);

    ErrorManager errors_{QStringLiteral("Plotter")};
    std::recursive_mutex lock_;
    ControlProperties properties_;
    ControlTimings timings_;
    bool modified_ = false;
    std::unique_ptr<QMessageBox> aboutBox_;

    TraceSet traceSet_;
    TraceProperties traceProperties_;
    OverlaySet overlaySet_;
    CursorBandProperties cursorBandProperties_;
    LabelProperties labelProperties_;
    PictureComposer picture_;
    ControlAnimator animator_;
    MouseInteraction mouse_;
    SlotInput slotInput_;
};

}  // namespace plotter
