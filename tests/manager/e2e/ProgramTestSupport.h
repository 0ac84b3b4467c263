#pragma once
// What the program's end-to-end tests share: grabs saved as artefacts, finding what shows, acting
// once it shows, and the program started as main starts it.

#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/log/LogWindow.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/tools/ToolSet.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "tests/manager/e2e/FreshHome.h"
#include "tests/manager/e2e/KeptVariables.h"
#include "tests/manager/e2e/RecordingSchedulePort.h"
#include "tests/support/Simulator.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace e2etest {

// The second instrument of the two-instrument bus.
inline const QString kSerialB = QStringLiteral("QMA/1002");

// One instrument, "SIM0001" (3 channels at 128 Hz), acquiring; threshold slot 0 (channel 0) at
// 1,000 counts, and one sample over it makes an alarm. Its signal stays quiet until a test adds a
// spike of kSpikeAmplitude when it wants the alarm: a spike configured from the start would also
// come in the acquisition, at a time the test cannot choose.
inline constexpr char kArmedInstrument[] = "nodes = 1\n"
                                           "node.0.model = 192\n"
                                           "node.0.serial = SIM0001\n"
                                           "node.0.acquiring = 1\n"
                                           "node.0.quiet = 0x7\n"
                                           "node.0.threshold = 1 1 1000 1 1 1\n"
                                           "node.0.alarm_mask = 1 0x1\n";
inline constexpr int kSpikeChannel = 0;
inline constexpr int kSpikeAmplitude = 5000;

// The serial of quietInstruments' instrument on node.
inline QString quietSerial(int node)
{
    return QStringLiteral("TILE%1").arg(node + 1, 4, 10, QLatin1Char('0'));
}

// count acquiring instruments "TILE0001", "TILE0002"... whose channels stay at the zero, so that
// each trace is a line on its baseline.
inline QByteArray quietInstruments(int count)
{
    QByteArray text = "nodes = " + QByteArray::number(count) + '\n';
    for (int node = 0; node < count; ++node) {
        const QByteArray prefix = "node." + QByteArray::number(node) + '.';
        text += prefix + "model = 192\n" + prefix + "serial = " + quietSerial(node).toLatin1() + '\n' + prefix
            + "acquiring = 1\n" + prefix + "quiet = 0x7\n";
    }
    return text;
}

// How long a step of the program may take on a loaded machine before a test gives up on it.
inline constexpr std::chrono::seconds kGenerous{90};
// The same, in the milliseconds QTest::qWaitFor takes.
inline constexpr int kGenerousMs = static_cast<int>(std::chrono::milliseconds(kGenerous).count());

// Where the grabs go: the test's artefacts.
inline QString artefact(const QString& name)
{
    const QString folder = QStringLiteral(ZV_E2E_ARTEFACTS);
    QDir().mkpath(folder);
    return folder + u'/' + name + QStringLiteral(".png");
}

inline void saveGrab(QWidget& widget, const QString& name)
{
    widget.grab().save(artefact(name));
}

// A rectangle as a failure message prints it.
inline std::string describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

inline bool hasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

// A spike of 5,000 counts runs off its row at the window's gains; letters are about 10 high.
inline constexpr int kSpikePixels = 20;

// The leftmost column of the trace area where the trace's colour runs unbroken over more than
// kSpikePixels rows: a spike, not a letter of the amplitude labels in the same colour.
inline std::optional<int> spikeColumn(const QImage& image, const plotter::PlotterCore& plotter, std::int16_t trace)
{
    const QRgb colour = platform::OleColor::toArgb(plotter.TraceColor(trace));
    const QRect area = plotter.traceRect().intersected(image.rect());
    for (int x = area.left(); x <= area.right(); ++x) {
        int run = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            run = image.pixel(x, y) == colour ? run + 1 : 0;
            if (run > kSpikePixels)
                return x;
        }
    }
    return std::nullopt;
}

// A pointer event as the window system delivers it to the widget.
inline void pointer(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// The pointer moved to from, pressed, dragged to to and released. The widget takes what is
// under the pointer from the last move without a button, as the window system has it.
inline void drag(QWidget& widget, QPoint from, QPoint to)
{
    pointer(widget, QEvent::MouseMove, from, Qt::NoButton);
    pointer(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    pointer(widget, QEvent::MouseMove, to, Qt::LeftButton);
    pointer(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Where a part of a sub-window's title bar is drawn (its label, its close button, ...).
inline QRect titleBarPart(QMdiSubWindow& sub, QStyle::SubControl part)
{
    QStyleOptionTitleBar option;
    option.initFrom(&sub);
    option.titleBarFlags = sub.windowFlags();
    option.subControls = QStyle::SC_All;
    option.rect = QRect(0, 0, sub.width(), sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &sub));
    return sub.style()->subControlRect(QStyle::CC_TitleBar, &option, part, &sub);
}

// The operator's click on the close button of a sub-window's title bar. The pointer comes to
// rest there in two moves, as a real one arrives: the sub-window takes the first move off an
// edge or the title as the end of a resize or move, and notes what lies under the pointer only
// on the next one.
inline void clickCloseBox(QMdiSubWindow& sub)
{
    const QPoint close = titleBarPart(sub, QStyle::SC_TitleBarCloseButton).center();
    pointer(sub, QEvent::MouseMove, close, Qt::NoButton);
    pointer(sub, QEvent::MouseMove, close, Qt::NoButton);
    pointer(sub, QEvent::MouseButtonPress, close, Qt::LeftButton);
    pointer(sub, QEvent::MouseButtonRelease, close, Qt::NoButton);
}

// The device window of a serial among the main window's sub-windows, or nullptr.
inline devicewindow::FormPlotter* deviceWindowOf(shell::MDIFormMain& main, const QString& serial)
{
    for (QMdiSubWindow* sub : main.mdiArea().subWindowList()) {
        auto* form = qobject_cast<devicewindow::FormPlotter*>(sub->widget());
        // Keyed by the list's 16 characters.
        if (form && form->getSerialNumber().trimmed() == serial)
            return form;
    }
    return nullptr;
}

// The button of a device window's tool on one of its bars, or on whichever bar holds it.
inline QWidget* toolButton(devicewindow::FormPlotter& form, const char* bar, const char* key)
{
    return form.tools().toolBar(QString::fromLatin1(bar)).widgetForAction(&form.tools().tool(QString::fromLatin1(key)).action());
}

// A tool can stand on several bars: the button shown, else the first one.
inline QWidget* toolButtonOnAnyBar(devicewindow::FormPlotter& form, const char* key)
{
    QWidget* first = nullptr;
    for (const QString& bar : form.tools().toolBarNames()) {
        QWidget* button = toolButton(form, bar.toLatin1().constData(), key);
        if (button && button->isVisible())
            return button;
        if (!first)
            first = button;
    }
    return first;
}

// The shown window of a recording among the main window's sub-windows, or nullptr.
inline devicewindow::FormPlotter* fileWindowOf(shell::MDIFormMain& main)
{
    for (QMdiSubWindow* sub : main.mdiArea().subWindowList()) {
        auto* form = qobject_cast<devicewindow::FormPlotter*>(sub->widget());
        if (form && form->state().isFile && sub->isVisible())
            return form;
    }
    return nullptr;
}

inline void clickTool(devicewindow::FormPlotter& form, const char* key)
{
    QWidget* button = toolButtonOnAnyBar(form, key);
    ASSERT_NE(button, nullptr) << key;
    ASSERT_TRUE(button->isVisible()) << key;
    QTest::mouseClick(button, Qt::LeftButton);
}

// A window configuration as an unexpected end of the last run leaves it: the open mark set, under
// the key the program finds the instrument's record by.
inline bool storeOpenConfig(
    shell::DeviceConfigStore& store, const QString& serial, const std::function<void(shell::DeviceConfig&)>& edit)
{
    shell::DeviceConfig config;
    store.setDeviceConfigDefaults(config);
    config.key = shell::DeviceConfigStore::deviceKey(serial);
    config.serial = serial;
    config.block1.inUse = -1;
    config.block1.open = -1;
    edit(config);
    return store.saveDeviceConfig(config);
}

// The topmost visible widget of a type whose test holds, or nullptr.
template <typename T>
T* visibleTopLevel(const std::function<bool(T&)>& test = [](T&) { return true; })
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* typed = qobject_cast<T*>(widget);
        if (typed && typed->isVisible() && test(*typed))
            return typed;
    }
    return nullptr;
}

inline QLabel* msgBoxLabel(shell::MsgBox& box)
{
    return box.findChild<QLabel*>();
}

inline QPushButton* buttonCaptioned(QWidget& parent, const QString& caption)
{
    for (QPushButton* button : parent.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text().remove(u'&') == caption)
            return button;
    }
    return nullptr;
}

// Runs act once find() gives a widget, polling on the event loop (inside the modal loop that
// shows it), so a slow start never makes the test act too early.
template <typename T>
void whenShown(std::function<T*()> find, std::function<void(T&)> act)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, find, act] {
        T* widget = find();
        if (!widget)
            return;
        poll->stop();
        poll->deleteLater();
        act(*widget);
    });
    poll->start();
}

// Once a file dialog is up, puts path into its name box and clicks its Open button.
inline void typeIntoFileDialogWhenShown(const QString& path)
{
    whenShown<QFileDialog>([] { return visibleTopLevel<QFileDialog>(); }, [path](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        // Pasted rather than typed key by key: the dialog's completer would turn every typed
        // folder part into a lookup of that folder.
        name->setText(path);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
    });
}

// The program's schedules folder, emptied.
inline QString emptySchedulesFolder()
{
    const QString folder = manager::ProgramWiring::baseFolder() + QStringLiteral("Schedules/");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// The window clock ticks every 250 ms; the banner keeps its 5 s, since a busy machine may take
// seconds between showing it and the first look at the window.
inline shell::ShellTiming shortTiming()
{
    shell::ShellTiming timing;
    timing.windowClockTick = std::chrono::milliseconds(250);
    timing.shutdownPause = std::chrono::milliseconds(50);
    return timing;
}

// The program as main starts it, with the scheduler recorded. Each test starts from a home of
// its own, the program's variables and the simulated instruments as its suite set them, whatever
// the tests before it in the process did.
class ProgramFixture : public ::testing::Test {
protected:
    ProgramFixture() { reloadInstruments(); }

    static void SetUpTestSuite()
    {
        qputenv("ZELVARK_BRIDGE", QByteArray(ZV_BRIDGE_LIBRARY));
        qputenv("ZELVARK_SIM_CONFIG", QByteArray(ZV_TWO_INSTRUMENTS));
        zvtest::TestApplication::instance();
        QApplication::setApplicationName(QStringLiteral("ZelvarkManager"));
        reloadInstruments();
    }

    // The simulator takes the instruments the environment names now: it may still be loaded
    // with an earlier suite's instruments, wire logs and faults.
    static void reloadInstruments()
    {
        const zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
        if (simulator.loaded())
            simulator.reset();
        else
            ADD_FAILURE() << "no simulated instruments at ZELVARK_D2XX";
    }

    // The simulated instruments of a suite, given as the stand-in's configuration text.
    static void useInstruments(const QByteArray& configuration)
    {
        static QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/instruments.conf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(configuration);
        file.close();
        qputenv("ZELVARK_SIM_CONFIG", path.toLocal8Bit());
        reloadInstruments();
    }

    void TearDown() override
    {
        if (program_ && HasFailure())
            reportFailure();
        if (program_) {
            if (auto* window = program_->wiring().context().loadedMainWindow(); window && window->isVisible()) {
                window->close();
                EXPECT_TRUE(QTest::qWaitFor([window] { return !window->shuttingDown(); }, kGenerousMs));
            }
        }
        program_.reset();
        QCoreApplication::processEvents();
    }

    // What a failed test leaves its reader beside the failure: the program's log and where the
    // picture of its main window went.
    void reportFailure()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QString name = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
        name.replace(u'/', u'-');
        std::cerr << "--- the program's log at the failure of " << name.toStdString() << ":\n"
                  << logLines().join(u'\n').toStdString() << '\n';
        if (QWidget* window = context().loadedMainWindow()) {
            const QString path = artefact(name + QStringLiteral("-failure"));
            window->grab().save(path);
            std::cerr << "--- its main window at the failure: " << path.toStdString() << '\n';
        }
    }

    shell::Startup::Outcome start(const QStringList& arguments = {})
    {
        program_ = std::make_unique<manager::ManagerProgram>(arguments, schedulePort());
        program_->wiring().context().setOnShutdown({});
        return program_->start();
    }

    // The program as main makes it, not started yet, its device configurations in the base
    // folder's "Config/", so that a test can store some before the start.
    shell::DeviceConfigStore& prepare(const QStringList& arguments)
    {
        program_ = std::make_unique<manager::ManagerProgram>(arguments, schedulePort());
        context().setOnShutdown({});
        const QString configFolder = context().baseFolder() + QStringLiteral("Config/");
        QDir().mkpath(configFolder);
        context().settings().configPath.folder = configFolder;
        return context().deviceConfigs();
    }

    // The program as main starts it, without its presentation, its configurations in the base
    // folder's "Config/", and the window of serial open at 1000 x 600 pixels as the last run
    // left it, with edit's changes. A mailer given stands in for the program's; beforeStart runs
    // last before the start.
    void startWithWindowOpen(const QString& serial, const shell::ShellTiming& timing,
        const std::function<void(shell::DeviceConfig&)>& edit = {}, shell::Mailer* mailer = nullptr,
        const std::function<void()>& beforeStart = {})
    {
        manager::ProgramSubstitutes substitutes;
        substitutes.mailer = mailer;
        program_ = std::make_unique<manager::ManagerProgram>(
            QStringList{QStringLiteral("/nopresentation")}, &schedule_, timing, substitutes);
        context().setOnShutdown({});
        const QString configFolder = context().baseFolder() + QStringLiteral("Config/");
        QDir().mkpath(configFolder);
        context().settings().configPath.folder = configFolder;
        context().messages().setDefaultLanguage();
        ASSERT_TRUE(storeOpenConfig(context().deviceConfigs(), serial, [&edit](shell::DeviceConfig& config) {
            config.block2.top = 0;
            config.block2.left = 0;
            config.block2.height = 9000;
            config.block2.width = 15000;
            if (edit)
                edit(config);
        }));
        if (beforeStart)
            beforeStart();
        ASSERT_EQ(program_->start(), shell::Startup::Outcome::Running);
        closeFirstRunBox();
        main().resize(1400, 900);
    }

    shell::ShellContext& context() { return program_->wiring().context(); }
    shell::MDIFormMain& main() { return context().mainWindow(); }

    // Closes the main window as the operator does and waits until the shutdown has finished.
    bool closeProgram()
    {
        main().close();
        return QTest::qWaitFor([this] { return main().shutDown(); }, kGenerousMs);
    }
    QAction& action(const char* key) { return main().tool(QString::fromLatin1(key)).action(); }
    // The operator's click on a tool of the toolbar.
    void clickOnBar(const char* key)
    {
        QWidget* button = main().toolBarTop().widgetForAction(&action(key));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The log window's lines, oldest first.
    QStringList logLines()
    {
        QStringList texts;
        if (auto* lines = context().log().logWindow().findChild<QListWidget*>()) {
            for (int i = 0; i < lines->count(); ++i)
                texts.append(lines->item(i)->text());
        }
        return texts;
    }
    void closeFirstRunBox()
    {
        shell::MsgBox& box = context().services().msgBox();
        if (QPushButton* cancel = buttonCaptioned(box, QStringLiteral("Cancel")); cancel && box.isVisible())
            QTest::mouseClick(cancel, Qt::LeftButton);
    }

    // The recording port, or nothing for the program's own scheduler.
    shell::SchedulePort* schedulePort() { return productionSchedule_ ? nullptr : &schedule_; }

    // First, so that they are there before anything of the test and go after all of it.
    KeptVariables variables_;
    FreshHome home_;
    e2etest::RecordingSchedulePort schedule_;
    bool productionSchedule_ = false;
    std::unique_ptr<manager::ManagerProgram> program_;
};

}  // namespace e2etest
