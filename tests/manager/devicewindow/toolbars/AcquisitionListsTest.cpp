/*
 * Checks the lists of the acquisition toolbar: rates, durations, the loop caption and site
 * numbers. Each test drives the form, then reads the tool's entries, index, text or caption, and
 * for durations also what reached the fake engine. Most tests run a table of cases on one window,
 * so a case starts from the state the case before it left, unless the loop resets it. The duration
 * tool switches between a minute list and an hour list, so an index means something only together
 * with the list shown.
 */
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

class AcquisitionListsTest : public ::testing::Test {
protected:
    shell::Tool& tool(const char* key) { return form.tools().tool(QString::fromLatin1(key)); }
    // Sets only the index, as a user's choice would leave it; the tests then call the form method
    // that acts on it.
    void select(const char* key, int index) { form.tools().setComboIndex(QString::fromLatin1(key), index); }

    // Must stay the first member: form and engine are references obtained from it, and members are
    // initialised in order of declaration.
    DeviceWindowHarness harness;
    devicewindow::FormPlotter& form = harness.form();
    FakeEngine& engine = harness.engine();
};

QStringList hertz(std::initializer_list<int> rates)
{
    QStringList entries;
    for (const int rate : rates)
        entries.append(QStringLiteral("%1 Hz").arg(rate));
    return entries;
}

TEST_F(AcquisitionListsTest, FrequencyListsFollowTheModel)
{
    const struct {
        std::int16_t model;
        QStringList entries;
    } cases[] = {
        {200, hertz({100, 200, 400, 800, 1600, 3200})},
        {192, hertz({128, 256, 512, 1024})},
        {194, hertz({128, 256, 512, 1024})},
    };
    for (const auto& c : cases) {
        // Moves the selection off 0 first, so that index 0 afterwards shows that the refill reset
        // it.
        select("ID_Freq", 2);
        form.fillFrequencyList(c.model);
        EXPECT_EQ(tool("ID_Freq").entries(), c.entries) << c.model;
        EXPECT_EQ(tool("ID_Freq").index(), 0) << c.model;
        EXPECT_TRUE(form.state().enableKeys);
    }
}

TEST_F(AcquisitionListsTest, SelectsTheRateOrShowsTheOneTheListLacks)
{
    form.fillFrequencyList(192);
    const struct {
        std::int32_t rate;
        bool found;
        int index;
        // The text seen by the user. For a missing rate nothing is selected, index -1, and the
        // combo box shows its placeholder, such as "300 Hz". The found rates placed after missing
        // ones check that a selection comes back.
        const char* shown;
    } cases[] = {{512, true, 2, "512 Hz"}, {32768, false, -1, "32768 Hz"}, {300, false, -1, "300 Hz"},
        {128, true, 0, "128 Hz"}, {1024, true, 3, "1024 Hz"}};
    for (const auto& c : cases) {
        EXPECT_EQ(form.setFrequenza(c.rate), c.found) << c.rate;
        EXPECT_EQ(tool("ID_Freq").index(), c.index) << c.rate;
        const QComboBox* combo = tool("ID_Freq").combo();
        // Stops the test here, as the next line dereferences the combo box.
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(c.found ? combo->currentText() : combo->placeholderText(), QString::fromLatin1(c.shown)) << c.rate;
    }
}

// Index n above 0 stands for 2n minutes: index 1 is " 00:02" and index 30 is " 01:00". With "
// Free" in front and " hours" at the end that makes 32 entries.
QStringList minuteList()
{
    QStringList entries{QStringLiteral(" Free")};
    for (int m = 2; m <= 60; m += 2)
        entries.append(QStringLiteral(" %1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0')));
    entries.append(QStringLiteral(" hours"));
    return entries;
}

TEST_F(AcquisitionListsTest, DurationListsHoldTheDuration)
{
    // Below 3600 seconds the minute list is used, from 3600 on the hour list. That one has "
    // mins." at 0 and then half-hour steps from one hour, so the index is seconds / 1800 - 1: 5400
    // gives 2 and 72000 gives 39. Longer durations stay on the last entry, and a negative one
    // counts as free.
    const struct {
        std::int32_t seconds;
        bool minuteList;
        int index;
        const char* text;
    } cases[] = {
        {0, true, 0, " Free"},
        {60, true, 0, " Free"},  // a minute: index 0.5 goes to the even 0
        {120, true, 1, " 00:02"},
        {180, true, 2, " 00:04"},  // three minutes: 1.5 goes to 2
        {3540, true, 30, " 01:00"},  // 59 minutes: 29.5 goes to 30
        {3600, false, 1, " 01:00"},
        {5400, false, 2, " 01:30"},
        {72000, false, 39, " 20:00"},
        {-1, true, 0, " Free"},
        {200000, false, 39, " 20:00"},
    };
    for (const auto& c : cases) {
        form.setDuration(c.seconds);
        EXPECT_EQ(form.lists().isMinuteList(), c.minuteList) << c.seconds;
        EXPECT_EQ(tool("ID_Duration").entries().size(), c.minuteList ? 32 : 40) << c.seconds;
        EXPECT_EQ(tool("ID_Duration").index(), c.index) << c.seconds;
        EXPECT_EQ(tool("ID_Duration").text(), QString::fromLatin1(c.text)) << c.seconds;
    }
    // The last case left the hour list, so this also checks the way back to minutes.
    form.setDuration(0);
    EXPECT_EQ(tool("ID_Duration").entries(), minuteList());
    form.setDuration(3600);
    EXPECT_EQ(tool("ID_Duration").entries().first(), QStringLiteral(" mins."));
    EXPECT_EQ(tool("ID_Duration").entries().last(), QStringLiteral(" 20:00"));
}

TEST_F(AcquisitionListsTest, ChosenDurationsBecomeSeconds)
{
    const struct {
        const char* name;
        std::int32_t listedSeconds;  // setDuration before the choice
        int chosen;
        // When false, a fixed duration is returned but not sent to the engine; a free one is sent
        // either way.
        bool toDoSetting;
        std::int32_t seconds;
        // The last entry of either list changes nothing by itself: " hours" at index 31 switches
        // to the hour list at one hour, and " mins." at index 0 of the hour list switches back at
        // two minutes.
        QStringList sent;
        bool loopShown;
        const char* selected;
    } cases[] = {
        {"free", 0, 0, true, 0, {QStringLiteral("setDuration(0, 1)")}, true, " Free"},
        {"free in all-devices mode", 0, 0, false, 0, {QStringLiteral("setDuration(0, 1)")}, true, " Free"},
        {"90 minutes", 3600, 2, true, 5400, {QStringLiteral("setDuration(5400, 1)")}, false, " 01:30"},
        {"90 minutes in all-devices mode", 3600, 2, false, 5400, {}, false, " 01:30"},
        {"hours", 0, 31, true, 3600, {QStringLiteral("setDuration(3600, 1)")}, false, " 01:00"},
        {"mins.", 3600, 0, true, 120, {QStringLiteral("setDuration(120, 1)")}, false, " 00:02"},
    };
    for (const auto& c : cases) {
        form.setDuration(c.listedSeconds);
        select("ID_Duration", c.chosen);
        // Drops what the preparation logged, so that only the calls of setIDDuration are compared.
        engine.calls.clear();
        // Starts from 0 so that the 1 expected after a sent duration is a visible change, and a
        // case that sends nothing must leave the 0.
        form.state().freeTimeLoopIndex = 0;
        EXPECT_EQ(form.setIDDuration(c.toDoSetting), c.seconds) << c.name;
        EXPECT_EQ(engine.calls, c.sent) << c.name;
        EXPECT_EQ(form.state().freeTimeLoopIndex, c.sent.isEmpty() ? 0 : 1) << c.name;
        EXPECT_EQ(tool("ID_TimeLoop").isVisible(), c.loopShown) << c.name;
        EXPECT_EQ(tool("ID_Duration").text(), QString::fromLatin1(c.selected)) << c.name;
    }
    form.setDuration(0);
    select("ID_Duration", 31);
    form.setIDDuration(true);
    EXPECT_FALSE(form.lists().isMinuteList());
    EXPECT_EQ(tool("ID_Duration").index(), 1);
}

TEST_F(AcquisitionListsTest, TheLoopShowsWithAFreeDurationOnly)
{
    form.setDuration(0);
    // 90061 is 86400 + 3600 + 60 + 1: one day, one hour, one minute and one second. Without a full
    // day the day part is left out, as with 9000 below.
    form.setFreeTimeLoop(90061);
    EXPECT_EQ(tool("ID_TimeLoop").caption(), QStringLiteral("Loop: (1d) 01:01:01.0"));
    EXPECT_TRUE(tool("ID_TimeLoop").isVisible());
    form.setFreeTimeLoop(9000);
    EXPECT_EQ(tool("ID_TimeLoop").caption(), QStringLiteral("Loop: 02:30:00.0"));
    select("ID_Duration", 1);
    form.setFreeTimeLoop(9000);
    EXPECT_FALSE(tool("ID_TimeLoop").isVisible());
    form.setDuration(3600);
    // Index 0 is " mins." in the hour list and not " Free", so the loop must stay hidden; the
    // index alone doesn't decide it.
    select("ID_Duration", 0);
    form.setFreeTimeLoop(9000);
    EXPECT_FALSE(tool("ID_TimeLoop").isVisible());
}

TEST_F(AcquisitionListsTest, SiteNumbersHoldTheCurrentSite)
{
    const struct {
        std::int16_t total;
        std::int16_t current;
        int entries;
        int index;
        // The list grows to hold a current site beyond the total: 5 sites with site 7 give 7
        // entries and index 6. It has at least one entry, and a site below 1 selects the first.
        bool enabled;
    } cases[] = {{0, 0, 1, 0, false}, {5, 7, 7, 6, true}, {4, 2, 4, 1, false}, {3, -2, 3, 0, true}};
    for (const auto& c : cases) {
        // Set before the refill, to check that filling the list leaves the enabled state as it
        // was.
        tool("ID_SiteNumber").setEnabled(c.enabled);
        form.initSiteNumber(c.total, c.current);
        const QStringList entries = tool("ID_SiteNumber").entries();
        // Stops on a wrong size, because first() and last() below need a list that isn't empty.
        ASSERT_EQ(entries.size(), c.entries) << c.total << " " << c.current;
        EXPECT_EQ(entries.first(), QStringLiteral(" 1"));
        EXPECT_EQ(entries.last(), QStringLiteral(" %1").arg(c.entries));
        EXPECT_EQ(tool("ID_SiteNumber").index(), c.index);
        EXPECT_EQ(tool("ID_ImportSiteNumber").caption(), QString::number(c.index + 1));
        EXPECT_EQ(tool("ID_SiteNumber").isEnabled(), c.enabled);
    }
}

// The loop's caption grows with its days and stays whole on the bar; its right end shows the
// bar's background, not a cut letter.
TEST_F(AcquisitionListsTest, TheLoopCaptionFitsItsLabel)
{
    form.setDuration(0);
    auto* label = form.findChild<QLabel*>(QStringLiteral("ID_TimeLoop"));
    ASSERT_NE(label, nullptr);
    // Captions of growing length: no days, 32 days with 05:20:00, and 4166 days with 23:59:59.
    for (const std::int32_t seconds : {9000, 32 * 86400 + 19200, 4166 * 86400 + 86399}) {
        SCOPED_TRACE(seconds);
        form.setFreeTimeLoop(seconds);
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
        const QImage picture = label->grab().toImage();
        // Alpha is forced to opaque on both sides of the comparison below, so only the colour
        // counts.
        const QRgb background = label->palette().color(label->backgroundRole()).rgb();
        for (int y = 0; y < picture.height(); ++y)
            EXPECT_EQ(picture.pixel(picture.width() - 1, y) | 0xFF000000U, background | 0xFF000000U) << y;
    }
}

}  // namespace
}  // namespace devicewindowtest
