// The requests to end from outside reach the event loop, once; only a second Ctrl+C ends the
// process at once.
#include "manager/shell/startup/TerminationSignals.h"

#include "tests/support/TestApplication.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ostream>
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
        // A log-out's further signals stay handled; only a first Ctrl+C lets a second one end.
        for (const int signal : shell::TerminationSignals::kSignals) {
            const bool fallsBack = signal == SIGINT && GetParam() == SIGINT;
            EXPECT_EQ(actionOf(signal).sa_handler == SIG_DFL, fallsBack)
                << shell::TerminationSignals::name(signal).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachRequest, TerminationSignalsTest, ::testing::ValuesIn(shell::TerminationSignals::kSignals),
    [](const ::testing::TestParamInfo<int>& info) { return shell::TerminationSignals::name(info.param).toStdString(); });

// Two signals in a row, before the event loop has run once: what a log-out sends (SIGTERM and
// SIGHUP, in either order, or repeated) is one request and the process goes on to its end; a
// second Ctrl+C ends it at once.
struct SignalPair {
    int first = 0;
    int second = 0;
    bool endsAtOnce = false;
};

void PrintTo(const SignalPair& pair, std::ostream* out)
{
    *out << shell::TerminationSignals::name(pair.first).toStdString() << " then "
         << shell::TerminationSignals::name(pair.second).toStdString();
}

class TwoSignalsTest : public ::testing::TestWithParam<SignalPair> {};

// The child exits 0 when the event loop was told the first request and nothing else.
TEST_P(TwoSignalsTest, OnlyASecondCtrlCEndsAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SignalPair pair = GetParam();
    const auto twoSignals = [pair] {
        zvtest::TestApplication::instance();
        std::vector<int> told;
        const shell::TerminationSignals requests([&told](int signal) { told.push_back(signal); });
        std::raise(pair.first);
        std::raise(pair.second);
        const bool toldOnce = QTest::qWaitFor([&told] { return !told.empty(); }, kWaitMs);
        QCoreApplication::processEvents();
        std::_Exit(toldOnce && told == std::vector<int>{pair.first} ? 0 : 1);
    };
    if (pair.endsAtOnce)
        EXPECT_EXIT(twoSignals(), ::testing::KilledBySignal(pair.second), "");
    else
        EXPECT_EXIT(twoSignals(), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(EachPair, TwoSignalsTest,
    ::testing::Values(SignalPair{SIGTERM, SIGHUP, false}, SignalPair{SIGHUP, SIGTERM, false},
        SignalPair{SIGTERM, SIGTERM, false}, SignalPair{SIGHUP, SIGHUP, false}, SignalPair{SIGTERM, SIGINT, false},
        SignalPair{SIGINT, SIGTERM, false}, SignalPair{SIGINT, SIGINT, true}),
    [](const ::testing::TestParamInfo<SignalPair>& info) {
        return shell::TerminationSignals::name(info.param.first).toStdString() + "then"
            + shell::TerminationSignals::name(info.param.second).toStdString();
    });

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
