// Every window the program opens at its first start shows wholly inside what the operator can
// reach: a child of the main window inside what the main area shows, any other window inside the
// available part of the screen. Also run on a screen smaller than the program's largest windows.

#include "tests/manager/e2e/ProgramTestSupport.h"

#include "manager/alarms/alert/FormAlert.h"
#include "manager/alarms/options/FormOptions.h"
#include "manager/alarms/options/OptionsDialog.h"
#include "manager/alarms/thresholds/FormSetAlarm.h"
#include "manager/alarms/thresholds/SetAlarmDialog.h"
#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/scheduler/FormSchedule.h"
#include "manager/shell/windows/WindowManager.h"
#include "manager/testbench/FormTest.h"
#include "manager/testbench/ModuleTest.h"

#include <QScreen>

namespace {

using Outcome = shell::Startup::Outcome;
using namespace e2etest;

class FirstPlacesEndToEndTest;

// How the operator brings a window up, and the window once it shows (nullptr before).
struct FirstShow {
    const char* name;
    std::function<void(FirstPlacesEndToEndTest&)> open;
    std::function<QWidget*(FirstPlacesEndToEndTest&)> shown;
};

class FirstPlacesEndToEndTest : public ProgramFixture, public ::testing::WithParamInterface<FirstShow> {
public:
    // The program's own scheduler window.
    FirstPlacesEndToEndTest() { productionSchedule_ = true; }

    QWidget* ifVisible(QWidget* widget) { return widget && widget->isVisible() ? widget : nullptr; }
    QWidget* schedule()
    {
        scheduler::FormSchedule* form = program_->wiring().schedule().form();
        return form ? ifVisible(&form->subWindow()) : nullptr;
    }
    QWidget* testBench() { return ifVisible(&program_->wiring().testBench().form().subWindow()); }
    QWidget* options() { return ifVisible(&program_->wiring().options().dialog().subWindow()); }
    QWidget* deviceList() { return ifVisible(&program_->wiring().deviceList().form().subWindow()); }
    QWidget* msgBox() { return ifVisible(&context().services().msgBox()); }
    QWidget* logWindow() { return ifVisible(&context().log().logWindow()); }
    QWidget* alert() { return ifVisible(&program_->wiring().alert()); }
    devicewindow::FormPlotter* deviceWindow() { return deviceWindowOf(main(), kSerialB); }
    QWidget* deviceWindowShown()
    {
        devicewindow::FormPlotter* form = deviceWindow();
        return form ? ifVisible(&form->subWindow()) : nullptr;
    }
    QWidget* setAlarm()
    {
        thresholds::FormSetAlarm* form = dynamic_cast<thresholds::SetAlarmDialog&>(context().neighbours().setAlarm).form();
        return form ? ifVisible(&form->subWindow()) : nullptr;
    }

    void openDeviceWindow() { ASSERT_EQ(program_->wiring().windows().openWindow(kSerialB, false, true), 0); }
    void openSetAlarm()
    {
        openDeviceWindow();
        devicewindow::FormPlotter* form = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            form = deviceWindow();
            return form && form->tools().tool(QStringLiteral("ID_SetAlarms")).isEnabled();
        }, e2etest::kGenerousMs));
        clickTool(*form, "ID_SetAlarms");
    }
    void triggerTool(const char* key) { action(key).trigger(); }
    void raiseAlert()
    {
        context().settings().alertWindowEnabled = -1;
        program_->wiring().alert().setMessage(true);
    }

    // In each direction the room lacks, a window that cannot be made as small as the room starts
    // where the room starts, at its least size.
    static bool atLeastWhereRoomLacks(const QWidget& window, const QRect& room, const QRect& frame)
    {
        const QSize least = window.minimumSize() + (frame.size() - window.size());
        const bool across = (frame.left() >= room.left() && frame.right() <= room.right())
            || (frame.left() == room.left() && frame.width() == least.width());
        const bool down = (frame.top() >= room.top() && frame.bottom() <= room.bottom())
            || (frame.top() == room.top() && frame.height() == least.height());
        return across && down;
    }

    // Where the window may stand and where its frame stands, in the same co-ordinates.
    static std::pair<QRect, QRect> roomAndFrame(QWidget& window)
    {
        if (auto* child = qobject_cast<QMdiSubWindow*>(&window)) {
            const QMdiArea* area = child->mdiArea();
            return {QRect(QPoint(0, 0), area ? area->viewport()->size() : QSize()), child->geometry()};
        }
        const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        return {screen->availableGeometry(), window.frameGeometry()};
    }
};

TEST_P(FirstPlacesEndToEndTest, FirstShowLiesInsideWhatTheOperatorCanReach)
{
    const FirstShow& show = GetParam();
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    if (std::string(show.name) != "MessageBox")
        closeFirstRunBox();
    show.open(*this);
    QWidget* window = nullptr;
    QRect room;
    QRect frame;
    // Judged once the window shows and then again once its size is final: a window that grows after
    // its show is caught by the second look.
    const auto inside = [&] {
        window = show.shown(*this);
        if (!window)
            return false;
        std::tie(room, frame) = roomAndFrame(*window);
        return !room.isEmpty() && (room.contains(frame) || atLeastWhereRoomLacks(*window, room, frame));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return show.shown(*this) != nullptr; }, e2etest::kGenerousMs)) << show.name << " never showed";
    // Whatever the show queued (a size held, a place taken) has run when a posted call comes back.
    bool settled = false;
    QMetaObject::invokeMethod(&main(), [&settled] { settled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled; }, e2etest::kGenerousMs));
    EXPECT_TRUE(inside()) << show.name << ": " << describe(frame) << " in " << describe(room);
    saveGrab(main(), QStringLiteral("first-place-") + QString::fromLatin1(show.name));
}

void nothing(FirstPlacesEndToEndTest&) {}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FirstPlacesEndToEndTest,
    ::testing::Values(
        FirstShow{"Schedule", [](FirstPlacesEndToEndTest& t) { t.triggerTool("ID_Schedule"); },
            [](FirstPlacesEndToEndTest& t) { return t.schedule(); }},
        FirstShow{"TestBench", nothing, [](FirstPlacesEndToEndTest& t) { return t.testBench(); }},
        FirstShow{"Options", [](FirstPlacesEndToEndTest& t) { t.triggerTool("ID_Options"); },
            [](FirstPlacesEndToEndTest& t) { return t.options(); }},
        FirstShow{"DeviceList", nothing, [](FirstPlacesEndToEndTest& t) { return t.deviceList(); }},
        FirstShow{"Alert", [](FirstPlacesEndToEndTest& t) { t.raiseAlert(); },
            [](FirstPlacesEndToEndTest& t) { return t.alert(); }},
        FirstShow{"SetAlarm", [](FirstPlacesEndToEndTest& t) { t.openSetAlarm(); },
            [](FirstPlacesEndToEndTest& t) { return t.setAlarm(); }},
        FirstShow{"Log", [](FirstPlacesEndToEndTest& t) { t.triggerTool("ID_Log"); },
            [](FirstPlacesEndToEndTest& t) { return t.logWindow(); }},
        FirstShow{"MessageBox", nothing, [](FirstPlacesEndToEndTest& t) { return t.msgBox(); }},
        FirstShow{"DeviceWindow", [](FirstPlacesEndToEndTest& t) { t.openDeviceWindow(); },
            [](FirstPlacesEndToEndTest& t) { return t.deviceWindowShown(); }}),
    [](const ::testing::TestParamInfo<FirstShow>& info) { return std::string(info.param.name); });

}  // namespace
