// The requests to end from outside reach the event loop, once; a second one ends the process at once.
#include "manager/shell/startup/TerminationSignals.h"

#include "tests/support/TestApplication.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

constexpr int kWaitMs = 30000;

// The action a signal has now.
struct sigaction actionOf(int signal)
{
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current;
}

void setAction(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigaction(signal, &action, nullptr);
}

void noteSignal(int) {}

class TerminationSignalsTest : public ::testing::TestWithParam<int> {
protected:
    TerminationSignalsTest() { zvtest::TestApplication::instance(); }
};

TEST_P(TerminationSignalsTest, TheSignalReachesTheEventLoopOnceAndTheProcessGoesOn)
{
    std::vector<int> told;
    {
        const shell::TerminationSignals requests([&told](int signal) { told.push_back(signal); });
        ASSERT_EQ(std::raise(GetParam()), 0);
        ASSERT_TRUE(QTest::qWaitFor([&told] { return !told.empty(); }, kWaitMs));
        EXPECT_EQ(told, std::vector<int>{GetParam()});
        // The handler gave every signal its default action back: a second one would end the process.
        for (const int signal : shell::TerminationSignals::kSignals)
            EXPECT_EQ(actionOf(signal).sa_handler, SIG_DFL) << shell::TerminationSignals::name(signal).toStdString();
    }
}

// Killed by the second signal, while the first one's end has not even begun: the event loop
// never ran in between.
TEST_P(TerminationSignalsTest, ASecondSignalEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int second = GetParam() == SIGTERM ? SIGINT : SIGTERM;
    EXPECT_EXIT(
        {
            zvtest::TestApplication::instance();
            const shell::TerminationSignals requests([](int) {});
            std::raise(GetParam());
            std::raise(second);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(second), "");
}

INSTANTIATE_TEST_SUITE_P(EachRequest, TerminationSignalsTest, ::testing::ValuesIn(shell::TerminationSignals::kSignals),
    [](const ::testing::TestParamInfo<int>& info) { return shell::TerminationSignals::name(info.param).toStdString(); });

// nohup's ignored SIGHUP stays ignored; the other requests are still taken.
TEST(TerminationSignalsActionsTest, ASignalIgnoredBeforeStaysIgnored)
{
    zvtest::TestApplication::instance();
    const struct sigaction before = actionOf(SIGHUP);
    setAction(SIGHUP, SIG_IGN);
    std::vector<int> told;
    {
        const shell::TerminationSignals requests([&told](int signal) { told.push_back(signal); });
        EXPECT_EQ(actionOf(SIGHUP).sa_handler, SIG_IGN);
        std::raise(SIGHUP);
        std::raise(SIGTERM);
        ASSERT_TRUE(QTest::qWaitFor([&told] { return !told.empty(); }, kWaitMs));
        EXPECT_EQ(told, std::vector<int>{SIGTERM});
    }
    sigaction(SIGHUP, &before, nullptr);
}

TEST(TerminationSignalsActionsTest, TheActionsBeforeComeBack)
{
    zvtest::TestApplication::instance();
    const struct sigaction before = actionOf(SIGTERM);
    setAction(SIGTERM, noteSignal);
    {
        const shell::TerminationSignals requests([](int) {});
        EXPECT_NE(actionOf(SIGTERM).sa_handler, noteSignal);
    }
    EXPECT_EQ(actionOf(SIGTERM).sa_handler, noteSignal);
    sigaction(SIGTERM, &before, nullptr);
}

}  // namespace
