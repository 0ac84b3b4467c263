#pragma once

#include "plotter/objects/GraphicObject.h"
#include "plotter/objects/labels/LabelPicture.h"
#include "plotter/objects/LogFont.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace plotter {

// Text laid over the traces. It measures its text with its own font, places a rectangle around
// its anchor by its orientation and alignment, renders the text over a copy of what lies
// beneath and is blended with the alpha its fade last reached.
class Label : public GraphicObject {
public:
    Label(PlotterCore* owner, QImage* target, int32_t number, int32_t index);

    ObjectKind kind() const override;

    const QString& getText() const;
    void setText(const QString& text);
    const LogFont& getLogFont() const;
    // Takes every field the label uses except the escapement, which follows the orientation.
    void setFont(const LogFont& logFont);
    void setFaceName(const QString& faceName);
    const QFont& font() const;
    int32_t getFontSize() const;
    void setFontSize(int32_t points);
    bool getBold() const;
    void setBold(bool bold);
    bool getItalic() const;
    void setItalic(bool italic);
    bool getUnderline() const;
    void setUnderline(bool underline);
    int32_t getTextOrientation() const;
    void setTextOrientation(int32_t orientation);
    int32_t getAlignHor() const;
    void setAlignHor(int32_t align);
    int32_t getAlignVer() const;
    void setAlignVer(int32_t align);
    int32_t getPositionType() const;
    void setPositionType(int32_t type);

    // Pixel anchor, read truncated; setting it anchors the label in pixels.
    int32_t getPositionX() const;
    int32_t getPositionY() const;
    void setPositionX(int32_t x);
    void setPositionY(int32_t y);
    void setPosition(int32_t x, int32_t y);
    // Axis anchor; setting it anchors the label on the axes.
    float getOffsetX() const;
    float getOffsetY() const;
    void setOffsetX(float offset);
    void setOffsetY(float offset);
    int32_t getPixelFromOffsetX() const;
    void setPixelFromOffsetX(int32_t pixels);
    int32_t getPixelFromOffsetY() const;
    void setPixelFromOffsetY(int32_t pixels);

    int32_t getBackStyle() const;
    void setBackStyle(int32_t style);
    // A colour reference (red in the low byte), already translated.
    uint32_t getBackColor() const;
    void setBackColor(uint32_t colorRef);

    int32_t getFadeInMs() const;
    void setFadeInMs(int32_t ms);
    int32_t getFadeOutMs() const;
    void setFadeOutMs(int32_t ms);
    int32_t fadeStep() const;
    int32_t fadeSteps() const;

    int32_t textWidth() const;
    int32_t textHeight() const;
    QRect bitmapRect() const;

    void draw() override;
    void blendAll() override;
    void blendRect(const QRect& clip) override;
    bool hitTest(int32_t x, int32_t y) const override;
    void show() override;
    void hide() override;
    // Hidden at once, whatever fade runs: nothing of it is blended from now on.
    void hideNow();
    bool tick() override;
    int blendAlpha() const override;

protected:
    void setBlendAlpha(int alpha);

private:
    void buildFont();
    void measure();
    static QStringList splitLines(const QString& text);
    bool hasContent() const;
    bool isRotated() const;
    void updateAnchor();
    QRect layoutRect() const;
    void startFade(int32_t durationMs, int32_t fadeState);
    void finishFade();
    bool settle();
    int fullAlpha() const;
    void copyBeneath(const QRect& area, QPoint into);
    void renderText(const QRect& area);

    QString text_;
    // The text's lines, split once per text: every blend of the label compares them.
    QStringList lines_{QString()};
    LogFont logFont_;
    QFont font_;
    int32_t backStyle_ = 0;
    uint32_t backColor_ = 0;
    int32_t textOrientation_ = 0;
    int32_t alignHor_ = 0;
    int32_t alignVer_ = 0;
    int32_t positionType_ = 0;
    int32_t textWidth_ = 0;
    int32_t textHeight_ = 0;
    double positionX_ = 0.0;
    double positionY_ = 0.0;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
    int32_t pixelFromOffsetX_ = 0;
    int32_t pixelFromOffsetY_ = 0;
    // The part of the laid-out rectangle that lies on the target: what the bitmap holds.
    QRect visibleRect_;
    QRect bitmapRect_;
    int32_t fadeInMs_ = 0;
    int32_t fadeOutMs_ = 0;
    int32_t fadeStep_ = 0;
    int32_t fadeSteps_ = 0;
    int alpha_ = 0;
    LabelPicture picture_;
};

}  // namespace plotter
