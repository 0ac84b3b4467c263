#pragma once
// The program on one simulated instrument, with its own scheduler, and what the operator does
// in the scheduler window to plan a recording.

#include "tests/manager/e2e/ProgramTestSupport.h"

#include "manager/fleet/grid/Grid.h"
#include "manager/program/ProgramWiring.h"
#include "manager/scheduler/FormSchedule.h"
#include "manager/scheduler/ProgramSchedule.h"
#include "manager/scheduler/panel/AddPanel.h"
#include "manager/scheduler/panel/FrameAddSchedule.h"
#include "manager/scheduler/panel/PanelAnimation.h"
#include "platform/sync/PumpUntil.h"

#include <QComboBox>

#include <functional>

namespace e2etest {

class SchedulerWindowFixture : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        useInstruments("nodes = 1\n");
    }

    SchedulerWindowFixture() { productionSchedule_ = true; }

    scheduler::ProgramSchedule& schedule() { return program_->wiring().schedule(); }
    scheduler::FormSchedule& form() { return *schedule().form(); }
    fleet::Grid& grid() { return form().MSFlexGridSchedule; }
    scheduler::FrameAddSchedule& panel() { return form().panel().frame(); }
    QStringList files() const { return QDir(folder_).entryList(QDir::Files); }

    // The operator's click on "ID_Schedule"; true once the window shows.
    bool showScheduler()
    {
        clickOnBar("ID_Schedule");
        return platform::pumpUntil([&] { return form().subWindow().isVisible(); }, kGenerous);
    }

    // A double click on the add panel's frame; true once the panel has finished opening. Where
    // the panel's timer runs on a test's clock, tick passes one of its intervals on that clock.
    bool openPanel(const std::function<void()>& tick = {})
    {
        QTest::mouseDClick(&panel(), Qt::LeftButton, {}, QPoint(panel().width() / 2, 5));
        int height = -1;
        return platform::pumpUntil(
            [&] {
                // One interval at a time, once the panel has moved by the last.
                if (tick && panel().height() != height) {
                    height = panel().height();
                    tick();
                }
                return form().panel().animation().panelState() == scheduler::PanelAnimation::kOpen;
            },
            kGenerous);
    }

    // The first listed serial, chosen with the keyboard; empty when the list offers none.
    QString chooseFirstSerial()
    {
        QComboBox& serials = panel().ComboSerialNumber;
        serials.setFocus();
        QTest::keyClick(&serials, Qt::Key_Down);
        return serials.currentIndex() == 1 ? serials.currentText() : QString();
    }

    // "Now + 1'", then "Add schedule".
    void addStartingInAMinute()
    {
        QTest::mouseClick(&panel().CommandNow, Qt::LeftButton);
        QTest::mouseClick(&panel().CommandAddSchedule, Qt::LeftButton);
    }

    const QString folder_ = emptySchedulesFolder();
};

}  // namespace e2etest
