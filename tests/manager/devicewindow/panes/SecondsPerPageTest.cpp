/*
 * Follows a page length from the ID_Second combo to the places it lands: a duration or choice
 * becomes a list index, a cap on samples per page lowers it, and the result resizes the trace
 * queues and is stored as secondsPerPage. The fixture builds the traces first, since pages are
 * read back from their queues. Tests that check the stored value first bind the window to
 * configuration slot 0.
 */
#include "tests/manager/devicewindow/support/PanesFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

class SecondsPerPageTest : public PanesFixture {
protected:
    SecondsPerPageTest() { buildTraces(); }

    shell::Tool& combo() const { return form.tools().tool(QStringLiteral("ID_Second")); }
    QString selected() const { return combo().index() < 0 ? QString() : combo().entries().at(combo().index()); }
    std::int32_t pageOf(int trace) const
    {
        // The queue holds one slot more than the page has samples: 641 for a page of 640.
        return plotter.traces().at(static_cast<std::size_t>(trace))->queue().capacity() - 1;
    }
    float storedSeconds() { return harness.configs.slot(0).block3.secondsPerPage; }
};

TEST_F(SecondsPerPageTest, TheListHoldsElevenPageLengthsWithTheirCaptions)
{
    EXPECT_EQ(combo().entries(),
        QStringList({" 1 sec.", " 2 sec.", " 5 sec.", " 10 sec.", " 20 sec.", " 40 sec.", " 1 min.", " 5 min.",
            " 10 min.", " 30 min.", " 60 min."}));
    EXPECT_EQ(selected(), QStringLiteral(" 1 min."));
    EXPECT_EQ(form.buildSecondList(0), 9);
    // 11 is one past the last index, so the first entry is selected; filling the list again does
    // not append to it.
    form.initSecond(1, 11);
    EXPECT_EQ(combo().entries().size(), 11);
    EXPECT_EQ(selected(), QStringLiteral(" 1 sec."));
}

TEST_F(SecondsPerPageTest, ADurationSelectsItsEntryOrTheShorterOne)
{
    struct Case {
        double seconds;
        const char* entry;
    };
    const Case cases[] = {{128, " 1 min."}, {60, " 1 min."}, {3600, " 60 min."}, {5000, " 60 min."},
        {2000, " 30 min."}, {0, " 1 sec."}, {0.5, ""}};
    for (const Case& c : cases) {
        // No case expects entry 3, " 10 sec.", so a setSecondValue that moved nothing would fail.
        form.setSecond(3);
        form.state().enableKeys = false;
        form.setSecondValue(c.seconds);
        EXPECT_EQ(selected(), QString::fromUtf8(c.entry)) << c.seconds;
    }
}

TEST_F(SecondsPerPageTest, EntriesOutsideTheListReadZeroAndApplyNothing)
{
    EXPECT_FLOAT_EQ(form.getSecondList(10), 3600.0F);
    EXPECT_FLOAT_EQ(form.getSecondList(11), 0.0F);
    EXPECT_FLOAT_EQ(form.getSecondList(-1), 0.0F);
    form.state().indexDeviceConfig = 0;
    // 42 is no entry's length, so a store from either index would show.
    harness.configs.slot(0).block3.secondsPerPage = 42;
    const std::int32_t page = pageOf(0);
    for (const std::int32_t index : {-1, 11}) {
        form.setIDSecond(index);
        EXPECT_EQ(pageOf(0), page) << index;
        EXPECT_FLOAT_EQ(storedSeconds(), 42.0F) << index;
    }
}

TEST_F(SecondsPerPageTest, TheCapLowersTheIndexQuietly)
{
    engine.rate = 1024;
    QSignalSpy changes(&form.tools(), &shell::ToolSet::comboChanged);
    // A variable, because maxSecondIndex takes its argument by reference and can change it. At
    // 1024 samples per second 60 s is 61440 samples and fits, 300 s is 307200 and does not: 10
    // becomes 6.
    std::int16_t index = 10;
    EXPECT_EQ(form.maxSecondIndex(index), 6);
    EXPECT_EQ(selected(), QStringLiteral(" 1 min."));
    EXPECT_EQ(changes.count(), 0);

    form.setSecond(2);
    std::int16_t negative = -2;
    EXPECT_EQ(form.maxSecondIndex(negative), 0);
    EXPECT_EQ(negative, 0);
    EXPECT_EQ(selected(), QStringLiteral(" 5 sec."));
}

TEST_F(SecondsPerPageTest, AChoiceOverTheCapEndsWithTheLongestPageThatFits)
{
    form.state().indexDeviceConfig = 0;
    struct Case {
        std::int32_t rate;
        const char* chosen;
        const char* applied;
        float seconds;
    };
    // Seconds times rate decides: at 3200, 40 s is 128000 samples and fits, 60 s is 192000 and
    // does not.
    const Case cases[] = {{1024, " 5 min.", " 1 min.", 60}, {3200, " 60 min.", " 40 sec.", 40},
        {128, " 60 min.", " 10 min.", 600}, {128, " 5 min.", " 5 min.", 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        engine.rate = c.rate;
        form.tools().setComboIndex(QStringLiteral("ID_Second"),
            static_cast<int>(combo().entries().indexOf(QString::fromUtf8(c.chosen))));
        EXPECT_EQ(selected(), QString::fromUtf8(c.applied));
        EXPECT_EQ(pageOf(0), static_cast<std::int32_t>(c.seconds * static_cast<float>(c.rate)));
        EXPECT_FLOAT_EQ(storedSeconds(), c.seconds);
    }
}

TEST_F(SecondsPerPageTest, AWindowWithoutConfigurationStoresNothing)
{
    const float before = form.deviceConfig().block3.secondsPerPage;
    // With no slot bound the traces still take the new page, but the window's configuration keeps
    // its seconds.
    form.setIDSecond(2);
    EXPECT_EQ(pageOf(0), 5 * 128);
    EXPECT_FLOAT_EQ(form.deviceConfig().block3.secondsPerPage, before);
}

}  // namespace
}  // namespace devicewindowtest
