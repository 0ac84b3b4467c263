/*
 * Holds the program-wide settings in memory and moves them to and from the settings file. Loading
 * takes the path from the per-user value, or else the default path, and lets the version at the
 * start of the file choose between decoding, converting an older layout and building defaults.
 * Each route derives the log folder and the all-alarms path from the settings, and loading then
 * updates the options and the main window. Saving encodes a copy, writes the file and records a
 * changed path. Paths are joined as plain text, so folders must end with a slash.
 */
#include "manager/shell/settings/SettingsStore.h"

#include "manager/shell/files/AtomicFile.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/common/HalfEven.h"
#include "manager/shell/settings/IniSettingsCodec.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/ports/OptionsPort.h"
#include "manager/shell/files/PosixFile.h"
#include "manager/shell/windows/ScreenInfo.h"
#include "manager/shell/settings/SettingsRegistry.h"
#include "manager/shell/messages/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace shell {

namespace {

// Far beyond any real settings file; a larger one is not read at all.
constexpr qint64 kMaxSettingsBytes = 64 * 1024 * 1024;
const QString kAllAlarmsFileName = QStringLiteral("All alarms.alm");

QString withTrailingSlash(const QString& folder)
{
    // An empty text becomes "/", the root, so emptiness has to be caught before the result is
    // used.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool isExistingFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// Makes the folder when missing; true when it exists afterwards.
bool makeFolder(const QString& folder)
{
    // The result of mkpath is not used; the test afterwards decides, so a folder that was already
    // there counts as success.
    QDir().mkpath(folder);
    return isExistingFolder(folder);
}

// Makes the folder when missing: 0 when it exists afterwards, else the system's error number.
int makeFolderReporting(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (isExistingFolder(folder))
        return 0;
    // ENOTDIR stands in when the call reported no error and the path is still no folder, so that 0
    // keeps meaning success.
    return error ? error.value() : ENOTDIR;
}

std::optional<QByteArray> readFileBytes(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    PosixFile file = PosixFile::openForReading(path);
    return file.readAll(kMaxSettingsBytes);
}

// The version is the first two bytes, low byte first: 03 00 gives 3. A missing file or one under
// two bytes gives -1, which matches no layout.
qint16 versionOf(const std::optional<QByteArray>& bytes)
{
    return bytes && bytes->size() >= 2 ? qFromLittleEndian<qint16>(bytes->constData()) : qint16{-1};
}

// What an unattended first run stores for every window, so that the next start places them on
// its own screen.
constexpr FormGeometry kUnsetPlace{0, 0, 0, 0, 0, 0};

// All six fields must be zero. A window at the top left corner is not taken for unset, because
// placed() sets flag to 1.
bool isUnset(const FormGeometry& place)
{
    return place.flag == 0 && place.top == 0 && place.left == 0 && place.height == 0 && place.width == 0 &&
           place.state == 0;
}

FormGeometry placed(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width)
{
    return FormGeometry{1, top, left, height, width, 0};
}

// Tried, not judged from permissions, which say nothing for some users and file systems.
bool canWriteInto(const QString& folder)
{
    if (!isExistingFolder(folder))
        return false;
    // The pattern gives the probe a unique name, so it replaces no existing file; QTemporaryFile
    // deletes it on leaving the function.
    QTemporaryFile probe(withTrailingSlash(folder) + QStringLiteral(".probe-XXXXXX"));
    return probe.open();
}

bool canWriteFile(const QString& path)
{
    const QFileInfo file(path);
    // The file need not exist yet; what counts is that its folder takes new files.
    return !file.isDir() && canWriteInto(file.absolutePath());
}

// Rounded to whole twips, halves to even as the forms run time rounds.
std::int32_t centredOffset(int screen, int size)
{
    // A screen of 10801 and a size of 4300 give 5400.5 - 2150 = 3250.5, rounded to 3250. A window
    // larger than the screen gets a negative offset.
    return static_cast<std::int32_t>(roundHalfEven(screen / 2.0 - size / 2.0));
}

}  // namespace

SettingsStore::SettingsStore(const QString& baseFolder, const MessageTable& messages, LogSink& log, const bool& busy,
    Ports ports)
    : baseFolder_(baseFolder), messages_(messages), log_(log), busy_(busy), ports_(ports)
{
}

void SettingsStore::loadSettings()
{
    settingsFilePath_ = SettingsRegistry::iniFile();
    if (settingsFilePath_.isEmpty()) {
        // Only provisional: readSettingsFile decides the flag again and clears it when a valid
        // file lies at the default path.
        firstRun_ = true;
        settingsFilePath_ = defaultSettingsFilePath();
    }
    readSettingsFile(settingsFilePath_);
    settingsLoaded_ = true;
    if (keepWindowPlaces_) {
        // A first run keeps nothing: its defaults come from a screen nobody sees.
        keptPlaces_.emplace();
        // Copies the places as loaded; saveSettings writes this copy instead of the current
        // places.
        const auto places = windowPlaces(settings_);
        for (std::size_t i = 0; i < places.size(); ++i)
            (*keptPlaces_)[i] = firstRun_ ? kUnsetPlace : *places[i];
    }
    refreshAfterLoad();
}

void SettingsStore::readSettingsFile(const QString& path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    const qint16 layout = versionOf(bytes);
    if (layout == IniSettings::kLayout && readSettingsRecord(layout, *bytes)) {
        firstRun_ = false;
        // A stored record may hold all-zero places; these get defaults that fit the present
        // screen.
        placeUnsetWindows();
        deriveFolders();
        return;
    }
    if ((layout == 1 || layout == 2) && readSettingsRecord(layout, *bytes)) {
        firstRun_ = false;
        convertOldSettings(layout);
        return;
    }
    // A missing file, an unknown version and a record that fails its checks all end here and count
    // as a first run.
    firstRun_ = true;
    resetSettings();
}

qint16 SettingsStore::readSettingsVersion(const QString& path)
{
    return versionOf(readFileBytes(path));
}

bool SettingsStore::readSettingsRecord(int layout, const QByteArray& bytes)
{
    // Dropped first, so that a failed read cannot leave an earlier old record for
    // convertOldSettings to use.
    oldRecord_.reset();
    if (layout == IniSettings::kLayout) {
        std::optional<IniSettings> record = decodeIniSettings(bytes);
        // Both versions must match. The second is the last field, so a record read out of step is
        // unlikely to pass. settings_ is assigned only afterwards, so a rejected file leaves it
        // untouched.
        if (!record || record->version != layout || record->versionCheck != layout)
            return false;
        settings_ = std::move(*record);
        return true;
    }
    if (layout == 1 || layout == 2) {
        std::optional<OldSettings> record = decodeOldSettings(bytes, layout);
        if (!record || record->version != layout || record->versionCopy != layout)
            return false;
        oldRecord_ = std::move(record);
        return true;
    }
    return false;
}

bool SettingsStore::saveSettings(const QString& path)
{
    const QString target = saveTarget(path);
    const bool moved = target != path;
    // A copy, so that putting the kept places in does not change the ones in settings_.
    IniSettings record = settings_;
    if (keptPlaces_) {
        const auto places = windowPlaces(record);
        for (std::size_t i = 0; i < places.size(); ++i)
            *places[i] = (*keptPlaces_)[i];
    }
    const AtomicFile::Result result = AtomicFile::save(target, encodeIniSettings(record));
    saveError_ = result.ok() ? QString() : result.logLine();
    if (!result.ok()) {
        log_.addLogLine(saveError_);
        return false;
    }
    // Comes after the write, so a failed save leaves the user value on the former file. With an
    // unchanged path the value is not touched; if it is empty, loadSettings goes to the default
    // path.
    if (moved)
        SettingsRegistry::setIniFile(target);
    settingsFilePath_ = target;
    return true;
}

QString SettingsStore::saveTarget(const QString& path) const
{
    // A path held in the settings wins over the caller's: with folder "/a/" and file "x.ini" the
    // target is "/a/x.ini", whatever path says.
    const QString named = settings_.settingsPath.fullPath();
    return named.isEmpty() ? path : named;
}

QStringList SettingsStore::unusableStorage() const
{
    QStringList problems;
    if (const QString file = saveTarget(settingsFilePath_); !canWriteFile(file))
        problems.append(QStringLiteral("The settings cannot be saved to %1").arg(file));
    // An empty folder setting is judged by its default under the program folder, here Config/ and
    // below Files/.
    const QString config = settings_.configPath.folder.isEmpty() ? programFolder() + QStringLiteral("Config/")
                                                                 : settings_.configPath.folder;
    const QString data = settings_.tracePath.folder.isEmpty() ? filesFolder() : settings_.tracePath.folder;
    for (const QString& folder : {config, data}) {
        // A missing folder is reported too; this check does not create it.
        if (!canWriteInto(folder))
            problems.append(QStringLiteral("The folder %1 cannot be used").arg(folder));
    }
    return problems;
}

void SettingsStore::resetSettings()
{
    setSettingsDefaults();
    settings_.version = IniSettings::kLayout;
    settings_.versionCheck = IniSettings::kLayout;
}

void SettingsStore::setSettingsDefaults()
{
    // Holds refreshAfterLoad back while the record is half filled, should a call below lead to it;
    // set again just before the refresh at the end.
    settingsLoaded_ = false;
    IniSettings& s = settings_;
    s.version = IniSettings::kLayout;
    s.fileNameFlags = 0;
    s.reservedLong = 0;
    s.reservedInteger = 0;
    s.logFlags = 20;
    s.applicationState = 0;
    s.foldersVersion = 1;
    setConfigFolder(programFolder());
    // The fleet hears of the data folder only when it exists. On failure setDataFolder has logged
    // the error and left the four data folders as they were.
    if (const QString files = filesFolder(); setDataFolder(files) == 0)
        ports_.fleet.applyDataFolder(files);
    s.tracePath.file.clear();
    s.alarmPath.file.clear();
    s.allAlarmsPath.file = kAllAlarmsFileName;
    s.snapshotPath.file.clear();
    s.alarmSameAsTrace = -1;
    s.foldersReserved = -1;
    setWindowDefaults();
    s.recentVersion = 1;
    s.recentFileCount = 5;
    s.recentFilesLowerBound = 0;
    // Five empty entries, to match recentFileCount.
    s.recentFiles = QStringList(5, QString());
    setMailAndAlertDefaults();
    setDisplayDefaults(s.display, messages_);
    s.versionCheck = IniSettings::kLayout;
    // Has to follow the folder and file name assignments above, since it copies from them.
    deriveFolders();
    settingsLoaded_ = true;
    refreshAfterLoad();
}

// Sets the folders that lie under one base, making them on the way. The settings, config, log and
// schedules entries keep their former values when their folder cannot be made; the language and
// reserved paths are cleared in either case. The result tells only whether the base exists.
bool SettingsStore::setConfigFolder(const QString& base)
{
    const QString folder = withTrailingSlash(base);
    const bool exists = makeFolder(folder);
    if (exists)
        settings_.settingsPath = {folder, kFileName};
    settings_.languagePath = {};
    if (const QString config = subfolder(folder, QStringLiteral("Config")); !config.isEmpty())
        settings_.configPath = {config, {}};
    settings_.reservedPath = {};
    if (const QString log = subfolder(folder, QStringLiteral("Log")); !log.isEmpty())
        settings_.logPath = {log, {}};
    logFolder_ = settings_.logPath.folder;
    if (const QString schedules = subfolder(folder, QStringLiteral("Schedules")); !schedules.isEmpty())
        settings_.schedulesPath = {schedules, {}};
    return exists;
}

void SettingsStore::convertOldSettings(int layout)
{
    // Defaults go in first because the older layouts lack many fields; the lines below overwrite
    // those they have.
    resetSettings();
    if (!oldRecord_)
        return;
    const OldSettings& old = *oldRecord_;
    IniSettings& s = settings_;
    s.reservedInteger = old.a;
    s.logFlags = old.b;
    s.applicationState = old.c;
    convertFolders(old);
    s.alarmSameAsTrace = old.d;
    s.foldersReserved = old.e;
    // Only the place is carried over. flag keeps the 1 from the defaults, so isUnset does not
    // match this window.
    s.mainWindow.top = old.mainTop;
    s.mainWindow.left = old.mainLeft;
    s.mainWindow.height = old.mainHeight;
    s.mainWindow.width = old.mainWidth;
    // For layout 1 the window state, file-name flags, mail and alert settings stay as the reset
    // left them.
    if (layout == 2) {
        s.mainWindow.state = old.mainState;
        s.fileNameFlags = old.fileNameFlags;
        convertMailAndAlert(old);
    }
    // The reset derived these values from the default folders, so they must be derived again from
    // the converted ones.
    deriveFolders();
}

void SettingsStore::refreshAfterLoad()
{
    if (!settingsLoaded_ || busy_)
        return;
    // Only -1 ticks the box; other values, 1 included, clear it. For alertEnabled below, any
    // nonzero value counts as on.
    ports_.options.updateCheckSameFolder(settings_.alarmSameAsTrace == -1 ? 1 : 0);
    ports_.mainFrame.setToolVisible(QStringLiteral("ID_Alert"), settings_.alertEnabled != 0);
}

int SettingsStore::setDataFolder(const QString& folder)
{
    const QString data = withTrailingSlash(folder);
    // The folder is made before a path changes, so an error leaves the settings as they were. On
    // success only the folders change; the file names in the four entries stay.
    if (const int error = makeFolderReporting(data); error != 0) {
        log_.addLogLine(systemErrorLine(error));
        return error;
    }
    for (PathEntry* path : {&settings_.tracePath, &settings_.alarmPath, &settings_.allAlarmsPath, &settings_.snapshotPath})
        path->folder = data;
    allAlarmsFile_ = data + kAllAlarmsFileName;
    return 0;
}

QString SettingsStore::programFolder() const
{
    return withTrailingSlash(baseFolder_);
}

QString SettingsStore::defaultSettingsFilePath() const
{
    return programFolder() + kFileName;
}

QString SettingsStore::filesFolder() const
{
    return programFolder() + QStringLiteral("Files/");
}

QString SettingsStore::subfolder(const QString& base, const QString& name)
{
    // base must already end with a slash. An empty result tells the caller that the folder could
    // not be made.
    const QString folder = base + name + u'/';
    return makeFolder(folder) ? folder : QString();
}

void SettingsStore::setWindowDefaults()
{
    windowDefaults(settings_);
}

void SettingsStore::placeUnsetWindows()
{
    // The defaults are worked out in a scratch record, so that only the all-zero places in
    // settings_ are overwritten.
    IniSettings defaults;
    windowDefaults(defaults);
    const auto places = windowPlaces(settings_);
    const auto defaultPlaces = windowPlaces(std::as_const(defaults));
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (isUnset(*places[i]))
            *places[i] = *defaultPlaces[i];
    }
}

// Writes into the record it is given, not into settings_, and so serves both the full defaults and
// placeUnsetWindows. Sizes are in twips and depend on the screen and main window at the time of
// the call.
void SettingsStore::windowDefaults(IniSettings& s) const
{
    const int screenHeight = ports_.screen.heightTwips();
    const int screenWidth = ports_.screen.widthTwips();
    const auto centred = [&](std::int32_t height, std::int32_t width) {
        return placed(centredOffset(screenHeight, height), centredOffset(screenWidth, width), height, width);
    };
    s.windowsVersion = 1;
    s.mainWindow = placed(0, 0, screenHeight, screenWidth);
    s.linkWindow = placed(0, 0, 100, 500);
    s.logWindow = centred(4300, 5700);
    s.msgWindow = centred(2500, 4500);
    s.optionsWindow = placed(0, 0, 9600, 8300);
    // Rests on the bottom edge of the main window's inner area: an inner height of 12000 gives a
    // top of 7000, and one below 5000 gives a negative top.
    s.scheduleWindow = placed(ports_.mainFrame.innerHeight() - 5000, 0, 5000, 12450);
    s.setAlarmWindow = placed(0, 0, 6100, 6100);
    s.alertWindow = centred(3700, 6000);
    s.reservedWindow = placed(screenHeight - 5655, 0, 5655, 16935);
}

// The e-mail interval and counts keep their values.
void SettingsStore::setMailAndAlertDefaults()
{
    IniSettings& s = settings_;
    // This version and alertVersion also stand after a conversion, which does not touch them.
    s.mailVersion = 1;
    s.mailEnabled = 0;
    s.mailCode.fill(0);
    s.mailCodeEntered.fill(0);
    for (QString* text : {&s.smtpServer, &s.mailFrom, &s.mailTo, &s.mailCc, &s.mailBcc, &s.mailSubject})
        text->clear();
    s.mailFlags = 0;
    s.mailReserved = 0;

    s.alertVersion = 1;
    s.alertEnabled = 0;
    s.alertReserved1 = -1;
    s.alertReserved2 = 0;
    s.alertBoxEnabled = 0;
    s.alertReserved3 = 0;
    s.alertWindowEnabled = -1;
    s.multipleAlarmsEnabled = 0;
    s.multipleAlarmsCount = 2;
    s.alertAutoStop = -1;
    s.alertStopSeconds = 10;
    s.alertBoxPort = 0;
    s.alertReserved.fill(0);
}

void SettingsStore::deriveFolders()
{
    // Both members are copies: after a direct change to logPath or allAlarmsPath they keep the old
    // values until this runs again.
    logFolder_ = settings_.logPath.folder;
    allAlarmsFile_ = settings_.allAlarmsPath.fullPath();
}

// A folder that no longer exists gives way to one under the program folder.
void SettingsStore::convertFolders(const OldSettings& old)
{
    // The order must match dataPaths, because entries are paired by index alone.
    const std::array<PathEntry*, 4> targets{&settings_.tracePath, &settings_.alarmPath, &settings_.allAlarmsPath,
        &settings_.snapshotPath};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const PathEntry& carried = old.dataPaths[i];
        QString folder = withTrailingSlash(carried.folder);
        // Tests the stored text, not the one with the slash: an empty folder has become "/" there,
        // which exists and would be accepted.
        if (!isExistingFolder(carried.folder)) {
            folder = filesFolder();
            makeFolder(folder);
        }
        *targets[i] = {folder, carried.file};
    }
    // The old record names the parent of the log folder: "/data" gives "/data/Log/". A parent that
    // is empty or gone is replaced by the program folder.
    const QString logParent = isExistingFolder(old.logFolder) ? withTrailingSlash(old.logFolder) : programFolder();
    const QString log = logParent + QStringLiteral("Log/");
    makeFolder(log);
    settings_.logPath = {log, {}};
}

void SettingsStore::convertMailAndAlert(const OldSettings& old)
{
    IniSettings& s = settings_;
    s.mailEnabled = old.mailEnabled;
    s.mailCode = old.mailCode;
    s.mailCodeEntered = old.mailCodeEntered;
    // Paired by index with mailTexts, so both must keep the order server, from, to, carbon copy,
    // blind copy, subject.
    const std::array<QString*, 6> texts{&s.smtpServer, &s.mailFrom, &s.mailTo, &s.mailCc, &s.mailBcc, &s.mailSubject};
    for (std::size_t i = 0; i < texts.size(); ++i)
        *texts[i] = old.mailTexts[i];
    s.mailFlags = old.mailFlags;
    s.mailInterval = old.mailInterval;
    s.eventsPerMail = old.eventsPerMail;
    s.mailEventCount = old.mailEventCount;

    // Starts at alertEnabled, as the old block has no version of its own; index 6 is
    // multipleAlarmsEnabled.
    const std::array<std::int16_t*, 7> integers{&s.alertEnabled, &s.alertReserved1, &s.alertReserved2, &s.alertBoxEnabled,
        &s.alertReserved3, &s.alertWindowEnabled, &s.multipleAlarmsEnabled};
    for (std::size_t i = 0; i < integers.size(); ++i)
        *integers[i] = old.alertIntegers[i];
    s.multipleAlarmsCount = old.multipleAlarmsCount;
    s.alertAutoStop = old.alertAutoStop;
    s.alertStopSeconds = old.alertStopSeconds;
    s.alertBoxPort = old.alertBoxPort;
    s.alertReserved = old.alertReserved;
}

}  // namespace shell
