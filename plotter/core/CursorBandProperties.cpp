/*
 * Gives access by index to the settings of the simple cursors, symmetric cursors and bands kept in
 * the core's overlay set. A call first looks up its overlay by kind and index, under the member
 * name that an error report will carry. A put with a limited range then checks the value against
 * the overlay's present limits before storing it, and one that alters the drawing ends by
 * recomposing just that overlay. Nothing is cached here: the overlays own the values, so each call
 * looks its overlay up again.
 */
#include "plotter/core/CursorBandProperties.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/cursors/Band.h"
#include "plotter/objects/cursors/CursorSimple.h"
#include "plotter/objects/cursors/CursorSymmetric.h"
#include "platform/OleColor.h"

#include <limits>

namespace plotter {

// The core is held by reference and must outlive this object.
CursorBandProperties::CursorBandProperties(PlotterCore& core) : core_(core) {}

template <typename Object>
std::shared_ptr<Object> CursorBandProperties::overlayFor(ObjectKind kind, const QString& member,
                                                         int16_t index) const {
    // The cast is unchecked, so Object has to fit the kind: Cursor for CursorSimple, and the class
    // of the same name for CursorSymmetric and Band. A null result of the search stays null
    // through the cast.
    std::shared_ptr<Object> object =
        std::static_pointer_cast<Object>(core_.overlaySet().findOverlay(kind, index));
    // The callers use the result without a null test, so they depend on this report not returning
    // to them, as it would not when it throws.
    if (!object) {
        core_.errors().propertyError(member, QStringLiteral("invalid index"));
    }
    return object;
}

// Written as an acceptance so that NaN, which passes every refusal, is refused too.
void CursorBandProperties::requireValue(const QString& member, bool accepted) const {
    // Has to be called before the value is stored, so that a refused one is reported while the
    // overlay still holds its old setting.
    if (!accepted) {
        core_.errors().propertyError(member, QStringLiteral("invalid value"));
    }
}

namespace {

// Both ends belong to the range, so low equal to high leaves exactly one accepted value. A
// comparison with NaN is false, which makes the whole result false.
bool within(float value, float low, float high) { return low <= value && value <= high; }

}  // namespace

float CursorBandProperties::CursorSimpleOffset(int16_t Index) const {
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOffset"), Index)
        ->getOffset();
}
void CursorBandProperties::setCursorSimpleOffset(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSimpleOffset");
    const auto cursor = overlayFor<Cursor>(ObjectKind::CursorSimple, member, Index);
    // The limits are read from the cursor at the time of the put. With limits of 0.2 and 0.8, a
    // value of 0.8 is accepted and 0.9 is reported.
    requireValue(member, within(value, cursor->getOffsetMin(), cursor->getOffsetMax()));
    cursor->setOffset(value);
    core_.recomposeObject(cursor);
}

// The orientation is narrowed to the 16-bit type that the property hands out.
int16_t CursorBandProperties::CursorSimpleOrientation(int16_t Index) const {
    return static_cast<int16_t>(overlayFor<Cursor>(ObjectKind::CursorSimple,
                                                   QStringLiteral("CursorSimpleOrientation"), Index)
                                    ->getOrientation());
}

float CursorBandProperties::CursorSimpleOffsetMin(int16_t Index) const {
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOffsetMin"),
                              Index)
        ->getOffsetMin();
}
void CursorBandProperties::setCursorSimpleOffsetMin(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSimpleOffsetMin");
    const auto cursor = overlayFor<Cursor>(ObjectKind::CursorSimple, member, Index);
    // The new minimum may lie from 0 up to the present maximum, which keeps the two limits in
    // order. To move both limits above the old maximum, the maximum must be raised first.
    requireValue(member, within(value, 0.0f, cursor->getOffsetMax()));
    cursor->setOffsetMin(value);
    // An offset left below the new minimum is pulled up to it: with an offset of 0.3, a minimum of
    // 0.4 moves the cursor to 0.4. An offset of 0.5 stays, and as the line has not moved, nothing
    // is recomposed.
    if (cursor->getOffset() < value) {
        cursor->setOffset(value);
        core_.recomposeObject(cursor);
    }
}

float CursorBandProperties::CursorSimpleOffsetMax(int16_t Index) const {
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOffsetMax"),
                              Index)
        ->getOffsetMax();
}
void CursorBandProperties::setCursorSimpleOffsetMax(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSimpleOffsetMax");
    const auto cursor = overlayFor<Cursor>(ObjectKind::CursorSimple, member, Index);
    // The mirror of the minimum: from the present minimum up to 1. Together the two setters keep 0
    // <= minimum <= maximum <= 1 for the values they accept.
    requireValue(member, within(value, cursor->getOffsetMin(), 1.0f));
    cursor->setOffsetMax(value);
    // An offset of 0.9 under a new maximum of 0.8 is brought down to 0.8 and the cursor is
    // recomposed; one already inside the range needs neither.
    if (cursor->getOffset() > value) {
        cursor->setOffset(value);
        core_.recomposeObject(cursor);
    }
}

uint32_t CursorBandProperties::CursorSimpleColor(int16_t Index) const {
    // Converted on the way out, because setCursorSimpleColor() passes the caller's value on to the
    // cursor unconverted.
    return platform::OleColor::toColorRef(
        overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleColor"), Index)
            ->getColor());
}
void CursorBandProperties::setCursorSimpleColor(int16_t Index, uint32_t value) {
    const auto cursor =
        overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleColor"), Index);
    cursor->setColor(value);
    core_.recomposeObject(cursor);
}

float CursorBandProperties::CursorSimpleOpacity(int16_t Index) const {
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOpacity"),
                              Index)
        ->getOpacity();
}
void CursorBandProperties::setCursorSimpleOpacity(int16_t Index, float value) {
    const auto cursor =
        overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleOpacity"), Index);
    // No range is tested here; the cursor receives the value as given.
    cursor->setOpacity(value);
    core_.recomposeObject(cursor);
}

bool CursorBandProperties::CursorSimpleVisible(int16_t Index) const {
    // Asks whether the cursor is shown or on its way to being shown, so it can read true before a
    // fade has ended.
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleVisible"),
                              Index)
        ->isShownOrShowing();
}
void CursorBandProperties::setCursorSimpleVisible(int16_t Index, bool value) {
    // The overlay set carries out the change, so there is no recompose in this method. The lookup
    // is evaluated as an argument, before the call, and so a bad index is reported before the set
    // is asked for anything.
    core_.overlaySet().showOrHideOverlay(
        overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleVisible"), Index),
        value);
}

bool CursorBandProperties::CursorSimpleMovable(int16_t Index) const {
    return overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleMovable"),
                              Index)
        ->isMovable();
}
void CursorBandProperties::setCursorSimpleMovable(int16_t Index, bool value) {
    // Whether the cursor may be moved does not alter how it is drawn, so no recompose follows.
    overlayFor<Cursor>(ObjectKind::CursorSimple, QStringLiteral("CursorSimpleMovable"), Index)
        ->setMovable(value);
}

float CursorBandProperties::CursorSymmetricOffset(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricOffset"), Index)
        ->getOffset();
}
void CursorBandProperties::setCursorSymmetricOffset(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSymmetricOffset");
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric, member, Index);
    // The offset is tested against its own limits alone; the delta has a separate pair of limits
    // and plays no part here.
    requireValue(member, within(value, cursor->getOffsetMin(), cursor->getOffsetMax()));
    cursor->setOffset(value);
    core_.recomposeObject(cursor);
}

float CursorBandProperties::CursorSymmetricDelta(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricDelta"), Index)
        ->getDelta();
}
void CursorBandProperties::setCursorSymmetricDelta(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSymmetricDelta");
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric, member, Index);
    // The delta is held to its own minimum and maximum, which the two setters below can change.
    requireValue(member, within(value, cursor->getDeltaMin(), cursor->getDeltaMax()));
    cursor->setDelta(value);
    core_.recomposeObject(cursor);
}

int16_t CursorBandProperties::CursorSymmetricOrientation(int16_t Index) const {
    return static_cast<int16_t>(
        overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                    QStringLiteral("CursorSymmetricOrientation"), Index)
            ->getOrientation());
}

float CursorBandProperties::CursorSymmetricDeltaMin(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricDeltaMin"), Index)
        ->getDeltaMin();
}
void CursorBandProperties::setCursorSymmetricDeltaMin(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSymmetricDeltaMin");
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric, member, Index);
    // A minimum of 0 is the lowest accepted, and it may rise no further than the present maximum.
    requireValue(member, within(value, 0.0f, cursor->getDeltaMax()));
    cursor->setDeltaMin(value);
    // A delta of 0.1 under a new minimum of 0.15 grows to 0.15 and the cursor is recomposed; a
    // delta of 0.2 is left alone.
    if (cursor->getDelta() < value) {
        cursor->setDelta(value);
        core_.recomposeObject(cursor);
    }
}

float CursorBandProperties::CursorSymmetricDeltaMax(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricDeltaMax"), Index)
        ->getDeltaMax();
}
void CursorBandProperties::setCursorSymmetricDeltaMax(int16_t Index, float value) {
    const QString member = QStringLiteral("CursorSymmetricDeltaMax");
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric, member, Index);
    // Unlike the offset, the delta has no upper limit of 1. The largest finite float as the bound
    // accepts 2.5, for example, but still refuses infinity and NaN.
    requireValue(member, within(value, cursor->getDeltaMin(), std::numeric_limits<float>::max()));
    cursor->setDeltaMax(value);
    // The delta shrinks with its maximum: 0.3 under a new maximum of 0.2 becomes 0.2.
    if (cursor->getDelta() > value) {
        cursor->setDelta(value);
        core_.recomposeObject(cursor);
    }
}

uint32_t CursorBandProperties::CursorSymmetricColor(int16_t Index) const {
    return platform::OleColor::toColorRef(
        overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                    QStringLiteral("CursorSymmetricColor"), Index)
            ->getColor());
}
void CursorBandProperties::setCursorSymmetricColor(int16_t Index, uint32_t value) {
    const auto cursor = overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                                    QStringLiteral("CursorSymmetricColor"), Index);
    // Converted before it is stored, whereas setCursorSimpleColor() and setBandColor() pass the
    // value on as given.
    cursor->setColor(platform::OleColor::toColorRef(value));
    core_.recomposeObject(cursor);
}

float CursorBandProperties::CursorSymmetricOpacity(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricOpacity"), Index)
        ->getOpacity();
}
void CursorBandProperties::setCursorSymmetricOpacity(int16_t Index, float value) {
    const auto cursor = overlayFor<CursorSymmetric>(
        ObjectKind::CursorSymmetric, QStringLiteral("CursorSymmetricOpacity"), Index);
    // As with the simple cursor, the value goes on without a range test, and the cursor is
    // recomposed after each put.
    cursor->setOpacity(value);
    core_.recomposeObject(cursor);
}

bool CursorBandProperties::CursorSymmetricVisible(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricVisible"), Index)
        ->isShownOrShowing();
}
void CursorBandProperties::setCursorSymmetricVisible(int16_t Index, bool value) {
    // Goes through the overlay set, as for the simple cursor, and leaves the drawing to it.
    core_.overlaySet().showOrHideOverlay(
        overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                    QStringLiteral("CursorSymmetricVisible"), Index),
        value);
}

bool CursorBandProperties::CursorSymmetricMovable(int16_t Index) const {
    return overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                       QStringLiteral("CursorSymmetricMovable"), Index)
        ->isMovable();
}
void CursorBandProperties::setCursorSymmetricMovable(int16_t Index, bool value) {
    overlayFor<CursorSymmetric>(ObjectKind::CursorSymmetric,
                                QStringLiteral("CursorSymmetricMovable"), Index)
        ->setMovable(value);
}

float CursorBandProperties::BandOffset(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOffset"), Index)->getOffset();
}
void CursorBandProperties::setBandOffset(int16_t Index, float value) {
    const QString member = QStringLiteral("BandOffset");
    const auto band = overlayFor<Band>(ObjectKind::Band, member, Index);
    // The offset is where the band begins, so its far end has to fit as well. With limits of 0.1
    // and 0.8 and a size of 0.2, an offset of 0.5 ends at 0.7 and is accepted, while 0.7 ends at
    // 0.9 and is reported. A NaN offset fails both comparisons.
    const float end = value + band->getSize();
    requireValue(member, band->getOffsetMin() <= value && end <= band->getOffsetMax());
    band->setOffset(value);
    core_.recomposeObject(band);
}

float CursorBandProperties::BandSize(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandSize"), Index)->getSize();
}
void CursorBandProperties::setBandSize(int16_t Index, float value) {
    const QString member = QStringLiteral("BandSize");
    const auto band = overlayFor<Band>(ObjectKind::Band, member, Index);
    // The lower bound is supplied by the band itself, and is cast to float to match the type that
    // within() compares.
    requireValue(member,
                 within(value, static_cast<float>(band->minimumSize()), band->getOffsetMax()));
    band->setSize(value);
    core_.recomposeObject(band);
}

bool CursorBandProperties::BandSizable(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandSizable"), Index)->isSizable();
}
void CursorBandProperties::setBandSizable(int16_t Index, bool value) {
    // Sets only whether the band can be resized; its present size and its picture stay as they
    // are, so nothing is recomposed.
    overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandSizable"), Index)->setSizable(value);
}

bool CursorBandProperties::BandVisible(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandVisible"), Index)
        ->isShownOrShowing();
}
void CursorBandProperties::setBandVisible(int16_t Index, bool value) {
    // The band is looked up first, so that a bad index is reported under BandVisible before the
    // overlay set is called.
    core_.overlaySet().showOrHideOverlay(
        overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandVisible"), Index), value);
}

int16_t CursorBandProperties::BandOrientation(int16_t Index) const {
    return static_cast<int16_t>(
        overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOrientation"), Index)
            ->getOrientation());
}

uint32_t CursorBandProperties::BandColor(int16_t Index) const {
    // Converted here because the band was handed the colour as the caller gave it.
    return platform::OleColor::toColorRef(
        overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandColor"), Index)->getColor());
}
void CursorBandProperties::setBandColor(int16_t Index, uint32_t value) {
    const auto band = overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandColor"), Index);
    band->setColor(value);
    core_.recomposeObject(band);
}

float CursorBandProperties::BandOffsetMin(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOffsetMin"), Index)
        ->getOffsetMin();
}
void CursorBandProperties::setBandOffsetMin(int16_t Index, float value) {
    const QString member = QStringLiteral("BandOffsetMin");
    const auto band = overlayFor<Band>(ObjectKind::Band, member, Index);
    // The new minimum must lie between 0 and the present maximum, so an accepted value cannot
    // cross the other limit.
    requireValue(member, within(value, 0.0f, band->getOffsetMax()));
    band->setOffsetMin(value);
    // A band is recomposed after every accepted change of a limit, where a cursor is recomposed
    // only if its offset had to follow.
    core_.recomposeObject(band);
}

float CursorBandProperties::BandOffsetMax(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOffsetMax"), Index)
        ->getOffsetMax();
}
void CursorBandProperties::setBandOffsetMax(int16_t Index, float value) {
    const QString member = QStringLiteral("BandOffsetMax");
    const auto band = overlayFor<Band>(ObjectKind::Band, member, Index);
    // The maximum runs from the present minimum up to 1. When both limits are to drop below the
    // old minimum, the minimum has to be lowered first.
    requireValue(member, within(value, band->getOffsetMin(), 1.0f));
    band->setOffsetMax(value);
    core_.recomposeObject(band);
}

bool CursorBandProperties::BandMovable(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandMovable"), Index)->isMovable();
}
void CursorBandProperties::setBandMovable(int16_t Index, bool value) {
    // Like BandSizable, this changes what may be done with the band and not its look, so no
    // recompose follows.
    overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandMovable"), Index)->setMovable(value);
}

float CursorBandProperties::BandOpacity(int16_t Index) const {
    return overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOpacity"), Index)->getOpacity();
}
void CursorBandProperties::setBandOpacity(int16_t Index, float value) {
    const auto band = overlayFor<Band>(ObjectKind::Band, QStringLiteral("BandOpacity"), Index);
    // Handed on without a range test, then recomposed so that the new opacity shows at once, not
    // at the next tick.
    band->setOpacity(value);
    core_.recomposeObject(band);
}

}  // namespace plotter
