/*
 * Draws text labels into an in-memory front buffer and compares rectangles, pixels, alpha values
 * and events with expected ones. A core owns the buffer and the label keeps a pointer to it, so a
 * test can refill or replace the pixels and then blend the same label again. Drawing takes two
 * steps: draw lays out the rectangle and renders the text, and blendAll or blendRect puts the
 * result on the buffer. Visibility and opacity take effect at the next tick, so tests that need
 * visible pixels call show and tick before they draw.
 */
#include "PlotterTestSupport.h"

#include "plotter/objects/labels/Label.h"
#include "plotter/objects/labels/TraceLabel.h"
#include "plotter/raster/RasterOps.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace plotter {
namespace {

using E = PlotterEnums;

// A label drawn onto the front buffer of a 300 x 200 control whose buffers hold one colour.
class LabelOnControl : public ::testing::Test {
protected:
    // The members are built before this body runs, so the label already points at the front buffer
    // when prepareBuffers fills it. The tests rely on that buffer staying the same object when its
    // pixels are replaced.
    LabelOnControl() {
        test::prepareBuffers(core, QSize(300, 200), test::kWhite);
        core.setTimeGainChange(0);
    }

    // Draws the label at (x, y) after the other settings, then blends it.
    void drawAt(int x, int y) {
        // The position goes first because draw computes the rectangle from it; blendAll then uses
        // that rectangle.
        label.setPosition(x, y);
        label.draw();
        label.blendAll();
    }

    // Shows the label and lets the fade finish.
    void showNow() {
        // With a fade of 0 ms a single tick reaches the full alpha, which is 128 at the default
        // opacity of 0.5. Without the tick the label would still have alpha 0, because show merely
        // starts the fade.
        label.setFadeInMs(0);
        label.show();
        label.tick();
    }

    // The core must be declared before the label, which takes its address and that of its buffer.
    // Destruction runs in reverse, so the label goes first.
    PlotterCore core;
    Label label{&core, &core.frontBuffer(), 0, 0};
};

// The first text of growing length whose width and height are both odd, so that halves
// truncate.
QString oddSizedText(Label& label) {
    // Works by side effect as well: on success the label keeps the returned text, and the caller
    // measures it without setting it again.
    QString text;
    // Adds one letter per round, starting with b and up to 39 letters. More letters change the
    // width but not the height of a single line, so a font with an even line height fails for
    // every length and the caller has to try another size.
    for (int n = 1; n < 40; ++n) {
        text += QChar(u'a' + n % 26);
        label.setText(text);
        if (label.textWidth() % 2 == 1 && label.textHeight() % 2 == 1) {
            return text;
        }
    }
    // An empty string reports that no length fitted; the label is then left with the longest text
    // tried.
    return {};
}

// Checks each of the 27 combinations of rotation and alignment against a table of expected edges.
// Alignment follows the text's own direction, not the screen's. Turned clockwise, the top of the
// text faces right, so top alignment puts the anchor on the right edge and the rectangle starts at
// x - W. Turned counter-clockwise, the text reads upwards, so left alignment puts the anchor on
// the bottom edge.
TEST_F(LabelOnControl, RectangleFollowsOrientationAndAlignment) {
    label.setFontSize(9);
    if (oddSizedText(label).isEmpty()) {
        label.setFontSize(10);
        ASSERT_FALSE(oddSizedText(label).isEmpty()) << "no text of odd width and height";
    }
    const int px = 100;
    const int py = 50;
    // Both sizes are taken before the loop turns the label, because textWidth and textHeight swap
    // once it is rotated.
    const int textW = label.textWidth();
    const int textH = label.textHeight();
    const int left = E::TEXT_ALIGN_LEFT;
    const int right = E::TEXT_ALIGN_RIGHT;
    const int centerH = E::TEXT_ALIGN_CENTER_HOR;
    const int top = E::TEXT_ALIGN_TOP;
    const int bottom = E::TEXT_ALIGN_BOTTOM;
    const int centerV = E::TEXT_ALIGN_CENTER_VER;
    // W and H are the sizes of the rectangle as laid out: rotation swaps the measured ones.
    const struct {
        int orientation, hor, ver;
        // Plain function pointers suffice because the lambdas capture nothing. Each one maps the
        // anchor and the laid-out size to one edge; w / 2 truncates, so a width of 31 centred on
        // 100 starts at 100 - 15 = 85.
        int (*left)(int px, int w);
        int (*top)(int py, int h);
    } cases[] = {
        {E::TEXT_ROTATE_0, left, top, [](int x, int) { return x; }, [](int y, int) { return y; }},
        {E::TEXT_ROTATE_0, right, bottom, [](int x, int w) { return x - w; }, [](int y, int h) { return y - h; }},
        {E::TEXT_ROTATE_0, centerH, centerV, [](int x, int w) { return x - w / 2; }, [](int y, int h) { return y - h / 2; }},
        {E::TEXT_ROTATE_0, left, bottom, [](int x, int) { return x; }, [](int y, int h) { return y - h; }},
        {E::TEXT_ROTATE_0, right, centerV, [](int x, int w) { return x - w; }, [](int y, int h) { return y - h / 2; }},
        {E::TEXT_ROTATE_0, centerH, top, [](int x, int w) { return x - w / 2; }, [](int y, int) { return y; }},
        {E::TEXT_ROTATE_0, left, centerV, [](int x, int) { return x; }, [](int y, int h) { return y - h / 2; }},
        {E::TEXT_ROTATE_0, right, top, [](int x, int w) { return x - w; }, [](int y, int) { return y; }},
        {E::TEXT_ROTATE_0, centerH, bottom, [](int x, int w) { return x - w / 2; }, [](int y, int h) { return y - h; }},
        {E::TEXT_ROTATE_90CW, left, top, [](int x, int w) { return x - w; }, [](int y, int) { return y; }},
        {E::TEXT_ROTATE_90CW, right, bottom, [](int x, int) { return x; }, [](int y, int h) { return y - h; }},
        {E::TEXT_ROTATE_90CW, centerH, centerV, [](int x, int w) { return x - w / 2; }, [](int y, int h) { return y - h / 2; }},
        {E::TEXT_ROTATE_90CW, left, bottom, [](int x, int) { return x; }, [](int y, int) { return y; }},
        {E::TEXT_ROTATE_90CW, right, centerV, [](int x, int w) { return x - w / 2; }, [](int y, int h) { return y - h; }},
        {E::TEXT_ROTATE_90CW, centerH, top, [](int x, int w) { return x - w; }, [](int y, int h) { return y - h / 2; }},
        {E::TEXT_ROTATE_90CW, left, centerV, [](int x, int w) { return x - w / 2; }, [](int y, int) { return y; }},
        {E::TEXT_ROTATE_90CW, right, top, [](int x, int w) { return x - w; }, [](int y, int h) { return y - h; }},
        {E::TEXT_ROTATE_90CW, centerH, bottom, [](int x, int) { return x; }, [](int y, int h) { return y - h / 2; }},
        {E::TEXT_ROTATE_90CCW, left, top, [](int x, int) { return x; }, [](int y, int h) { return y - h; }},
        {E::TEXT_ROTATE_90CCW, right, bottom, [](int x, int w) { return x - w; }, [](int y, int) { return y; }},
        {E::TEXT_ROTATE_90CCW, centerH, centerV, [](int x, int w) { return x - w / 2; }, [](int y, int h) { return y - h / 2; }},
        {E::TEXT_ROTATE_90CCW, left, bottom, [](int x, int w) { return x - w; }, [](int y, int h) { return y - h; }},
        {E::TEXT_ROTATE_90CCW, right, centerV, [](int x, int w) { return x - w / 2; }, [](int y, int) { return y; }},
        {E::TEXT_ROTATE_90CCW, centerH, top, [](int x, int) { return x; }, [](int y, int h) { return y - h / 2; }},
        {E::TEXT_ROTATE_90CCW, left, centerV, [](int x, int w) { return x - w / 2; }, [](int y, int h) { return y - h; }},
        {E::TEXT_ROTATE_90CCW, right, top, [](int x, int) { return x; }, [](int y, int) { return y; }},
        {E::TEXT_ROTATE_90CCW, centerH, bottom, [](int x, int w) { return x - w; }, [](int y, int h) { return y - h / 2; }},
    };
    for (const auto& c : cases) {
        label.setTextOrientation(c.orientation);
        label.setAlignHor(c.hor);
        label.setAlignVer(c.ver);
        label.setPosition(px, py);
        // The rectangle is laid out here, so it must be read after this call and not straight
        // after the setters.
        label.draw();
        const bool rotated = c.orientation != E::TEXT_ROTATE_0;
        const int w = rotated ? textH : textW;
        const int h = rotated ? textW : textH;
        // For a text measuring 31 x 15, the clockwise case with left and top alignment has w = 15
        // and h = 31, which gives a rectangle at (85, 50) of size 15 x 31.
        const QRect expected(c.left(px, w), c.top(py, h), w, h);
        EXPECT_EQ(label.rects()[0], expected)
            << c.orientation << " " << c.hor << " " << c.ver << " W " << w << " H " << h;
    }
}

// The width is that of the widest line and the height is the sum of the line heights. Rotation
// exchanges the two, which the second half checks on the same text.
TEST_F(LabelOnControl, TwoLinesMeasureTheWiderLineAndBothHeights) {
    // The carriage return and line feed count as one break; if they counted as two, the height
    // would be three lines.
    label.setText(QStringLiteral("A\r\nBBB"));
    const QFontMetrics metrics(label.font());
    const int wide = metrics.horizontalAdvance(QStringLiteral("BBB"));
    // Makes sure the two lines differ in width, since otherwise measuring the wrong line would go
    // unnoticed.
    ASSERT_GT(wide, metrics.horizontalAdvance(QStringLiteral("A")));
    EXPECT_EQ(label.textWidth(), wide);
    EXPECT_EQ(label.textHeight(), 2 * metrics.height());
    label.setTextOrientation(E::TEXT_ROTATE_90CCW);
    EXPECT_EQ(label.textWidth(), 2 * metrics.height());
    EXPECT_EQ(label.textHeight(), wide);
    // The label is still rotated here. An empty text gives 0 in both directions, not the height of
    // one blank line.
    label.setText(QString());
    EXPECT_EQ(label.textWidth(), 0) << "an empty text has no extent";
    EXPECT_EQ(label.textHeight(), 0);
}

// The stored height is minus points * 96 / 72, rounded to the nearest integer: 10 points give
// 13.33, so -13, and 8 points give 10.67, so -11. Reading back inverts this and must round too: 11
// * 72 / 96 = 8.25 returns 8, and 13 * 72 / 96 = 9.75 returns 10.
TEST_F(LabelOnControl, FontSizesConvertAtNinetySixPixelsPerInch) {
    const struct {
        int points, height;
    } cases[] = {{10, -13}, {8, -11}, {12, -16}, {9, -12}, {0, 0}};
    for (const auto& c : cases) {
        label.setFontSize(c.points);
        EXPECT_EQ(label.getLogFont().height, c.height) << c.points;
        EXPECT_EQ(label.getFontSize(), c.points) << c.points;
    }
    // The exact quotient is -1.5, which rounds to -2 and not to -1.
    EXPECT_EQ(raster::mulDiv(-3, 1, 2), -2) << "half away from zero";
    // The product does not fit in 32 bits. The exact quotient is 1073741823.5, which rounds up to
    // 0x40000000.
    EXPECT_EQ(raster::mulDiv(0x7FFFFFFF, 4, 8), 0x40000000) << "a 64-bit product";
}

// Each setter must reach the QFont that the label draws with, not just the stored description. The
// pixel size of 13 is the height for 10 points without its sign.
TEST_F(LabelOnControl, FontFollowsItsDescription) {
    label.setFaceName(QStringLiteral("DejaVu Sans"));
    label.setFontSize(10);
    label.setBold(true);
    label.setItalic(true);
    label.setUnderline(true);
    const QFont& font = label.font();
    // QFont returns the family that was asked for, so this holds even where the font is not
    // installed.
    EXPECT_EQ(font.family(), "DejaVu Sans");
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(label.getBold());
    label.setBold(false);
    // Clearing bold goes back to the normal weight of 400 in the description, and the font fetched
    // afterwards must agree with it.
    EXPECT_EQ(label.getLogFont().weight, 400);
    EXPECT_EQ(label.font().weight(), QFont::Normal);
}

TEST_F(LabelOnControl, NewLabelIsHiddenAndCoversNothingUntilShown) {
    label.setText(QStringLiteral("Hidden"));
    // A deep copy, so drawing into the buffer cannot change the reference image.
    const QImage before = core.frontBuffer().copy();
    drawAt(20, 20);
    EXPECT_EQ(label.visibility(), GraphicObject::Hidden);
    EXPECT_EQ(label.blendAlpha(), 0);
    EXPECT_EQ(core.frontBuffer(), before);
    EXPECT_FALSE(label.hitTest(21, 21));
}

// The expected alpha is 255 * 0.5 * n / N, rounded, where N is the number of ticks in the fade.
// The lists spread 1000 ms over 20 ticks, so one tick stands for 50 ms: tick 1 gives 6.375, so 6,
// and tick 4 gives 25.5, so 26. A fade shorter than one tick, such as 30 ms, is complete at the
// first.
TEST_F(LabelOnControl, FadesStepLinearlyFromTheLevelReached) {
    // alphas: the alpha after each tick, from the first; the label is shown at opacity 0.5.
    const struct {
        const char* what;
        int fadeIn, fadeOut;
        bool startShown;
        int reverseAtTick;  // 0: no reversal
        std::vector<int> alphas;
        int finalState;
    } cases[] = {
        {"fade-in of 1000 ms", 1000, 0, false, 0,
         {6, 13, 19, 26, 32, 38, 45, 51, 57, 64, 70, 77, 83, 89, 96, 102, 108, 115, 121, 128},
         GraphicObject::Shown},
        {"fade-in of 0 ms", 0, 0, false, 0, {128}, GraphicObject::Shown},
        {"fade-in of 30 ms", 30, 0, false, 0, {128}, GraphicObject::Shown},
        {"fade-out of 30 ms", 0, 30, true, 0, {0}, GraphicObject::Hidden},
        {"fade-out of 200 ms", 0, 200, true, 0, {96, 64, 32, 0}, GraphicObject::Hidden},
        {"show at tick 5 of a fade-out", 1000, 1000, true, 5,
         {121, 115, 108, 102, 96, 102, 108, 115, 121, 128}, GraphicObject::Shown},
    };
    for (const auto& c : cases) {
        // A fresh label for each case, so no fade state carries over from the one before.
        Label fading(&core, &core.frontBuffer(), 0, 0);
        if (c.startShown) {
            fading.show();
            fading.tick();
            // The fade-out lists start from this alpha, so the label has to be fully shown before
            // hide is called.
            ASSERT_EQ(fading.blendAlpha(), 128);
            fading.setFadeOutMs(c.fadeOut);
            fading.hide();
        } else {
            fading.setFadeInMs(c.fadeIn);
            fading.show();
        }
        // For a label that starts shown, the fade-in time is set after its first show has
        // finished. That first show then completes in one tick, while the later reversal uses the
        // longer time.
        fading.setFadeInMs(c.fadeIn);
        std::vector<int> alphas;
        for (size_t tick = 1; tick <= c.alphas.size(); ++tick) {
            EXPECT_TRUE(fading.tick()) << c.what << " tick " << tick;
            alphas.push_back(fading.blendAlpha());
            // Reverses after the alpha of this tick is recorded. In the last case the fade-out has
            // come down to 96 by tick 5, and the next tick gives 102: the fade-in goes on from the
            // level reached and needs five ticks, not twenty.
            if (static_cast<int>(tick) == c.reverseAtTick) {
                fading.show();
            }
        }
        EXPECT_EQ(alphas, c.alphas) << c.what;
        EXPECT_EQ(fading.visibility(), c.finalState) << c.what;
        EXPECT_FALSE(fading.tick()) << c.what << ": a finished fade reports nothing more";
    }
}

// When show and hide cancel out before a tick, there is no distance left to fade. The next tick
// must settle the state at once despite the 1000 ms, and it still returns true although the alpha
// is where it began.
TEST_F(LabelOnControl, FadeReversedBeforeItAdvancedEndsAtTheNextTick) {
    const struct {
        bool startShown;
        int state;
        int alpha;
    } cases[] = {{false, GraphicObject::Hidden, 0}, {true, GraphicObject::Shown, 128}};
    for (const auto& c : cases) {
        Label fading(&core, &core.frontBuffer(), 0, 0);
        if (c.startShown) {
            fading.show();
            fading.tick();
        }
        fading.setFadeInMs(1000);
        fading.setFadeOutMs(1000);
        if (c.startShown) {
            fading.hide();
            fading.show();
        } else {
            fading.show();
            fading.hide();
        }
        EXPECT_TRUE(fading.tick()) << "the label is redrawn";
        EXPECT_EQ(fading.visibility(), c.state);
        EXPECT_EQ(fading.blendAlpha(), c.alpha);
    }
}

// The cases share one label and depend on their order. The step from 1.0 to 1.2 reports no redraw
// because the clamped alpha is 255 both times. An opacity of 0.25 gives 63.75, so 64. Clamping
// affects the alpha alone; getOpacity returns the value as it was set.
TEST_F(LabelOnControl, AlphaComesFromTheOpacityClampedToOneAndFollowsItAtTheNextTick) {
    const struct {
        float opacity;
        int alpha;
        bool redrawn;
    } cases[] = {{1.0f, 255, true}, {1.2f, 255, false}, {-0.1f, 0, true}, {0.25f, 64, true}};
    showNow();
    for (const auto& c : cases) {
        label.setOpacity(c.opacity);
        EXPECT_EQ(label.tick(), c.redrawn) << c.opacity << ": only a new alpha is redrawn";
        EXPECT_EQ(label.blendAlpha(), c.alpha) << c.opacity;
        EXPECT_EQ(label.getOpacity(), c.opacity) << "kept as put";
    }
}

// Pixels of the front buffer that differ from before.
std::vector<QPoint> changedPixels(const QImage& before, const QImage& after) {
    // The bounds come from the second image, so the first must be at least as large.
    std::vector<QPoint> changed;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                changed.emplace_back(x, y);
            }
        }
    }
    return changed;
}

// At full opacity each changed pixel must have exactly the text colour. Smoothed glyph edges would
// mix with the white ground and fail, so this also pins rendering without antialiasing.
TEST_F(LabelOnControl, OpaqueTextPixelsAreItsColourInsideItsRectangle) {
    for (const int orientation : {E::TEXT_ROTATE_0, E::TEXT_ROTATE_90CW, E::TEXT_ROTATE_90CCW}) {
        test::prepareBuffers(core, QSize(300, 200), test::kWhite);
        Label text(&core, &core.frontBuffer(), 0, 0);
        text.setText(QStringLiteral("Wide\r\ntext"));
        // Green is the middle byte in both the label's colour value and QRgb, so the value reads
        // the same in the comparison below.
        text.setColor(0x00C000);
        text.setOpacity(1.0f);
        text.setTextOrientation(orientation);
        text.show();
        text.tick();
        text.setPosition(150, 100);
        const QImage before = core.frontBuffer().copy();
        text.draw();
        text.blendAll();
        const std::vector<QPoint> changed = changedPixels(before, core.frontBuffer());
        // Guards the loop below, which would pass without checking anything if no pixel had
        // changed.
        ASSERT_GT(changed.size(), 20u) << orientation;
        const QRect rect = text.rects()[0];
        // Lines stack across the text: down, or sideways when it is rotated.
        const int lineHeight = QFontMetrics(text.font()).height();
        int firstLine = 0;
        int secondLine = 0;
        for (const QPoint& p : changed) {
            ASSERT_TRUE(rect.contains(p)) << orientation << " at " << p.x() << "," << p.y();
            ASSERT_EQ(core.frontBuffer().pixel(p), 0xFF00C000) << orientation;
            // Measures across the stacked lines. At 90 degrees clockwise the lines run from right
            // to left, so the counter called first holds the second line; the checks need both
            // counters above zero and do not depend on which is which.
            const int across = orientation == E::TEXT_ROTATE_0 ? p.y() - rect.top() : p.x() - rect.left();
            (across < lineHeight ? firstLine : secondLine) += 1;
        }
        EXPECT_GT(firstLine, 0) << orientation;
        EXPECT_GT(secondLine, 0) << orientation;
    }
}

// The expected image is built with the same raster call from the label's own bitmap. The test
// therefore pins which bitmap, position and alpha the label uses, not the blending arithmetic. The
// stripes are 3 pixels wide, so that text lies over both colours.
TEST_F(LabelOnControl, HalfOpacityBlendsTheRenderedBitmapOverTheBufferBeneath) {
    QImage stripes(300, 200, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            stripes.setPixel(x, y, (x / 3) % 2 == 0 ? 0xFF2040A0 : 0xFFF0E010);
        }
    }
    core.frontBuffer() = stripes;
    label.setText(QStringLiteral("Blend"));
    label.setColor(0x0000FF);
    showNow();
    drawAt(40, 30);
    QImage expected = stripes;
    raster::blendConst(expected, label.rects()[0], label.bitmap(), QPoint(0, 0), 128);
    EXPECT_EQ(core.frontBuffer(), expected);
    // Rules out a pass in which nothing was drawn and both images are still the plain stripes.
    EXPECT_NE(core.frontBuffer(), stripes);
}

TEST_F(LabelOnControl, PartialBlendRedrawsOnlyTheIntersection) {
    label.setText(QStringLiteral("Partial"));
    label.setOpacity(1.0f);
    showNow();
    drawAt(40, 30);
    const QImage whole = core.frontBuffer().copy();
    const QRect rect = label.rects()[0];
    // Clears the buffer but leaves the label's rendered bitmap and rectangle in place, so
    // blendRect can work without another draw.
    test::prepareBuffers(core, QSize(300, 200), test::kWhite);
    // Four columns starting 3 pixels inside the label, reaching 5 rows above and below it. The
    // clip thus cuts the label on both sides and also covers ground where there is no label.
    const QRect clip(rect.left() + 3, rect.top() - 5, 4, rect.height() + 10);
    label.blendRect(clip);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            // Inside the clip but outside the label the reference image is white as well, so one
            // rule covers both areas.
            const QRgb expected = clip.contains(x, y) ? whole.pixel(x, y) : test::kWhite;
            ASSERT_EQ(core.frontBuffer().pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(LabelOnControl, EmptyTextCoversNothingAndIsNeverHit) {
    label.setText(QStringLiteral("Gone"));
    showNow();
    drawAt(40, 30);
    const QPoint inside = label.rects()[0].center();
    ASSERT_TRUE(label.hitTest(inside.x(), inside.y()));
    label.setText(QString());
    // The hit test must fail as soon as the text is empty, before a new draw replaces the old
    // rectangle.
    EXPECT_FALSE(label.hitTest(inside.x(), inside.y()));
    test::prepareBuffers(core, QSize(300, 200), test::kWhite);
    const QImage before = core.frontBuffer().copy();
    drawAt(40, 30);
    EXPECT_TRUE(label.rects()[0].isEmpty());
    EXPECT_EQ(core.frontBuffer(), before);
}

// Two different non-zero styles must both fill the cell. Full opacity is needed because each pixel
// is compared with pure text or back colour.
TEST_F(LabelOnControl, AnyBackStyleButTransparentFillsTheTextCellWithTheBackColour) {
    label.setText(QStringLiteral("Opaque"));
    label.setColor(0x000000);
    label.setOpacity(1.0f);
    showNow();
    for (const int style : {1, 7}) {
        test::prepareBuffers(core, QSize(300, 200), test::kWhite);
        label.setBackStyle(style);
        // The low byte of the label's colour is red, whereas QRgb keeps red in the third byte, so
        // this value appears as 0xFFFF0000.
        label.setBackColor(0x0000FF);
        drawAt(40, 30);
        int back = 0;
        const QRect rect = label.rects()[0];
        // QRect::bottom and QRect::right name the last row and column inside the rectangle, so the
        // loops include them.
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QRgb pixel = core.frontBuffer().pixel(x, y);
                ASSERT_TRUE(pixel == 0xFFFF0000 || pixel == test::kBlack) << style;
                back += pixel == 0xFFFF0000 ? 1 : 0;
            }
        }
        EXPECT_GT(back, rect.width() * rect.height() / 2) << style;
    }
}

TEST_F(LabelOnControl, BitmapIsMadeAgainOnlyWhenTheSizeChanges) {
    label.setText(QStringLiteral("Moving"));
    showNow();
    drawAt(40, 30);
    // The upper half of a cache key names the image's storage; drawing into it keeps it.
    const auto storage = [this] { return label.bitmap().cacheKey() >> 32; };
    const qint64 made = storage();
    drawAt(90, 70);
    EXPECT_EQ(storage(), made) << "a move keeps the bitmap";
    // The longer text needs a wider rectangle, so the old storage cannot be reused.
    label.setText(QStringLiteral("Moving further"));
    drawAt(90, 70);
    EXPECT_NE(storage(), made);
    EXPECT_EQ(label.bitmap().size(), label.rects()[0].size());
    EXPECT_EQ(label.bitmapRect(), label.rects()[0]);
}

// Unlike a plain label, a trace label is visible from construction, without show or tick. A press
// must fire one event carrying the trace index, the key mask and the point, in that order.
TEST(TraceLabelObject, StartsShownAtHalfOpacityAndReportsItsTraceOnPress) {
    PlotterCore core;
    TraceLabel label(&core, &core.frontBuffer(), 3, 3);
    EXPECT_EQ(label.kind(), ObjectKind::TraceLabel);
    EXPECT_EQ(label.visibility(), GraphicObject::Shown);
    EXPECT_EQ(label.blendAlpha(), 128);
    EXPECT_EQ(label.getBackStyle(), E::TRANSPARENT);
    std::vector<QVariantList> fired;
    QObject::connect(&core, &PlotterCore::eventFired, [&fired](int32_t dispid, const QVariantList& args) {
        // The signal carries the events of the whole control, so others are filtered out by
        // number.
        if (dispid == 17) {
            fired.push_back(args);
        }
    });
    label.mouseDown(3, 12, 34);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], QVariantList({QVariant::fromValue<int16_t>(3), QVariant::fromValue<int16_t>(3),
                                      QVariant::fromValue<int32_t>(12), QVariant::fromValue<int32_t>(34)}));
}

}  // namespace
}  // namespace plotter
