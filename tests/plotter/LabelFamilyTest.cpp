/*
 * Covers the label members of the plotter core, from creation and lookup to layout, fading and
 * late-bound access. A label is addressed by its number, and a put changes the label and, once it
 * is shown, the composed front buffer. Visibility is different: showing and hiding are requests
 * that take effect at a tick, so tests tick before they look at pixels. Most picture checks
 * compare front buffer copies taken before and after a change, and error checks catch what a
 * missing number raises.
 */
#include "PlotterTestSupport.h"

#include "plotter/dispatch/PlotterDispatch.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"

#include <gtest/gtest.h>

#include <functional>

namespace plotter {
namespace {

using platform::dispatch::DispatchError;
using test::raisedBy;
using Invoke = PlotterDispatch::Invoke;

// A 300 x 200 control, composed, with its fades switched off unless a test sets them.
class LabelFamily : public ::testing::Test {
protected:
    LabelFamily() : core(test::composedCore(QSize(300, 200))) {}

    // A label with the given text, shown at once at (x, y).
    int16_t shownLabel(const QString& text, int x, int y) {
        // The position is put before the label is made visible, and the tick then carries out the
        // show. With no fade time one tick is enough to bring the label to its full alpha.
        const int16_t n = core->AddLabel(text);
        core->setLabelPositionX(n, x);
        core->setLabelPositionY(n, y);
        core->setLabelVisible(n, true);
        core->tick();
        return n;
    }

    // The number must exist, as the lookup result is dereferenced unchecked; an object of another
    // type would make the cast throw std::bad_cast. The reference is valid only until
    // DeleteLabels.
    Label& label(int16_t n) const { return dynamic_cast<Label&>(*core->findLabel(n)); }

    std::unique_ptr<PlotterCore> core;
};

TEST_F(LabelFamily, LabelsAreNumberedInCreationOrderAndStartHidden) {
    EXPECT_EQ(core->AddLabel(QStringLiteral("Test")), 0);
    EXPECT_EQ(core->AddLabel(QStringLiteral("Test")), 1);
    EXPECT_EQ(core->NumLabels(), 2);
    EXPECT_EQ(core->LabelText(1), "Test");
    EXPECT_FALSE(core->LabelVisible(0));
    EXPECT_EQ(label(1).number(), 1) << "its place in the overlay list";
    EXPECT_EQ(core->LabelColor(0), 0u) << "black text";
    EXPECT_EQ(label(0).getBackColor(), 0xD0FFFFu) << "the control's back colour";
}

TEST_F(LabelFamily, MissingLabelRaisesInvalidIndexUnderTheMembersName) {
    core->AddLabel(QStringLiteral("a"));
    core->AddLabel(QStringLiteral("b"));
    // Labels 0 and 1 exist. Getters and setters alike raise the error under the name of the member
    // that was called, and a negative number is refused like one past the end.
    const auto error = raisedBy([&] { core->LabelText(5); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 0x800A017Cu);
    EXPECT_EQ(error->description(),
              "Source: class [Plotter], property [LabelText].\nError: invalid index.");
    const struct {
        const char* member;
        std::function<void()> call;
    } cases[] = {
        {"LabelFontName", [&] { core->setLabelFontName(7, QStringLiteral("Courier")); }},
        {"LabelBackColor", [&] { core->LabelBackColor(7); }},
        {"LabelBackColor", [&] { core->setLabelBackColor(-1, 0xFF); }},
        {"LabelVisible", [&] { core->setLabelVisible(2, true); }},
        {"LabelTimeFadeIn", [&] { core->setLabelTimeFadeIn(2, 100); }},
        {"LabelFontSize", [&] { core->LabelFontSize(2); }},
        {"LabelOffsetX", [&] { core->setLabelOffsetX(2, 0.5f); }},
    };
    for (const auto& c : cases) {
        const auto raised = raisedBy(c.call);
        ASSERT_TRUE(raised) << c.member;
        EXPECT_EQ(raised->description(), QStringLiteral("Source: class [Plotter], property [%1].\n"
                                                        "Error: invalid index.")
                                             .arg(QString::fromLatin1(c.member)));
    }
    EXPECT_EQ(core->LabelFontName(7), "") << "the name is read without a lookup";
    EXPECT_EQ(core->LabelFontName(0), "");
    EXPECT_EQ(core->LabelFontSize(0), 0);
}

// Adding a trace creates a label of its own, kept apart from the user's labels by its kind. Lookup
// must go by kind as well as number, or number 0 would give the trace's label instead of the
// user's.
TEST_F(LabelFamily, TraceLabelsAreNeverFoundAsLabels) {
    ASSERT_TRUE(core->appendTrace(10));
    ASSERT_EQ(core->traceLabels().size(), 1u);
    EXPECT_EQ(core->findLabel(0), nullptr);
    EXPECT_FALSE(raisedBy([&] { core->AddLabel(QStringLiteral("user")); }));
    EXPECT_EQ(core->findLabel(0)->kind(), ObjectKind::Label);
    EXPECT_NE(core->findLabel(0), core->traceLabels()[0]);
}

TEST_F(LabelFamily, DeleteLabelsRemovesOnlyLabels) {
    // The band and the cursor are put around the first label so that removal has to pick labels
    // out of the middle and the end of the list and keep the order of the rest.
    const auto band = std::make_shared<test::FilledRect>(*core, QRect(0, 0, 5, 5), ObjectKind::Band, 0);
    core->appendObject(band);
    core->AddLabel(QStringLiteral("first"));
    const auto cursor =
        std::make_shared<test::FilledRect>(*core, QRect(50, 0, 5, 5), ObjectKind::CursorSimple, 0);
    core->appendObject(cursor);
    // A weak pointer does not keep the label alive, so it can show that the list held the last
    // owner.
    const std::weak_ptr<GraphicObject> removed = core->findLabel(0);
    const int16_t second = shownLabel(QStringLiteral("second"), 100, 100);
    // Copied now, because the label and its rectangles are gone after DeleteLabels; the area is
    // needed to compare the picture there with the traces beneath.
    const QRect area = label(second).rects()[0];
    const auto invalidated = test::recordInvalidations(*core);

    core->DeleteLabels();
    ASSERT_EQ(core->objects().size(), 2u);
    EXPECT_EQ(core->objects()[0], band);
    EXPECT_EQ(core->objects()[1], cursor);
    EXPECT_EQ(core->findBand(0), band) << "numbers stay";
    EXPECT_TRUE(removed.expired());
    EXPECT_EQ(core->NumLabels(), 0);
    EXPECT_EQ(core->frontBuffer().copy(area), core->traceBuffer().copy(area))
        << "recomposed without the labels";
    EXPECT_FALSE(invalidated->empty()) << "and shown";
    // Numbering starts again at 0 once the labels are gone, so a number kept from before the
    // deletion may later name a different label.
    EXPECT_EQ(core->AddLabel(QStringLiteral("again")), 0);
}

TEST_F(LabelFamily, DeleteLabelsWithoutLabelsDoesNothing) {
    // Black serves as a mark: any recomposition would paint the background over it.
    core->frontBuffer().fill(test::kBlack);
    const auto invalidated = test::recordInvalidations(*core);
    core->DeleteLabels();
    EXPECT_TRUE(invalidated->empty());
    QImage black(300, 200, QImage::Format_ARGB32_Premultiplied);
    black.fill(test::kBlack);
    EXPECT_EQ(core->frontBuffer(), black) << "nothing recomposed";
}

// A fade waits while the traces animate; a label hidden now leaves the picture at once, the
// picture beneath it whole again, whichever fade it was in.
TEST_F(LabelFamily, HideLabelNowLeavesThePictureAtOnceWhileTracesAnimate) {
    // The trace gets no samples, so animating its gain never alters the pixels and the bare
    // picture stays a valid reference throughout.
    core->AddTrace(100);
    core->setTraceGain(0, 1.0f);
    core->Redraw();
    const QImage bare = core->frontBuffer().copy();
    float gain = 1.0f;
    const struct {
        const char* what;
        bool shownFirst;
        bool hiding;
    } cases[] = {{"shown", true, false}, {"fading in", false, false}, {"fading out", true, true}};
    for (const auto& c : cases) {
        // Lets the gain animation of the preceding case run out first, since it would hold back
        // the fade that this case is about to start.
        while (core->traces()[0]->isAnimating()) {
            core->tick();
        }
        const int16_t n = core->AddLabel(QStringLiteral("Gone"));
        core->setLabelPositionX(n, 40);
        core->setLabelPositionY(n, 40);
        // A time of 0 shows the label fully at the tick, while 1000 leaves it partway through its
        // fade after the two ticks below.
        core->setLabelTimeFadeIn(n, c.shownFirst ? 0 : 1000);
        core->setLabelVisible(n, true);
        core->tick();
        core->tick();
        core->setLabelTimeFadeOut(n, 1000);
        if (c.hiding) {
            core->setLabelVisible(n, false);
        }
        ASSERT_NE(core->frontBuffer(), bare) << c.what;
        // Each case asks for a gain not used before, 2, 3 and then 4, so that the trace really
        // starts to animate again.
        core->setTraceGain(0, gain += 1.0f);
        core->tick();
        // Guards the setup: if the animation had already ended, the case would not test hiding
        // while fades are held back.
        ASSERT_NE(core->animSteps() + core->traces()[0]->isAnimating(), 0) << c.what;
        core->hideLabelNow(n);
        EXPECT_EQ(label(n).visibility(), GraphicObject::Hidden) << c.what;
        EXPECT_EQ(core->frontBuffer(), bare) << c.what;
        // A fade still pending inside the label would draw it again here, so hiding at once must
        // also end the fade.
        core->tick();
        EXPECT_EQ(core->frontBuffer(), bare) << c.what << ": nothing comes back at the next tick";
        core->DeleteLabels();
    }
    const auto error = raisedBy([&] { core->hideLabelNow(3); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(),
              "Source: class [Plotter], property [hideLabelNow].\nError: invalid index.");
}

// Both requests arrive before a tick, so the fade has made no progress when it is reversed. The
// tick must settle on the last request instead of running a fade of 1000 from nothing.
TEST_F(LabelFamily, FadeReversedWithinOneTickEndsAtTheNextTick) {
    // Hidden: show then hide leaves nothing behind.
    const QImage bare = core->frontBuffer().copy();
    const int16_t n = core->AddLabel(QStringLiteral("Reversed"));
    core->setLabelPositionX(n, 50);
    core->setLabelPositionY(n, 50);
    core->setLabelTimeFadeIn(n, 1000);
    core->setLabelTimeFadeOut(n, 1000);
    core->setLabelVisible(n, true);
    core->setLabelVisible(n, false);
    core->tick();
    EXPECT_FALSE(core->LabelVisible(n));
    EXPECT_EQ(label(n).visibility(), GraphicObject::Hidden);
    EXPECT_EQ(core->frontBuffer(), bare);

    // Shown: hide then show comes back at full alpha.
    core->setLabelTimeFadeIn(n, 0);
    core->setLabelVisible(n, true);
    core->tick();
    core->setLabelTimeFadeIn(n, 1000);
    core->setLabelVisible(n, false);
    core->setLabelVisible(n, true);
    core->tick();
    EXPECT_TRUE(core->LabelVisible(n));
    EXPECT_EQ(label(n).visibility(), GraphicObject::Shown);
    // 128 is the alpha of the default opacity 0.5, so the label is back at full strength and not
    // at some step of the fade.
    EXPECT_EQ(label(n).blendAlpha(), 128);
    EXPECT_NE(core->frontBuffer(), bare);
}

// Putting an offset ties the label to the axes and putting a pixel position ties it to the
// control, whichever of the two coordinates is put. The other form is kept in step: pixel 40 on a
// 300 pixel wide control reads as offset 40/299.
TEST_F(LabelFamily, AnchorsSwitchBetweenPixelsAndAxes) {
    const int16_t n = shownLabel(QStringLiteral("Anchor"), 20, 20);
    core->setLabelOffsetX(n, 0.5f);
    EXPECT_EQ(core->LabelPositionType(n), PlotterEnums::TO_AXES);
    core->setLabelPositionX(n, 40);
    EXPECT_EQ(core->LabelPositionType(n), PlotterEnums::TO_CONTROL_RECT);
    EXPECT_FLOAT_EQ(core->LabelOffsetX(n), 40.0f / 299.0f) << "the offsets follow the pixels";
    core->setLabelOffsetY(n, 0.25f);
    EXPECT_EQ(core->LabelPositionType(n), PlotterEnums::TO_AXES);

    // 12.7 pixels along the time axis reads 12.
    core->setLabelOffsetX(n, static_cast<float>(12.7 / 299.0));
    EXPECT_EQ(core->LabelPositionX(n), 12);
    // Offset 0.25 of the 199 steps is 49.75, and 199 - 49.75 = 149.25 reads as 149.
    EXPECT_EQ(core->LabelPositionY(n), 149) << "a quarter up from pixel 199";
    core->setLabelPositionX(n, 100000);
    EXPECT_EQ(core->LabelPositionX(n), 100000) << "read back whole, although drawn clamped";

}

TEST_F(LabelFamily, OnlyTheAxisTypeFollowsTheAxesWhenTheLayoutChanges) {
    const struct {
        int32_t type;
        int32_t xAfterResize;
    } cases[] = {{PlotterEnums::TO_AXES, 99}, {PlotterEnums::TO_CONTROL_RECT, 149}, {5, 149}};
    for (const auto& c : cases) {
        const auto control = test::composedCore(QSize(300, 200));
        const int16_t n = control->AddLabel(QStringLiteral("Typed"));
        control->setLabelOffsetX(n, 0.5f);
        // The type has to be put after the offset, because putting an offset sets it to TO_AXES.
        control->setLabelPositionType(n, c.type);
        EXPECT_EQ(control->LabelPositionType(n), c.type) << "stored as put";
        EXPECT_EQ(control->LabelPositionX(n), 149);
        // At width 300 the offset 0.5 gives 149.5, read as 149; at width 200 it gives 99.5, read
        // as 99. An unknown type such as 5 is stored but keeps its pixel like TO_CONTROL_RECT.
        control->onDraw(QRect(0, 0, 200, 200));
        EXPECT_EQ(control->LabelPositionX(n), c.xAfterResize) << c.type;
    }
}

TEST_F(LabelFamily, VerticalControlsTurnTheAxes) {
    core->setVertical(true);
    const int16_t n = shownLabel(QStringLiteral("Up"), 0, 0);
    // The X offset still means time and the Y offset amplitude, but they now drive the other pixel
    // coordinate. Time gives 199 - 0.25 * 199 = 149.25, and amplitude gives 299 - 0.75 * 299 =
    // 74.75; both lose their fraction.
    core->setLabelOffsetX(n, 0.25f);
    core->setLabelOffsetY(n, 0.75f);
    EXPECT_EQ(core->LabelPositionY(n), 149) << "time runs up from pixel 199";
    EXPECT_EQ(core->LabelPositionX(n), 74) << "amplitude runs left from pixel 299";
}

TEST_F(LabelFamily, BackStyleIsStoredAsPutAndAnyNonZeroDrawsOpaque) {
    const int16_t n = shownLabel(QStringLiteral("Style"), 60, 60);
    // At full opacity the background replaces the pixel entirely, so the corner can be compared
    // with the exact back colour.
    core->setLabelOpacity(n, 1.0f);
    core->tick();
    core->setLabelBackColor(n, 0x00FF00);
    core->setLabelBackStyle(n, 7);
    EXPECT_EQ(core->LabelBackStyle(n), 7);
    EXPECT_EQ(core->LabelBackColor(n), 0x00FF00u);
    const QRect rect = label(n).rects()[0];
    // The top left corner is used as a spot where the background shows and not the text. Green
    // reads the same in the control's colour order and in Qt's.
    EXPECT_EQ(core->frontBuffer().pixel(rect.topLeft()), 0xFF00FF00);
    core->setLabelBackStyle(n, 0);
    EXPECT_NE(core->frontBuffer().pixel(rect.topLeft()), 0xFF00FF00);
}

TEST_F(LabelFamily, ColourPutRecomposesTheLabelAndInvalidatesItsRectangle) {
    const int16_t n = shownLabel(QStringLiteral("Colour"), 30, 40);
    const QImage before = core->frontBuffer().copy();
    // Recording begins after the label is on screen, so the rectangle found below comes from the
    // colour put and not from showing the label.
    const auto invalidated = test::recordInvalidations(*core);
    core->setLabelColor(n, 0x0000FF);
    EXPECT_EQ(core->LabelColor(n), 0x0000FFu);
    EXPECT_NE(core->frontBuffer(), before);
    const QRect rect = label(n).rects()[0];
    EXPECT_NE(std::find(invalidated->begin(), invalidated->end(), rect), invalidated->end());
    core->setLabelColor(n, 0x80000008);
    EXPECT_EQ(core->LabelColor(n), 0u) << "a system colour is stored translated";
}

TEST_F(LabelFamily, VisibilityAndFadeTimesWaitForTheTick) {
    const int16_t n = core->AddLabel(QStringLiteral("Later"));
    core->setLabelPositionX(n, 30);
    core->setLabelPositionY(n, 40);
    const QImage before = core->frontBuffer().copy();
    core->setLabelTimeFadeIn(n, 100);
    core->setLabelTimeFadeOut(n, 250);
    core->setLabelVisible(n, true);
    EXPECT_TRUE(core->LabelVisible(n)) << "showing reads TRUE at once";
    EXPECT_EQ(core->LabelTimeFadeIn(n), 100);
    EXPECT_EQ(core->LabelTimeFadeOut(n), 250);
    // Up to here the puts have changed only the label's state; the picture first differs after the
    // tick, which already makes the fade visible.
    EXPECT_EQ(core->frontBuffer(), before);
    core->tick();
    EXPECT_NE(core->frontBuffer(), before);
}

TEST_F(LabelFamily, FontMembersReadBackWhatWasPut) {
    const int16_t n = shownLabel(QStringLiteral("Font"), 30, 40);
    const int narrow = label(n).textWidth();
    core->setLabelFontBold(n, true);
    core->setLabelFontItalic(n, true);
    core->setLabelFontUnderline(n, true);
    core->setLabelFontSize(n, 20);
    core->setLabelFontName(n, QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(core->LabelFontBold(n));
    EXPECT_TRUE(core->LabelFontItalic(n));
    EXPECT_TRUE(core->LabelFontUnderline(n));
    // Size and family are read from the Label itself, since the LabelFontName getter returns an
    // empty name even for a label that exists.
    EXPECT_EQ(label(n).getFontSize(), 20);
    EXPECT_EQ(label(n).font().family(), "DejaVu Serif");
    EXPECT_GT(label(n).textWidth(), narrow) << "re-measured";
    EXPECT_EQ(label(n).rects()[0].width(), label(n).textWidth()) << "and laid out again";
    core->setLabelTextOrientation(n, PlotterEnums::TEXT_ROTATE_90CW);
    core->setLabelTextAlignmentHor(n, PlotterEnums::TEXT_ALIGN_CENTER_HOR);
    core->setLabelTextAlignmentVer(n, PlotterEnums::TEXT_ALIGN_BOTTOM);
    core->setLabelPixelFromOffsetX(n, 3);
    core->setLabelPixelFromOffsetY(n, -4);
    EXPECT_EQ(core->LabelTextOrientation(n), PlotterEnums::TEXT_ROTATE_90CW);
    EXPECT_EQ(core->LabelTextAlignmentHor(n), PlotterEnums::TEXT_ALIGN_CENTER_HOR);
    EXPECT_EQ(core->LabelTextAlignmentVer(n), PlotterEnums::TEXT_ALIGN_BOTTOM);
    EXPECT_EQ(core->LabelPixelFromOffsetX(n), 3);
    EXPECT_EQ(core->LabelPixelFromOffsetY(n), -4);
    const Label& l = label(n);
    // The anchor (30, 40) moves by the pixel offsets (3, -4) to (33, 36). Because the text is
    // turned by 90 degrees, the alignments change axis: the horizontal centring takes half the
    // height off y, and the bottom alignment leaves the left edge at 33.
    EXPECT_EQ(l.rects()[0], QRect(33, 36 - l.textHeight() / 2, l.textWidth(), l.textHeight()));
}

// Each member by name and by DISPID: a put then a get give what the typed call gives, and a
// missing label raises the same error.
TEST_F(LabelFamily, LateBoundMembersMatchTheTypedOnes) {
    const PlotterDispatch dispatch(*core);
    const struct {
        int id;
        const char* name;
        QVariant put;
        std::function<QVariant()> typed;
    } cases[] = {
        {129, "LabelText", "late", [&] { return QVariant(core->LabelText(0)); }},
        {115, "LabelVisible", true, [&] { return QVariant(core->LabelVisible(0)); }},
        {107, "LabelColor", 0x123456, [&] { return QVariant::fromValue(core->LabelColor(0)); }},
        {119, "LabelOpacity", 0.75, [&] { return QVariant::fromValue(core->LabelOpacity(0)); }},
        {108, "LabelFontBold", true, [&] { return QVariant(core->LabelFontBold(0)); }},
        {109, "LabelFontItalic", true, [&] { return QVariant(core->LabelFontItalic(0)); }},
        {110, "LabelFontUnderline", true, [&] { return QVariant(core->LabelFontUnderline(0)); }},
        {111, "LabelFontSize", 14, [&] { return QVariant::fromValue(core->LabelFontSize(0)); }},
        {112, "LabelFontName", "DejaVu Sans", [&] { return QVariant(core->LabelFontName(0)); }},
        {126, "LabelTextOrientation", 2, [&] { return QVariant::fromValue(core->LabelTextOrientation(0)); }},
        {127, "LabelTextAlignmentHor", 1, [&] { return QVariant::fromValue(core->LabelTextAlignmentHor(0)); }},
        {128, "LabelTextAlignmentVer", 2, [&] { return QVariant::fromValue(core->LabelTextAlignmentVer(0)); }},
        {123, "LabelPositionX", 44, [&] { return QVariant::fromValue(core->LabelPositionX(0)); }},
        {124, "LabelPositionY", 55, [&] { return QVariant::fromValue(core->LabelPositionY(0)); }},
        {125, "LabelPositionType", 1, [&] { return QVariant::fromValue(core->LabelPositionType(0)); }},
        {113, "LabelOffsetX", 0.25, [&] { return QVariant::fromValue(core->LabelOffsetX(0)); }},
        {114, "LabelOffsetY", 0.5, [&] { return QVariant::fromValue(core->LabelOffsetY(0)); }},
        {121, "LabelPixelFromOffsetX", 6, [&] { return QVariant::fromValue(core->LabelPixelFromOffsetX(0)); }},
        {122, "LabelPixelFromOffsetY", -6, [&] { return QVariant::fromValue(core->LabelPixelFromOffsetY(0)); }},
        {132, "LabelBackStyle", 1, [&] { return QVariant::fromValue(core->LabelBackStyle(0)); }},
        {133, "LabelBackColor", 0x00FF00, [&] { return QVariant::fromValue(core->LabelBackColor(0)); }},
        {134, "LabelTimeFadeIn", 400, [&] { return QVariant::fromValue(core->LabelTimeFadeIn(0)); }},
        {135, "LabelTimeFadeOut", 600, [&] { return QVariant::fromValue(core->LabelTimeFadeOut(0)); }},
    };
    // Keeps the table complete: a row dropped by mistake would otherwise go unnoticed, since the
    // loop runs over whatever is there.
    ASSERT_EQ(std::size(cases), 23u);
    // The two calls create labels 0 and 1, one through the name and one through the number of the
    // same member. The rows below use label 0, and 9 stands for one that is missing.
    EXPECT_EQ(dispatch.invoke("AddLabel", Invoke::Call, {"by name"}).toInt(), 0);
    EXPECT_EQ(dispatch.invoke(61, Invoke::Call, {"by number"}).toInt(), 1);
    EXPECT_EQ(dispatch.invoke(32, Invoke::Get).toInt(), 2);
    for (const auto& c : cases) {
        dispatch.invoke(QString::fromLatin1(c.name), Invoke::Put, {0, c.put});
        const QVariant byId = dispatch.invoke(c.id, Invoke::Get, {0});
        // The typed getter runs right after this row's put, so rows that affect each other, such
        // as the positions and the offsets, do not disturb earlier comparisons.
        EXPECT_EQ(byId, c.typed()) << c.name;
        EXPECT_EQ(dispatch.invoke(QString::fromLatin1(c.name), Invoke::Get, {0}), byId) << c.name;
        const auto late = raisedBy([&] { dispatch.invoke(c.id, Invoke::Put, {9, c.put}); });
        ASSERT_TRUE(late) << c.name;
        EXPECT_EQ(late->code(), 0x800A017Cu) << c.name;
        EXPECT_TRUE(late->description().contains(QStringLiteral("[%1]").arg(c.name))) << c.name;
    }
    // The loop only compares getters with each other, and they would agree even if a put were
    // lost. These reads check that the values put have arrived; 0.75 is exact as a float.
    EXPECT_EQ(dispatch.invoke(129, Invoke::Get, {0}).toString(), "late");
    EXPECT_EQ(dispatch.invoke(119, Invoke::Get, {0}).toFloat(), 0.75f);
    // Deletes the labels by number, which the count read by name confirms; label 0 is now missing
    // for both of the error checks below.
    dispatch.invoke(66, Invoke::Call);
    EXPECT_EQ(dispatch.invoke("NumLabels", Invoke::Get).toInt(), 0);
    const auto typed = raisedBy([&] { core->LabelText(0); });
    const auto late = raisedBy([&] { dispatch.invoke("LabelText", Invoke::Get, {0}); });
    ASSERT_TRUE(typed && late);
    EXPECT_EQ(late->code(), typed->code());
    EXPECT_EQ(late->description(), typed->description());
}

// A text far longer than the control costs no more than the control: the label's bitmap holds
// only what can show, whatever the font size and orientation, and the control shows the same
// pixels as with a text just long enough to leave it.
TEST_F(LabelFamily, LongLabelKeepsToTheControlAndShowsWhatFits) {
    using E = PlotterEnums;
    const struct {
        int16_t points;
        int16_t orientation;
        // The number of letters that is enough to run off the control from the anchor at (150,
        // 100); at twice the font size half as many will do.
        int fitting;
    } cases[] = {
        {100, E::TEXT_ROTATE_0, 20},
        {200, E::TEXT_ROTATE_0, 10},
        {100, E::TEXT_ROTATE_90CW, 20},
        {100, E::TEXT_ROTATE_90CCW, 20},
    };
    // Each text gets a control of its own with equal settings, so that the two front buffers can
    // differ only through the length of the text. The label must be complete before the tick that
    // shows it.
    const auto shown = [](const QString& text, const auto& c) {
        auto control = test::composedCore(QSize(300, 200));
        const int16_t n = control->AddLabel(text);
        control->setLabelFontSize(n, c.points);
        control->setLabelTextOrientation(n, c.orientation);
        control->setLabelPositionX(n, 150);
        control->setLabelPositionY(n, 100);
        control->setLabelVisible(n, true);
        control->tick();
        return control;
    };
    for (const auto& c : cases) {
        const auto longer = shown(QString(2000, u'W'), c);
        // The reference stays valid because the control, which lives to the end of the loop body,
        // owns the label.
        const auto& l = dynamic_cast<const Label&>(*longer->findLabel(0));
        // The measured size still covers all 2000 letters, so only the bitmap is cut down to the
        // control and the layout keeps working with the true extent.
        EXPECT_GT(std::max(l.textWidth(), l.textHeight()), 100000) << "measured whole";
        EXPECT_LE(l.bitmap().width(), 300) << c.points << " pt, orientation " << c.orientation;
        EXPECT_LE(l.bitmap().height(), 200) << c.points << " pt, orientation " << c.orientation;
        EXPECT_FALSE(l.bitmap().isNull());

        const auto fitting = shown(QString(c.fitting, u'W'), c);
        EXPECT_EQ(longer->frontBuffer(), fitting->frontBuffer())
            << c.points << " pt, orientation " << c.orientation;
        // Without this check two controls that both show no text would pass the comparison above.
        EXPECT_NE(longer->frontBuffer(), test::composedCore(QSize(300, 200))->frontBuffer())
            << "the text shows";
    }
}

}  // namespace
}  // namespace plotter
