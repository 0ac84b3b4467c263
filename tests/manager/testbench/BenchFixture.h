#pragma once

#include "manager/testbench/ModuleTest.h"
#include "platform/time/ManualClock.h"
#include "platform/timers/TimerHost.h"
#include "tests/manager/shell/support/ShellHarness.h"
#include "tests/manager/testbench/FakeLine.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace benchtest {

// The test bench in a shell whose neighbours are fakes: the recording bridge, twelve fake
// device windows of which window 0 is bound with three channels, acquiring and current, the
// test station's program id, short waits, TimerSecond on a clock of its own, and a scripted
// generator line unless a test makes another.
class BenchFixture : public ::testing::Test {
protected:
    static constexpr std::chrono::seconds kPatience{30};

    BenchFixture();
    ~BenchFixture() override;

    static shell::ShellTiming benchTiming();
    // The generator line each opening makes.
    virtual std::unique_ptr<testbench::InstrumentIo> makeLine();

    shell::ShellContext& context() { return harness_.context(); }
    shelltest::RecordingBridge& bridge() { return harness_.bridge; }
    shelltest::FakeDeviceWindow& window(int index) { return *harness_.deviceWindows.at(static_cast<std::size_t>(index)); }
    testbench::FormTest& form() { return bench_.form(); }
    QStringList logItems();
    // The program log's lines from the first mention of start on, in order.
    QStringList programLogLines(const QString& start) const;
    // The last of them; empty when there is none.
    QString lastProgramLogLine(const QString& start) const
    {
        const QStringList lines = programLogLines(start);
        return lines.value(lines.size() - 1);
    }
    QString statusText();
    bool mainToolPressed(const QString& key);
    // The bridge calls whose names are in names, with their arguments.
    QStringList bridgeCalls(const QStringList& names) const;
    // Opens the generator with the "Open" box on COM port 1.
    void openGenerator();
    bool eventually(const std::function<bool()>& condition);

    // First: the widgets below need the application.
    QApplication& application_;
    shelltest::ShellHarness harness_;
    platform::ManualClock timerClock_;
    platform::TimerHost timers_{timerClock_, std::chrono::milliseconds(1)};
    std::shared_ptr<FakeLineScript> line_ = std::make_shared<FakeLineScript>();
    testbench::ModuleTest bench_;
    // The main tools clicked by code or operator, in order.
    QStringList mainClicks_;
};

}  // namespace benchtest
