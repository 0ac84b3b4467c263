/*
 * Runs the real scheduler window against fakes, a manual clock and a temporary folder, and works
 * it through its own widgets. A step from the bridge is queued on the MDI area and reaches the
 * window only when events are pumped, so a test has to deliver steps before checking their effect.
 * Time works the same way: the clock is advanced first, then events are pumped until something the
 * window shows has changed.
 */
#include "tests/manager/scheduler/WindowFixture.h"

#include "manager/fleet/grid/Grid.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/TimeToStartBox.h"
#include "manager/scheduler/panel/AddPanel.h"
#include "manager/scheduler/panel/PanelAnimation.h"
#include "platform/OleColor.h"
#include "platform/sync/PumpUntil.h"
#include "tests/manager/shell/support/LocalClock.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <chrono>

namespace scheduletest {

namespace {

using namespace std::chrono_literals;

constexpr auto kHandled = 10s;

}  // namespace

// The keys are eight characters padded with eight NULs to sixteen. The port is the last member, so
// everything its parts refer to is built before it.
WindowFixture::WindowFixture()
    : serials{QStringLiteral("ZV000101") + QString(8, QChar(u'\0')), QStringLiteral("ZV000202") + QString(8, QChar(u'\0'))},
      port([this] { return parts(); })
{
    // Queued, so a step is handled in a later pass of the event loop and never inside the
    // scheduler call that raised it.
    harness.onStep = [this](std::int64_t step, std::int64_t slot) {
        QMetaObject::invokeMethod(&area, [this, step, slot] { port.handleScheduleStep(step, slot); }, Qt::QueuedConnection);
    };
    area.resize(1200, 900);
    place.height = 6000;
    place.width = 12450;
    QDir().mkpath(folderPath);
    area.show();
    port.initSchedules();
    port.nowPrint();
    port.updateSerialNumber();
    port.showAndFocus();
}

// Unloads while the clock, fakes and area still exist; members are destroyed only after this body.
WindowFixture::~WindowFixture()
{
    port.unload();
}

// The parts refer to the fixture's members, and the folder, serials and alerts go through
// callbacks, so a test's later change to serials is seen at the next call.
scheduler::ProgramSchedule::Parts WindowFixture::parts()
{
    // Nothing waits in real time.
    shell::ShellTiming pauses;
    pauses.scheduleReadPause = 0ms;
    pauses.scheduleAddPassPause = 0ms;
    return {area, place, harness.messages, bridge, harness.log, clock, harness.timers, [this] { return folderPath; },
        [this](const QString& text) { alerts.append(text); }, {fleet, deviceList, opener, windows, [] {}},
        [this] { return serials; }, pauses};
}

scheduler::FrameAddSchedule& WindowFixture::panel()
{
    return form().panel().frame();
}

void WindowFixture::pinNow(const QDateTime& now)
{
    clock.setSystemNow(shelltest::localTime(now.date(), now.time()));
}

// A list shorter than the boxes clears the rest: three texts fill day, month and year and leave
// the time boxes empty.
void WindowFixture::setStartBoxes(const QStringList& texts)
{
    const auto boxes = panel().startBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(texts.value(static_cast<qsizetype>(i)));
}

QStringList WindowFixture::startBoxTexts()
{
    QStringList texts;
    for (const QLineEdit* box : panel().startBoxes())
        texts.append(box->text());
    return texts;
}

void WindowFixture::setStart(const QDateTime& start)
{
    setStartBoxes({QString::number(start.date().day()), QString::number(start.date().month()),
        QString::number(start.date().year()), QString::number(start.time().hour()),
        QString::number(start.time().minute()), QString::number(start.time().second())});
}

void WindowFixture::chooseSerial(int item)
{
    panel().ComboSerialNumber.setCurrentIndex(item);
}

void WindowFixture::typeSerial(const QString& text)
{
    panel().ComboSerialNumber.setEditText(text);
}

void WindowFixture::typeRepeat(const QString& text)
{
    panel().ComboRepeat.setEditText(text);
}

void WindowFixture::pressAdd()
{
    panel().CommandAddSchedule.click();
}

void WindowFixture::deliverSteps()
{
    platform::pumpOnce();
}

// Height and state are taken before the clock moves, or the change could not be noticed. Either
// one ends the wait, since a tick may change the state without moving the panel.
void WindowFixture::tickPanel()
{
    scheduler::PanelAnimation& animation = form().panel().animation();
    const int height = animation.height();
    const auto state = animation.panelState();
    clock.advance(27ms);
    platform::pumpUntil([&] { return animation.height() != height || animation.panelState() != state; }, kHandled);
}

void WindowFixture::tickTimeToStart()
{
    scheduler::TimeToStartBox& box = form().timeToStart();
    const double before = box.secondsToStart();
    const bool shown = box.isShown();
    clock.advance(1s);
    platform::pumpUntil([&] { return box.secondsToStart() != before || box.isShown() != shown; }, kHandled);
}

// The base time is read once, so three entries start exactly 0, 1 and 2 seconds after this time
// tomorrow and no two share a start.
void WindowFixture::addEntries(int count)
{
    chooseSerial(1);
    const QDateTime first = clock.localNow().addDays(1);
    for (int i = 0; i < count; ++i) {
        setStart(first.addSecs(i));
        pressAdd();
    }
}

// An OLE colour keeps red in its lowest byte, so 0x0000FF is red here and must be converted before
// Qt compares it.
bool WindowFixture::isRed(const QWidget& field) const
{
    return field.palette().color(QPalette::Base) == QColor::fromRgb(platform::OleColor::toArgb(0x0000FF));
}

QStringList WindowFixture::files() const
{
    return QDir(folderPath).entryList(QDir::Files, QDir::Name);
}

// The grid reports the colour of its current cell, so this moves the current cell to column 1 of
// the row and leaves it there.
std::uint32_t WindowFixture::rowColor(int row)
{
    grid().setRow(row);
    grid().setCol(1);
    return grid().CellBackColor();
}

}  // namespace scheduletest
