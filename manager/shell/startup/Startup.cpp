/*
 * Takes the program from its argument list to a visible main window, or to an early end. run calls
 * the private steps in one fixed order, and they share state through the context: the arguments,
 * the loaded settings, the busy flag, and usbAvailable, which checkBridge sets and listDevices
 * reads. The arguments are stored before anything searches them, the bridge is loaded before it is
 * called, and the settings are loaded before the log window, the tools and the main window are set
 * from them. A bridge that does not load, or a standard exception that leaves a step, ends in
 * startupFailed.
 */
#include "manager/shell/startup/Startup.h"

#include "manager/shell/ports/AlertPort.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/log/LogWindow.h"
#include "manager/shell/ports/Mailer.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/ports/OptionsPort.h"
#include "manager/shell/messages/Prompter.h"
#include "manager/shell/ports/SchedulePort.h"
#include "manager/shell/windows/ScreenInfo.h"
#include "manager/shell/ports/SetAlarmPort.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/ports/TestBenchPort.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowOpener.h"
#include "manager/shell/windows/WindowPlacement.h"
#include "manager/shell/windows/WindowRoutines.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/splash/FormPresentation.h"
#include "iozelvark/control/BridgeLibrary.h"
#include "platform/d2xx/D2xxLibrary.h"
#include "platform/sync/PumpUntil.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>
#include <stdexcept>

namespace shell {

namespace {

// These numbers select texts in the message table; checkBridge and startupFailed look them up
// there.
constexpr int kDriverNotFound = 84;
constexpr int kFileNotFound = 85;
constexpr int kPressOk = 141;
constexpr int kSplashPause = 2000;
constexpr std::int16_t kStartingState = 1;
// One bit of the stored log flags, which the /log switch clears.
constexpr quint32 kLogHidden = 1;

// The bridge library could not be had: the start-up error exit, with nothing more to log.
struct BridgeMissing {};

// A relative path is looked up from the current folder. The empty path is refused before the file
// system is asked.
bool namesExistingFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// The window binds a recording by its folder and name: a name given relative to the folder the
// program was started from is completed from there. One that names nothing is reported as given.
QString fromCurrentFolder(const QString& path)
{
    // Started in /data, "a.trc" becomes "/data/a.trc" if that file exists; otherwise it stays
    // "a.trc".
    const QFileInfo file(path);
    return file.isRelative() && file.exists() ? file.absoluteFilePath() : path;
}

}  // namespace

const QString Startup::kLockFileName = QStringLiteral("ZelvarkManager.lock");

Startup::Outcome Startup::run(const QStringList& arguments)
{
    ProgramGlobals& globals = context_.globals();
    // Stays set while the steps below run; showMainWindow clears it once the window is up, and
    // startupFailed clears it on the error exit.
    globals.busy = true;
    globals.programId = ProgramGlobals::kProgramId;
    try {
        // Without arguments the list holds the single word "test". It matches no switch and does
        // not end in ".trc", so it opens nothing.
        globals.commandArgs = arguments.isEmpty() ? QStringList{QStringLiteral("test")} : arguments;
        // Comes before the bridge and the settings are touched, so a second instance ends without
        // having loaded either.
        if (!takeInstanceLock())
            return Outcome::Ended;
        // Looked up before the settings are loaded, so that the log window can already show the
        // lines of the loading. The result is passed on to applyLogSettings, where it overrides
        // the stored flag.
        const bool logSwitch = findArgument(QStringLiteral("/log")) >= 0;
        if (logSwitch)
            context_.log().logWindow().show();
        logProgramLines();
        if (!context_.bridge().load())
            throw BridgeMissing{};
        context_.bridge().setProgram(ProgramGlobals::kProgramId, 0, 15);
        context_.messages().setDefaultLanguage();
        context_.settingsStore().loadSettings();
        context_.adoptMessageBoxPlace();
        applyLogSettings(logSwitch);
        reportUnusableStorage();
        // False when the operator cancels or the check throws. The log window may have been shown
        // by then, so it is hidden before the program ends.
        if (!checkBridge()) {
            context_.log().logWindow().hide();
            return Outcome::Ended;
        }
        sendVersion();
        // The window stays fully transparent until showMainWindow fades it in or sets it opaque.
        context_.transparence().setFormAlpha(context_.mainWindow(), 0);
        const bool presentation = findArgument(QStringLiteral("/nopresentation")) < 0;
        showSplash(presentation);
        setUpWindowsAndTools();
        loadDialogs();
        showToolsAndInitialise();
        listDevices();
        placeMainWindow();
        showMainWindow(presentation);
        showFirstRunNote();
        openCommandLineFile();
        context_.neighbours().windows.reopenLastWindows(false);
        return Outcome::Running;
    } catch (const BridgeMissing&) {
        return startupFailed();
    } catch (const std::exception& error) {
        context_.log().addLogLine(QString::fromLocal8Bit(error.what()));
        return startupFailed();
    }
}

bool Startup::takeInstanceLock()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // QLockFile does not create the folder its file lies in, so the folder is made first.
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(folder + u'/' + kLockFileName);
    // A timeout of 0 tries once and does not wait for the other holder to let go.
    if (!lock->tryLock(0)) {
        context_.prompter().ask(Prompter::Icon::Warning, context_.version().product,
            QStringLiteral("Another instance of ") + context_.version().product + QStringLiteral(" is running.  "),
            Prompter::Buttons::Ok);
        return false;
    }
    // QLockFile gives up its lock when it is destroyed, so the context takes it over; kept as a
    // local, the lock would end with this method.
    context_.holdInstanceLock(std::move(lock));
    return true;
}

// Also on standard error: the box may be where nobody looks, and the variable is what to change.
void Startup::reportLibraryMissing(const QString& problem, const QString& library, const QString& variable)
{
    // The three texts go in with one arg call, which replaces all places in a single pass. With
    // chained calls, a "%2" inside the problem text would be taken for a place to fill.
    const QString line = QStringLiteral("%1: %2 (the environment variable %3 names the library to load)")
                             .arg(problem, library, variable);
    context_.log().addLogLine(line);
    std::fprintf(stderr, "ZelvarkManager: %s\n", qPrintable(line));
}

void Startup::reportUnusableStorage()
{
    const QStringList problems = context_.settingsStore().unusableStorage();
    if (problems.isEmpty())
        return;
    // Each problem gets its own log line but they share one box. For problems A and B the box
    // reads "A.", "B.", an empty line and the closing sentence. Start-up goes on afterwards.
    for (const QString& problem : problems)
        context_.log().addLogLine(problem);
    context_.prompter().ask(Prompter::Icon::Warning, context_.version().product,
        problems.join(QStringLiteral(".\r\n")) + QStringLiteral(".\r\n\r\nWhat the program would keep there is lost."),
        Prompter::Buttons::Ok);
}

void Startup::logProgramLines()
{
    const VersionInfo& version = context_.version();
    Log& log = context_.log();
    log.addLogLine(version.company);
    log.addLogLine(version.product);
    log.addLogLine(QStringLiteral("Version %1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision));
}

void Startup::applyLogSettings(bool logSwitch)
{
    IniSettings& settings = context_.settings();
    // Changes the settings object itself, so whatever reads the flags later sees the bit cleared
    // as well. Flags of 5 become 4; without the switch they stay 5.
    if (logSwitch)
        settings.logFlags &= ~static_cast<std::int32_t>(kLogHidden);
    Log& log = context_.log();
    log.applyLogFlags(static_cast<quint32>(settings.logFlags));
    LogWindow& window = log.logWindow();
    const FormGeometry& stored = settings.logWindow;
    // The stored place is in twips, in the order top, left, height, width. It is fitted to the
    // available screen area first and only then turned into pixels, in the order setGeometry
    // wants.
    const TwipsBox place = WindowPlacement::fitInside({stored.top, stored.left, stored.height, stored.width},
        context_.screen().availablePixels(), window.minimumSize(), WindowPlacement::frameOf(window));
    window.setGeometry(twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width),
        twipsToPixels(place.height));
}

// Plain switches must match a whole argument, "file=" its beginning and ".trc" its end, all
// regardless of the argument's case. The path keeps its own case for the file test:
// "FILE=/data/A.trc" matches "file=" and is checked as "/data/A.trc". A switch text not listed
// here gives -1.
int Startup::findArgument(const QString& switchText) const
{
    static const QString kFile = QStringLiteral("file=");
    static const QString kTrc = QStringLiteral(".trc");
    const QStringList& args = context_.globals().commandArgs;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const QString lower = arg.toLower();
        if (switchText == u"/nopresentation" || switchText == u"/log" || switchText == u"/moreinstances") {
            if (lower == switchText)
                return i;
        } else if (switchText == kFile) {
            // The size test turns away a bare "file=", which names nothing.
            if (lower.size() > kFile.size() && lower.startsWith(kFile) && namesExistingFile(arg.mid(kFile.size())))
                return i;
        } else if (switchText == kTrc) {
            if (lower.size() > kTrc.size() && lower.endsWith(kTrc) && namesExistingFile(arg))
                return i;
        }
    }
    return -1;
}

// True has two meanings: the driver is there, or it is missing and the operator chose to go on.
// Later steps must therefore ask usbAvailable, not rely on this check having passed.
bool Startup::checkBridge()
{
    ProgramGlobals& globals = context_.globals();
    try {
        // Zero is success; any other result is treated as a missing driver.
        if (context_.bridge().initDLL() == 0) {
            globals.usbAvailable = true;
            return true;
        }
        globals.usbAvailable = false;
        const MessageTable& messages = context_.messages();
        const QString library = QString::fromStdString(platform::d2xx::D2xxLibrary::libraryName());
        // Logged before the box opens, so the line is there whatever the operator answers.
        reportLibraryMissing(messages.message(kDriverNotFound), library, QStringLiteral("ZELVARK_D2XX"));
        const QString text = messages.message(kDriverNotFound) + QStringLiteral(".\r\n") + library
                             + QStringLiteral("\r\n\r\n") + messages.message(kPressOk) + u'.';
        return context_.prompter().ask(Prompter::Icon::Error, context_.version().product, text, Prompter::Buttons::OkCancel)
               == Prompter::Answer::Ok;
    } catch (const std::exception& error) {
        context_.log().addLogLine(QString::fromLocal8Bit(error.what()));
        globals.usbAvailable = false;
        return false;
    }
}

void Startup::sendVersion()
{
    const VersionInfo& version = context_.version();
    // Each part travels as one byte and has to lie within 0 to 255; 256 would arrive as 0.
    context_.bridge().setVersionZV(static_cast<std::uint8_t>(version.major), static_cast<std::uint8_t>(version.minor),
        static_cast<std::uint8_t>(version.revision), 0);
    context_.bridge().setRangeViewAlarm_ZV(&context_.alarmViewRange());
}

// Values and labels share their order, so index 1 is 256 in one list and "256 Hz" in the other.
// The labels are cleared first, so a second call does not double them.
void Startup::initFrequencyTables()
{
    ProgramGlobals& globals = context_.globals();
    globals.frequencyValues = {128, 256, 512, 1024};
    globals.frequencyLabels.clear();
    for (const std::int32_t hz : globals.frequencyValues)
        globals.frequencyLabels.append(QStringLiteral("%1 Hz").arg(hz));
}

void Startup::showSplash(bool presentation)
{
    if (presentation) {
        FormPresentation& splash = context_.splash();
        // A splash that does not load is skipped, and start-up continues without it.
        if (splash.load())
            splash.startLogoZelvarkManager(kSplashPause);
        platform::pumpOnce();
    }
    const VersionInfo& version = context_.version();
    context_.mainWindow().setWindowTitle(version.product + u' ' + version.legalNotice
                                         + QStringLiteral(" ver.%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision));
}

void Startup::setUpWindowsAndTools()
{
    ProgramGlobals& globals = context_.globals();
    // Window numbers start at 0, so neither value names a window. They also differ from each
    // other, so comparing the two finds no match.
    globals.splitWindow = -1;
    globals.lastOpenedWindow = -2;
    globals.openWindowCount = 0;
    context_.deviceConfigs().allocDeviceConfigs(ProgramGlobals::kDeviceWindows);
    // Has to run before setComboFreq below, which takes the labels filled here.
    initFrequencyTables();
    context_.createDeviceWindows();
    MDIFormMain& window = context_.mainWindow();
    window.setComboFreq(globals.frequencyLabels);
    const IniSettings& settings = context_.settings();
    window.tool(QStringLiteral("ID_Alert")).setVisible(settings.alertEnabled != 0);
    context_.bridge().setPathFile(settings.tracePath.folder, settings.alarmPath.folder,
        context_.settingsStore().allAlarmsFile(), context_.settingsStore().logFolder());
    globals.shellReady = true;
    window.setEnableKeys(true);
    WindowRoutines(context_).setApplicationState(kStartingState);
}

void Startup::loadDialogs()
{
    const auto& ports = context_.neighbours();
    ports.mailer.createMailer();
    ports.alert.load();
    ports.setAlarm.load();
    platform::pumpOnce();
    MDIFormMain& window = context_.mainWindow();
    // One tool belongs to each device window, keyed by its number. No device window is open at
    // this point, so all of them start hidden.
    for (int i = 0; i < ProgramGlobals::kDeviceWindows; ++i)
        window.tool(MainTools::windowToolKey(i)).setVisible(false);
    window.updateLastFile();
    window.tool(QStringLiteral("ID_SplitHorizontally")).setVisible(false);
    context_.bridge().setHandleLog(&context_.log().ring());
    ports.options.load();
    // The tool's pressed state and the mode flag describe the same thing and are reset together.
    window.tool(QStringLiteral("ID_AllWindows")).setPressed(false);
    context_.globals().allDevicesMode = false;
}

void Startup::showToolsAndInitialise()
{
    const auto& ports = context_.neighbours();
    MDIFormMain& window = context_.mainWindow();
    const auto show = [&window](const char* key) { window.tool(QString::fromLatin1(key)).setVisible(true); };
    show("ID_Debug");
    ports.testBench.initTest();
    ports.testBench.showAndFocus();
    show("ID_Test");
    show("ID_MeanViewTraces");
    show("ID_Filter");
    show("ID_Log");
    context_.log().initLog();
    show("ID_Schedule");
    ports.schedule.load();
    ports.schedule.initSchedules();
    show("ID_AllWindows");
    window.setEnableKeys(true);
    platform::pumpOnce();
}

// The device list fills from the bridge's notification before the main window shows.
void Startup::listDevices()
{
    MDIFormMain& window = context_.mainWindow();
    Tool& link = window.tool(QStringLiteral("ID_Link"));
    if (context_.globals().usbAvailable) {
        link.setEnabled(true);
        link.setPressed(true);
        context_.bridge().getListDevices();
        platform::pumpOnce();
    } else {
        // Reached when the operator chose OK in checkBridge without a driver: the link tool cannot
        // be used, and the bridge is not asked for devices.
        link.setEnabled(false);
        context_.neighbours().deviceList.loadHidden();
    }
}

// The frame's corner and the client's size, as storePlacement takes them.
void Startup::placeMainWindow()
{
    MDIFormMain& window = context_.mainWindow();
    FormGeometry& stored = context_.settings().mainWindow;
    const bool maximised = stored.state != 0;
    // A stored size of 0 is replaced by the screen's, separately for width and height. Since
    // stored is a reference, the settings change too. For a maximised window the zeros stay as
    // they are.
    if (!maximised && stored.width == 0)
        stored.width = context_.screen().widthTwips();
    if (!maximised && stored.height == 0)
        stored.height = context_.screen().heightTwips();
    const TwipsBox place = WindowPlacement::fitInside({stored.top, stored.left, stored.height, stored.width},
        context_.screen().availablePixels(), window.minimumSizeHint(), WindowPlacement::frameOf(window));
    // The corner is set in both cases, before the window state; only a window that is not
    // maximised also gets its size.
    window.move(twipsToPixels(place.left), twipsToPixels(place.top));
    if (maximised) {
        window.setWindowState(Qt::WindowMaximized);
        return;
    }
    window.setWindowState(Qt::WindowNoState);
    window.resize(twipsToPixels(place.width), twipsToPixels(place.height));
}

void Startup::showMainWindow(bool presentation)
{
    MDIFormMain& window = context_.mainWindow();
    if (presentation) {
        context_.transparence().fadeInForm(window);
        if (FormPresentation* splash = context_.loadedSplash(); splash && splash->isLoaded())
            splash->TimerTimeOut.start();
    } else {
        // Undoes the alpha of 0 set in run. Without it the window would be shown but stay
        // invisible.
        context_.transparence().setFormAlpha(window, 255);
    }
    window.show();
    // Windows shown before the frame had its size, the test bench among them, now fit inside it.
    WindowPlacement::fitShownChildren(window.mdiArea());
    window.activateWindow();
    context_.globals().busy = false;
}

void Startup::showFirstRunNote()
{
    if (!context_.settingsStore().firstRun())
        return;
    MsgBox& box = context_.services().msgBox();
    box.setTypeOfMessage(3);
    // The options dialog applies nothing while an instrument acquires: the question says so.
    box.msgBx(QStringLiteral("\r\nPlease change configuration and trace folders.\r\n\r\nPress \"OK\" to change folders.\r\n"
                             "New folders can be applied only while no instrument acquires.\r\n"));
}

void Startup::openCommandLineFile()
{
    WindowOpener& windows = context_.neighbours().windows;
    const QStringList& args = context_.globals().commandArgs;
    if (const int i = findArgument(QStringLiteral("file=")); i >= 0) {
        // Drops the five characters of "file=". The return below keeps the same argument from
        // being opened again by the ".trc" rule.
        windows.openWindow(fromCurrentFolder(args.at(i).mid(5)), true, true);
        return;
    }
    // A path with blanks may arrive split over several arguments, and joining restores it: "my"
    // and "run.trc" become "my run.trc". Quotes are removed, and the name is passed on even if no
    // such file exists.
    QString text = args.join(u' ');
    text.remove(u'"');
    if (text.endsWith(QStringLiteral(".trc")))
        windows.openWindow(fromCurrentFolder(text), true, false);
}

Startup::Outcome Startup::startupFailed()
{
    // The failure may have come before showSplash, so there may be no splash to take down.
    if (FormPresentation* splash = context_.loadedSplash()) {
        splash->TimerTimeOut.start();
        splash->hide();
    }
    // Lets the hiding of the splash take effect before the box below waits for an answer.
    platform::pumpOnce();
    MessageTable& messages = context_.messages();
    // When the bridge does not load, run has not yet reached setDefaultLanguage, so the text may
    // still be empty. The default language is then set here, before the message is used.
    if (messages.message(kFileNotFound).isEmpty())
        messages.setDefaultLanguage();
    const QString library = QString::fromStdString(iozelvark::BridgeLibrary::chosenName());
    reportLibraryMissing(messages.message(kFileNotFound), library, QStringLiteral("ZELVARK_BRIDGE"));
    context_.prompter().ask(Prompter::Icon::Error, context_.version().product,
        messages.message(kFileNotFound) + QStringLiteral(": ") + library + u'\t', Prompter::Buttons::Ok);
    context_.unloadMainWindow();
    context_.globals().busy = false;
    return Outcome::Ended;
}

}  // namespace shell
