#include "plotter/objects/labels/Label.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/raster/RasterOps.h"
#include "platform/OleColor.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace plotter {

namespace {

// The first, second or third choice by an alignment value; unknown values take the first.
int32_t byAlignment(int32_t align, int32_t first, int32_t second, int32_t third) {
    switch (align) {
    case 1:
        return second;
    case 2:
        return third;
    default:
        return first;
    }
}

// Anchor coordinate plus its pixel displacement, truncated and kept to the pixel range.
int32_t anchorPixel(double position, int32_t displacement) {
    return raster::clampPixel(std::trunc(position) + displacement);
}

// A coordinate as read back: truncated towards zero, within 32 bits.
int32_t truncated(double position) {
    if (std::isnan(position)) {
        return 0;
    }
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(position), kMin, kMax));
}

// Fades use the opacity as every blend does: within 0..1.
double clampedOpacity(float opacity) {
    return std::isnan(opacity) ? 0.0 : std::clamp(double{opacity}, 0.0, 1.0);
}

constexpr int32_t kEscapementCW = -900;
constexpr int32_t kEscapementCCW = 900;

}  // namespace

Label::Label(PlotterCore* owner, QImage* target, int32_t number, int32_t index)
    : GraphicObject(owner, target, number, index),
      backColor_(owner != nullptr ? platform::OleColor::toColorRef(owner->BackColor()) : 0) {
    buildFont();
}

ObjectKind Label::kind() const { return ObjectKind::Label; }

const QString& Label::getText() const { return text_; }

void Label::setText(const QString& text) {
    text_ = text;
    lines_ = splitLines(text);
    measure();
}

const LogFont& Label::getLogFont() const { return logFont_; }

// A description from elsewhere always counts as a change: the font is rebuilt.
void Label::setFont(const LogFont& logFont) {
    logFont_.faceName = logFont.faceName;
    logFont_.height = logFont.height;
    logFont_.weight = logFont.weight;
    logFont_.italic = logFont.italic;
    logFont_.underline = logFont.underline;
    logFont_.strikeOut = logFont.strikeOut;
    logFont_.orientation = logFont.orientation;
    buildFont();
    measure();
}

void Label::setFaceName(const QString& faceName) {
    if (faceName == logFont_.faceName) {
        return;
    }
    logFont_.faceName = faceName;
    buildFont();
    measure();
}

const QFont& Label::font() const { return font_; }

int32_t Label::getFontSize() const { return LogFont::pointsOfHeight(logFont_.height); }

void Label::setFontSize(int32_t points) {
    const int32_t height = LogFont::heightOfPoints(points);
    if (height == logFont_.height) {
        return;
    }
    logFont_.height = height;
    buildFont();
    measure();
}

bool Label::getBold() const { return logFont_.weight == LogFont::kBoldWeight; }

void Label::setBold(bool bold) {
    const int32_t weight = bold ? LogFont::kBoldWeight : LogFont::kNormalWeight;
    if (weight == logFont_.weight) {
        return;
    }
    logFont_.weight = weight;
    buildFont();
    measure();
}

bool Label::getItalic() const { return logFont_.italic; }

void Label::setItalic(bool italic) {
    if (italic == logFont_.italic) {
        return;
    }
    logFont_.italic = italic;
    buildFont();
    measure();
}

bool Label::getUnderline() const { return logFont_.underline; }

void Label::setUnderline(bool underline) {
    if (underline == logFont_.underline) {
        return;
    }
    logFont_.underline = underline;
    buildFont();
    measure();
}

int32_t Label::getTextOrientation() const { return textOrientation_; }

void Label::setTextOrientation(int32_t orientation) {
    if (orientation == textOrientation_) {
        return;
    }
    textOrientation_ = orientation;
    switch (orientation) {
    case PlotterEnums::TEXT_ROTATE_90CW:
        logFont_.escapement = kEscapementCW;
        break;
    case PlotterEnums::TEXT_ROTATE_90CCW:
        logFont_.escapement = kEscapementCCW;
        break;
    default:
        logFont_.escapement = 0;
        break;
    }
    buildFont();
    measure();
}

int32_t Label::getAlignHor() const { return alignHor_; }
void Label::setAlignHor(int32_t align) { alignHor_ = align; }
int32_t Label::getAlignVer() const { return alignVer_; }
void Label::setAlignVer(int32_t align) { alignVer_ = align; }
int32_t Label::getPositionType() const { return positionType_; }
void Label::setPositionType(int32_t type) { positionType_ = type; }

int32_t Label::getPositionX() const { return truncated(positionX_); }
int32_t Label::getPositionY() const { return truncated(positionY_); }

void Label::setPositionX(int32_t x) {
    positionX_ = x;
    positionType_ = PlotterEnums::TO_CONTROL_RECT;
}

void Label::setPositionY(int32_t y) {
    positionY_ = y;
    positionType_ = PlotterEnums::TO_CONTROL_RECT;
}

void Label::setPosition(int32_t x, int32_t y) {
    positionX_ = x;
    positionY_ = y;
    positionType_ = PlotterEnums::TO_CONTROL_RECT;
}

float Label::getOffsetX() const { return static_cast<float>(offsetX_); }
float Label::getOffsetY() const { return static_cast<float>(offsetY_); }

void Label::setOffsetX(float offset) {
    offsetX_ = offset;
    positionType_ = PlotterEnums::TO_AXES;
}

void Label::setOffsetY(float offset) {
    offsetY_ = offset;
    positionType_ = PlotterEnums::TO_AXES;
}

int32_t Label::getPixelFromOffsetX() const { return pixelFromOffsetX_; }
void Label::setPixelFromOffsetX(int32_t pixels) { pixelFromOffsetX_ = pixels; }
int32_t Label::getPixelFromOffsetY() const { return pixelFromOffsetY_; }
void Label::setPixelFromOffsetY(int32_t pixels) { pixelFromOffsetY_ = pixels; }
int32_t Label::getBackStyle() const { return backStyle_; }
void Label::setBackStyle(int32_t style) { backStyle_ = style; }
uint32_t Label::getBackColor() const { return backColor_; }
void Label::setBackColor(uint32_t colorRef) { backColor_ = colorRef; }
int32_t Label::getFadeInMs() const { return fadeInMs_; }
void Label::setFadeInMs(int32_t ms) { fadeInMs_ = ms; }
int32_t Label::getFadeOutMs() const { return fadeOutMs_; }
void Label::setFadeOutMs(int32_t ms) { fadeOutMs_ = ms; }
int32_t Label::fadeStep() const { return fadeStep_; }
int32_t Label::fadeSteps() const { return fadeSteps_; }
int32_t Label::textWidth() const { return textWidth_; }
int32_t Label::textHeight() const { return textHeight_; }
QRect Label::bitmapRect() const { return bitmapRect_; }

void Label::buildFont() { font_ = logFont_.toQFont(); }

// Lines are measured as they are drawn: stacked, each one font height tall. Rotated text
// swaps the roles of width and height. An empty text has no extent.
void Label::measure() {
    textWidth_ = 0;
    textHeight_ = 0;
    if (!hasContent()) {
        return;
    }
    const QFontMetrics metrics(font_);
    for (const QString& line : lines_) {
        const int32_t w = metrics.horizontalAdvance(line);
        const int32_t h = metrics.height();
        if (isRotated()) {
            textHeight_ = std::max(textHeight_, w);
            textWidth_ += h;
        } else {
            textWidth_ = std::max(textWidth_, w);
            textHeight_ += h;
        }
    }
}

// Lines end at a line feed; the carriage return before it belongs to no line.
QStringList Label::splitLines(const QString& text) {
    QStringList result = text.split(u'\n');
    for (qsizetype i = 0; i + 1 < result.size(); ++i) {
        if (result[i].endsWith(u'\r')) {
            result[i].chop(1);
        }
    }
    return result;
}

bool Label::hasContent() const { return target() != nullptr && !text_.isEmpty(); }

bool Label::isRotated() const { return logFont_.escapement != 0; }

// One anchor is kept in step with the other, so that both can be read whichever was set.
void Label::updateAnchor() {
    const PlotterCore* core = owner();
    if (core == nullptr) {
        return;
    }
    const bool vertical = core->Vertical();
    if (positionType_ == PlotterEnums::TO_AXES) {
        const double time = core->offsetToPixelX(offsetX_);
        const double amplitude = core->offsetToPixelY(offsetY_);
        positionX_ = vertical ? amplitude : time;
        positionY_ = vertical ? time : amplitude;
    } else {
        offsetX_ = core->pixelToOffsetX(vertical ? positionY_ : positionX_);
        offsetY_ = core->pixelToOffsetY(vertical ? positionX_ : positionY_);
    }
}

// Halves truncate towards zero. Rotated text turns the alignments with it: the horizontal
// alignment acts along the text, which then runs down (clockwise) or up (anticlockwise).
QRect Label::layoutRect() const {
    const int32_t px = anchorPixel(positionX_, pixelFromOffsetX_);
    const int32_t py = anchorPixel(positionY_, pixelFromOffsetY_);
    const int32_t w = textWidth_;
    const int32_t h = textHeight_;
    int32_t left = 0;
    int32_t top = 0;
    switch (textOrientation_) {
    case PlotterEnums::TEXT_ROTATE_90CW:
        top = byAlignment(alignHor_, py, py - h, py - h / 2);
        left = byAlignment(alignVer_, px - w, px, px - w / 2);
        break;
    case PlotterEnums::TEXT_ROTATE_90CCW:
        top = byAlignment(alignHor_, py - h, py, py - h / 2);
        left = byAlignment(alignVer_, px, px - w, px - w / 2);
        break;
    default:
        left = byAlignment(alignHor_, px, px - w, px - w / 2);
        top = byAlignment(alignVer_, py, py - h, py - h / 2);
        break;
    }
    return QRect(left, top, w, h);
}

// The bitmap holds only the part of the text that lies on the target: a text far longer than
// the control costs no more than the control. It is made again only when that part changes
// size: moving a label allocates nothing.
void Label::draw() {
    QRect& rect = editableRects()[0];
    rect = QRect();
    visibleRect_ = QRect();
    if (!hasContent()) {
        return;
    }
    updateAnchor();
    rect = layoutRect();
    visibleRect_ = rect.intersected(target()->rect());
    if (visibleRect_.size() != bitmapRect_.size()) {
        createBitmap(visibleRect_);
        bitmapRect_ = visibleRect_;
    }
}

void Label::blendAll() {
    if (!hasContent() || isHidden()) {
        return;
    }
    copyBeneath(visibleRect_, QPoint(0, 0));
    renderText(QRect(QPoint(0, 0), visibleRect_.size()));
    blendPart(visibleRect_, 0, 0);
}

void Label::blendRect(const QRect& clip) {
    if (!hasContent() || isHidden() || clip.isEmpty()) {
        return;
    }
    const QRect part = visibleRect_.intersected(clip);
    if (part.isEmpty()) {
        return;
    }
    const QPoint source = part.topLeft() - visibleRect_.topLeft();
    copyBeneath(part, source);
    renderText(QRect(source, part.size()));
    blendPart(part, source.x(), source.y());
}

bool Label::hitTest(int32_t x, int32_t y) const {
    return hasContent() && GraphicObject::hitTest(x, y);
}

void Label::show() {
    if (visibility() == Shown || visibility() == Showing) {
        return;
    }
    startFade(fadeInMs_, Showing);
}

void Label::hide() {
    if (visibility() == Hidden || visibility() == Hiding) {
        return;
    }
    startFade(fadeOutMs_, Hiding);
}

void Label::hideNow() {
    fadeStep_ = 0;
    fadeSteps_ = 0;
    setVisibility(Hidden);
    alpha_ = 0;
}

// A fade that reverses a running one starts from the level that one reached.
void Label::startFade(int32_t durationMs, int32_t fadeState) {
    const int32_t n = durationMs / PlotterCore::kTickIntervalMs;
    const bool reversing = visibility() == Hiding || visibility() == Showing;
    if (n <= 0) {
        fadeStep_ = 0;
        fadeSteps_ = 1;
    } else if (reversing && fadeSteps_ > 0) {
        const double reached = static_cast<double>(fadeStep_) / fadeSteps_;
        fadeStep_ = static_cast<int32_t>(raster::nearest((1.0 - reached) * n));
        fadeSteps_ = n;
    } else {
        fadeStep_ = 0;
        fadeSteps_ = n;
    }
    setVisibility(fadeState);
    if (owner() != nullptr) {
        owner()->wakeAnimations();
    }
}

void Label::finishFade() {
    fadeStep_ = 0;
    fadeSteps_ = 0;
    setVisibility(visibility() == Hiding ? Hidden : Shown);
}

bool Label::tick() {
    if (fadeStep_ >= fadeSteps_) {
        return settle();
    }
    ++fadeStep_;
    const double opacity = clampedOpacity(getOpacity());
    const double level = opacity * fadeStep_ / fadeSteps_;
    const double f = visibility() == Hiding ? opacity - level : level;
    if (fadeStep_ == fadeSteps_) {
        finishFade();
    }
    alpha_ = static_cast<int>(raster::nearest(f * 255.0));
    return true;
}

// Outside a fade the alpha follows the opacity. A fade reversed before it advanced has
// nothing left to run and ends here, so that the label shows what LabelVisible says.
bool Label::settle() {
    if (visibility() == Hiding || visibility() == Showing) {
        finishFade();
        alpha_ = isHidden() ? 0 : fullAlpha();
        return true;
    }
    const int settled = isHidden() ? 0 : fullAlpha();
    const bool changed = settled != alpha_ && !isHidden();
    alpha_ = settled;
    return changed;
}

int Label::fullAlpha() const { return raster::opacityToAlpha(getOpacity()); }

int Label::blendAlpha() const { return alpha_; }

void Label::setBlendAlpha(int alpha) { alpha_ = alpha; }

void Label::copyBeneath(const QRect& area, QPoint into) {
    if (target() != nullptr) {
        raster::copyRect(*target(), area, editableBitmap(), into);
    }
}

// The bitmap holds the visible part of the text's rectangle; what falls outside it is clipped
// away. Only area, the part about to be blended, is drawn.
void Label::renderText(const QRect& area) {
    QImage& bitmap = editableBitmap();
    if (bitmap.isNull()) {
        return;
    }
    std::optional<QColor> back;
    if (backStyle_ != PlotterEnums::TRANSPARENT) {
        back = QColor::fromRgb(platform::OleColor::toArgb(backColor_));
    }
    const QRect whole = rects()[0];
    const LabelPicture::Look look{lines_, font_, QColor::fromRgb(brushColor()), back, textOrientation_,
                                  whole.size(), whole.topLeft() - visibleRect_.topLeft(), bitmap.size()};
    picture_.draw(bitmap, look, area);
}

}  // namespace plotter
