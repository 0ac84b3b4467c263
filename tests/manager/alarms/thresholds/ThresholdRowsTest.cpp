// The dialog's rows as the operator edits them: typed thresholds, the count sliders, the
// selection row and the value boxes' focus.

#include "tests/manager/alarms/thresholds/ThresholdHarness.h"

#include "manager/alarms/thresholds/RefusedMark.h"
#include "manager/shell/windows/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using thresholdtest::ThresholdHarness;

class ThresholdRowsTest : public ::testing::Test {
protected:
    QString tagOf(int row) { return h.rows().valueTags[static_cast<std::size_t>(row)]; }
    QString textOf(int row) { return h.rows().TextValue[row]->text(); }
    QString countOf(int row) { return h.rows().LabelCount[row]->text(); }
    QColor colourOf(int row) { return h.rows().CheckChannel[row]->palette().color(QPalette::Window); }
    static void pointerEnters(QWidget& widget)
    {
        // The event is sent straight to the widget, so the test does not depend on where the real
        // pointer stands.
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(widget.mapToGlobal(QPoint(1, 1))));
        QApplication::sendEvent(&widget, &event);
    }
    // A move with no button pressed, sent to the form itself, stands for the pointer leaving the
    // rows for the background.
    void pointerOverForm()
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(2, 2), QPointF(h.form().mapToGlobal(QPoint(2, 2))), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&h.form(), &event);
    }

    ThresholdHarness h;
};

// Row 0 is the selection row and rows 1 to 6 are the channels, so a count of 7 means six named
// channels. Rows lie 400 twips apart from 600 on: at 15 twips to the pixel, row 0 stands at 40,
// row 3 at 120 and row 6 at 200.
TEST_F(ThresholdRowsTest, LoadBuildsSixNamedRowsPlacedInTwips)
{
    thresholds::ThresholdRows& rows = h.rows();
    ASSERT_EQ(rows.count(), 7);
    const char* const names[] = {"Sel. channels", "NORTH", "EAST", "UP", "north", "east", "up"};
    for (int row = 0; row < rows.count(); ++row) {
        EXPECT_EQ(rows.CheckChannel[row]->text(), QString::fromLatin1(names[row]));
        EXPECT_EQ(rows.CheckChannel[row]->font().bold(), row > 0);
        EXPECT_EQ(rows.CheckChannel[row]->y(), shell::twipsToPixels(600 + 400 * row));
        EXPECT_EQ(rows.CheckChannel[row]->x(), shell::twipsToPixels(360));
        EXPECT_EQ(rows.TextValue[row]->geometry(), QRect(128, shell::twipsToPixels(600 + 400 * row), 49, 19));
        EXPECT_EQ(rows.CheckSumCont[row]->text(), QStringLiteral("SUM "));
    }
    // isVisibleTo() leaves out whether the windows above are shown. The selection row's box stays
    // hidden until its row is ticked, while a channel's box is visible but takes no focus or keys
    // until its row is ticked and the box enabled.
    EXPECT_FALSE(rows.TextValue[0]->isVisibleTo(&h.form()));
    EXPECT_TRUE(rows.TextValue[1]->isVisibleTo(&h.form()));
    EXPECT_FALSE(rows.TextValue[1]->isEnabled());
    EXPECT_EQ(h.form().subWindow().windowTitle(), QStringLiteral("Set alarms"));
    // "Save all mod." is the lowest control, 600 twips above the form's bottom.
    EXPECT_EQ(rows.CommandSaveAll.geometry().bottom() + 1 + shell::twipsToPixels(600), h.form().height());
    EXPECT_EQ(rows.ComboModules.x(), rows.CommandRead.x());
    EXPECT_EQ(rows.CommandSaveAll.x(), rows.CommandSave.x());
}

// Rows 1 to 3 hold about 27468 levels to a mm/s and rows 4 to 6 about 703, so the same top level
// of 32000 means 1.165 in row 1 and about 45.508 in row 5. A text over the limit is replaced by
// the rounded limit: 46 becomes 45.5 with 31994. 45.5075 still lies within it and stays as typed,
// with 31999.
TEST_F(ThresholdRowsTest, TypedThresholdsAreLimitedAndKeepTheirLevel)
{
    h.openInstrument(0);
    h.tick(1);
    h.tick(5);
    h.type(1, QStringLiteral("2"));
    EXPECT_EQ(textOf(1), QStringLiteral("1.165"));
    EXPECT_EQ(tagOf(1), QStringLiteral("32000"));
    h.type(5, QStringLiteral("46"));
    EXPECT_EQ(textOf(5), QStringLiteral("45.5"));
    EXPECT_EQ(tagOf(5), QStringLiteral("31994"));
    h.type(5, QStringLiteral("45.5075"));
    EXPECT_EQ(textOf(5), QStringLiteral("45.5075"));
    EXPECT_EQ(tagOf(5), QStringLiteral("31999"));
}

// The texts go through one box in turn, so an expected tag can depend on the entries before it:
// 1e-1 leaves the 13733 of 0,5, and 20 s the 30214 of 1,1. The last, 12,5, is a number but over
// the limit of row 1, so it is accepted and cut to 32000.
TEST_F(ThresholdRowsTest, TypedTextThatIsNoNumberIsMarkedAndKeepsTheLevelBefore)
{
    h.openInstrument(0);
    h.tick(1);
    QLineEdit& box = *h.rows().TextValue[1];
    struct Entry {
        const char* text;
        bool marked;
        const char* tag;
    };
    // The tag is the level a save sends: a refused text leaves the last accepted one.
    const Entry entries[] = {{"0,5", false, "13733"}, {"1e-1", true, "13733"}, {"1,1", false, "30214"},
        {"20 s", true, "30214"}, {"abc", true, "30214"}, {"12,5", false, "32000"}};
    for (const Entry& entry : entries) {
        box.setText(QString::fromLatin1(entry.text));
        EXPECT_EQ(thresholds::RefusedMark::isShown(box), entry.marked) << entry.text;
        EXPECT_EQ(tagOf(1), QString::fromLatin1(entry.tag)) << entry.text;
        // The fill shows: a refused box is red, an accepted one is not.
        const QColor middle = box.grab().toImage().pixelColor(box.width() - 3, box.height() / 2);
        // The sampled pixel lies close to the right edge at half height, clear of the short text
        // and the frame.
        EXPECT_EQ(middle == QColor(Qt::red), entry.marked) << entry.text;
    }
    EXPECT_EQ(textOf(1), QStringLiteral("1.165"));
    // Key by key, with the comma as the decimal mark.
    h.type(1, QStringLiteral("0,5"));
    EXPECT_EQ(textOf(1), QStringLiteral("0,5"));
    EXPECT_EQ(tagOf(1), QStringLiteral("13733"));
    // Focus leaving a refused box keeps it as typed, with its mark.
    h.type(1, QStringLiteral("abc"));
    h.rows().TextValue[2]->setFocus();
    EXPECT_EQ(textOf(1), QStringLiteral("abc"));
    EXPECT_TRUE(thresholds::RefusedMark::isShown(box));
}

TEST_F(ThresholdRowsTest, EveryChannelCaptionFitsItsBox)
{
    // sizeHint() follows the caption and its font, so a longer name or a wider type that no longer
    // fits the box fails here.
    for (QCheckBox* box : h.rows().CheckChannel)
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
}

TEST_F(ThresholdRowsTest, NothingOrLessBecomesTheSmallestThresholdOnFocusInAndOut)
{
    h.openInstrument(0);
    // Both rows are ticked, since the focus moves between their boxes and a disabled box would not
    // take it. Row 1 is checked once after losing the focus and once after gaining it.
    for (int row : {1, 2})
        h.tick(row);
    for (const char* text : {"0", "-3"}) {
        h.rows().TextValue[1]->setFocus();
        h.rows().TextValue[1]->setText(QString::fromLatin1(text));
        h.rows().TextValue[2]->setFocus();
        EXPECT_EQ(textOf(1), QStringLiteral("0.01")) << "focus out, " << text;
        h.rows().TextValue[1]->setText(QString::fromLatin1(text));
        // Row 2 had the focus last, so row 1 gaining it is a new row.
        h.rows().TextValue[2]->setText(QString::fromLatin1(text));
        h.rows().TextValue[1]->setFocus();
        EXPECT_EQ(textOf(1), QStringLiteral("0.01")) << "focus in, " << text;
    }
}

// The count is 256 less the position, so 251 gives 5. Position 255 comes first, because a slider
// already at 1 reports no change when set to 1.
TEST_F(ThresholdRowsTest, SliderGivesTheCountUpsideDown)
{
    h.openInstrument(0);
    h.tick(1);
    QSlider& slider = *h.rows().SliderCount[1];
    // A new slider stands at 1; the count follows each change of position.
    for (const auto& [position, count] : {std::pair{255, "1"}, std::pair{1, "255"}, std::pair{251, "5"}}) {
        slider.setValue(position);
        EXPECT_EQ(countOf(1), QString::fromLatin1(count)) << position;
    }
}

TEST_F(ThresholdRowsTest, SelectionRowSetsTheCountOfEveryTickedRow)
{
    h.openInstrument(0);
    h.tick(2);
    h.tick(5);
    // Row 3 is not ticked and gets a count of its own, 256 - 200 = 56, to show that the selection
    // row passes it by.
    h.rows().SliderCount[3]->setValue(200);
    h.tick(0);
    EXPECT_TRUE(h.rows().SliderCount[0]->isVisibleTo(&h.form()));
    EXPECT_FALSE(h.rows().SliderCount[2]->isVisibleTo(&h.form()));
    h.rows().SliderCount[0]->setValue(251);
    for (int row : {0, 2, 5})
        EXPECT_EQ(countOf(row), QStringLiteral("5")) << row;
    EXPECT_EQ(countOf(3), QStringLiteral("56"));
    EXPECT_EQ(h.rows().CheckChannel[0]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// One typed value is limited for each ticked row by itself: 10 is over the 1.165 of row 2, which
// takes 32000, but fits row 5 as 7031. Row 3 is not ticked and keeps its 0.5.
TEST_F(ThresholdRowsTest, SelectionRowTypesIntoEveryTickedRowWithItsLimit)
{
    h.openInstrument(0);
    h.tick(2);
    h.tick(5);
    h.rows().TextValue[3]->setText(QStringLiteral("0.5"));
    h.tick(0);
    h.rows().CheckSumCont[0]->setChecked(true);
    h.type(0, QStringLiteral("10"));
    EXPECT_EQ(textOf(2), QStringLiteral("1.165"));
    EXPECT_EQ(tagOf(2), QStringLiteral("32000"));
    EXPECT_EQ(textOf(5), QStringLiteral("10"));
    EXPECT_EQ(tagOf(5), QStringLiteral("7031"));
    EXPECT_EQ(textOf(3), QStringLiteral("0.5"));
    for (int row : {2, 5})
        EXPECT_EQ(h.rows().CheckSumCont[row]->text(), QStringLiteral("CONT")) << row;
    EXPECT_EQ(h.rows().CheckSumCont[3]->text(), QStringLiteral("SUM "));
    h.tick(0, false);
    EXPECT_TRUE(h.rows().TextValue[2]->isVisibleTo(&h.form()));
    EXPECT_FALSE(h.rows().TextValue[0]->isVisibleTo(&h.form()));
}

TEST_F(ThresholdRowsTest, TickedRowsShowTheirChannelGroupAndThresholdInTheWindow)
{
    shelltest::FakeDeviceWindow& window = h.openInstrument(0);
    h.tick(2);
    h.tick(4);
    h.tick(4, false);
    // The whole list is compared, so opening the instrument must leave no call, and the order
    // counts. A tick clicks the tool of the row's group, ID_High for row 2 and ID_Low for row 4,
    // before the threshold shows; an untick only hides the threshold and leaves the tool alone.
    EXPECT_EQ(window.memberCalls, (QStringList{"click(0,ID_High,1)", "setThresholdVisible(0,2,1)", "click(0,ID_Low,1)",
                                      "setThresholdVisible(0,4,1)", "setThresholdVisible(0,4,0)"}));
    EXPECT_TRUE(h.rows().TextValue[2]->isEnabled());
    EXPECT_FALSE(h.rows().TextValue[4]->isEnabled());
}

TEST_F(ThresholdRowsTest, TickedRowTakesTheSelectionColour)
{
    h.openInstrument(0);
    h.tick(1);
    EXPECT_EQ(h.rows().CheckChannel[1]->palette().color(QPalette::Window), QColor(192, 255, 192));
    EXPECT_EQ(h.rows().CheckChannel[2]->palette().color(QPalette::Window), QColor(240, 240, 240));
}

TEST_F(ThresholdRowsTest, PointerHighlightsItsRowAndWidensItsSlider)
{
    h.openInstrument(0);
    // The load leaves a highlight standing, which the pointer on the background clears first.
    pointerEnters(*h.rows().TextValue[3]);
    EXPECT_NE(colourOf(3), QColor(192, 255, 192));
    pointerOverForm();
    pointerEnters(*h.rows().TextValue[3]);
    EXPECT_EQ(colourOf(3), QColor(192, 255, 192));
    pointerOverForm();
    EXPECT_EQ(colourOf(3), QColor(240, 240, 240));

    pointerEnters(*h.rows().SliderCount[2]);
    EXPECT_EQ(colourOf(2), QColor(192, 255, 192));
    // Rows are 400 twips apart, so a slider of 1000 twips would reach over its neighbour's; that
    // one is hidden while this one is wide.
    EXPECT_EQ(h.rows().SliderCount[2]->height(), shell::twipsToPixels(1000));
    EXPECT_FALSE(h.rows().SliderCount[1]->isVisibleTo(&h.form()));
    const QLabel& count = *h.rows().LabelCount[2];
    // Centres in whole pixels can differ by one through rounding, hence the tolerance.
    EXPECT_NEAR(h.rows().SliderCount[2]->geometry().center().y(), count.geometry().center().y(), 1);
    pointerOverForm();
    EXPECT_EQ(h.rows().SliderCount[2]->height(), shell::twipsToPixels(500));
    EXPECT_TRUE(h.rows().SliderCount[1]->isVisibleTo(&h.form()));
    EXPECT_FALSE(h.rows().SliderCount[0]->isVisibleTo(&h.form()));
}

}  // namespace
