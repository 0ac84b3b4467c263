/*
 * Builds the paths of trace and alarm files, creates the folders they need and remembers the
 * current paths and names. A file path grows from a root through a device folder and, with default
 * names, a part folder to a stem made of two words; buildNewTracePath then also steps aside for
 * names already taken. The remembered texts are guarded by mutex_. The builders call one another
 * without holding it, since targetOf and buildPartPath lock it themselves. The instrument's name
 * texts come from EngineState, outside that lock.
 */
#include "iozelvark/naming/FileNames.h"

#include "iozelvark/AnsiText.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/naming/SerialAlias.h"
#include "platform/paths/PathPart.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

namespace iozelvark {

namespace {

// Only the first characters of a word count, as many as a site block field holds.
constexpr std::size_t kWordLength = shared::NameData::kTextSize;
// The group's part number follows its first three characters ("001 2").
constexpr std::size_t kPartNumberAt = 3;
// Nine digits stay within a 32-bit int, the largest being 999,999,999.
constexpr int kMostPartDigits = 9;

// A word trimmed, "/" turned into "-" and sanitized.
QString safeText(const QString& word)
{
    QString text = word.trimmed();
    // Has to come before the sanitizing, which would drop the slash: "A/B" becomes "A-B", not
    // "AB".
    text.replace(u'/', u'-');
    return FileNames::sanitizeFileName(text);
}

// The first characters of a word, as safeText makes them.
QString safeWord(std::string_view word)
{
    return safeText(fromAnsi(word.substr(0, kWordLength)));
}

// Uses the same cut as safeWord but goes through the public folderName, so both give one spelling
// for a folder.
QString folderOfWord(std::string_view word)
{
    return FileNames::folderName(fromAnsi(word.substr(0, kWordLength)));
}

// Later steps split and join paths at "/" only, so backslashes are converted on entry.
QString withSlashes(QString path)
{
    path.replace(u'\\', u'/');
    return path;
}

// The folder of one more level: the name appended to a parent that ends with "/", else after one.
QString childFolder(const QString& parent, const QString& name)
{
    return parent.endsWith(u'/') ? parent + name : parent + u'/' + name;
}

// "first second", cleaned as one component, so an empty word leaves no stray blank.
QString stemOf(std::string_view firstWord, std::string_view secondWord)
{
    return platform::cleanPathPart(safeWord(firstWord) + u' ' + safeWord(secondWord));
}

// The root and every missing folder above it: stored settings may name a root whose parents
// are gone, and a recording still belongs there.
bool makeRoot(const QString& root)
{
    return FileNames::existFolder(root) || (!root.isEmpty() && QDir().mkpath(root));
}

// Any entry takes a name, a link that leads nowhere too: a new file can be created under none.
bool nameTaken(const QString& path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// A stem is free when neither its file nor a part of a series of its own lies beside it.
bool stemTaken(const QString& stem, const QString& extension)
{
    if (nameTaken(stem + extension))
        return true;
    const QFileInfo where(stem);
    // With the stem "A B", an existing "A B (2).trc" makes the stem count as taken even if "A
    // B.trc" is absent.
    const QString partPrefix = where.fileName() + QStringLiteral(" (");
    // Names are compared as plain text, so brackets in a stem don't act as wildcards. The System
    // filter brings links without a target into the list, in line with nameTaken.
    const QStringList entries = where.dir().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    return std::ranges::any_of(entries, [&](const QString& name) { return name.startsWith(partPrefix) && name.endsWith(extension); });
}

// A folder under root, made when missing; false when it would lie outside root.
bool makeFolderUnder(const QString& root, const QString& folder)
{
    // The order matters: existFolder creates a missing folder, so the position under the root is
    // checked first.
    return platform::isUnderRoot(root, folder) && FileNames::existFolder(folder);
}

}  // namespace

FileNames::FileNames(const EngineState& state) : state_(state) {}

void FileNames::setLogSink(LogSink sink)
{
    log_ = std::move(sink);
}

void FileNames::reset()
{
    const std::lock_guard lock(mutex_);
    for (QString* text : {&traceFolder_, &tracePath_, &nameTRC_, &alarmFileFolder_, &alarmFilePath_, &alarmFileName_,
                          &alarmTextFolder_, &alarmTextPath_, &alarmTextName_, &allAlarmsFolder_, &allAlarmsName_,
                          &fileNameALM_, &partPath_})
        text->clear();
}

QString FileNames::pathFile() const
{
    return copyOf(traceFolder_);
}

// Points all four folders at one root and resets the common alarm file to its default name there.
// Paths built earlier keep their old root until they are built again.
void FileNames::setPathFile(const QString& path)
{
    const QString root = withSlashes(path);
    const std::lock_guard lock(mutex_);
    traceFolder_ = root;
    alarmFileFolder_ = root;
    alarmTextFolder_ = root;
    allAlarmsFolder_ = root;
    allAlarmsName_ = fromAnsi(kAllAlarmsName);
    fileNameALM_ = allAlarmsFolder_ + u'/' + allAlarmsName_;
}

bool FileNames::setFileNameTRC(const QString& pathTRC, const QString& nameTRC)
{
    const QString folder = withSlashes(pathTRC);
    const std::lock_guard lock(mutex_);
    nameTRC_ = nameTRC;
    tracePath_ = folder + u'/' + nameTRC;
    // When no such file exists, folder and name are cleared, while tracePath_ keeps the path that
    // was tried.
    if (!QFileInfo(tracePath_).isFile()) {
        traceFolder_.clear();
        nameTRC_.clear();
        return false;
    }
    traceFolder_ = folder;
    return true;
}

QString FileNames::tracePath() const
{
    return copyOf(tracePath_);
}

// Changes the path alone; nameTRC_ stays as it was, unlike in takeTracePath.
void FileNames::setTracePath(const QString& path)
{
    const std::lock_guard lock(mutex_);
    tracePath_ = path;
}

QString FileNames::nameTRC() const
{
    return copyOf(nameTRC_);
}

QString FileNames::alarmFilePath() const
{
    return copyOf(alarmFilePath_);
}

QString FileNames::alarmFileName() const
{
    return copyOf(alarmFileName_);
}

QString FileNames::alarmTextPath() const
{
    return copyOf(alarmTextPath_);
}

QString FileNames::alarmTextName() const
{
    return copyOf(alarmTextName_);
}

QString FileNames::fileNameALM() const
{
    return copyOf(fileNameALM_);
}

QString FileNames::partPath() const
{
    return copyOf(partPath_);
}

// Only the two paths are cleared; the file names can still be read afterwards.
void FileNames::forgetAlarmFiles()
{
    const std::lock_guard lock(mutex_);
    alarmFilePath_.clear();
    alarmTextPath_.clear();
}

// Finds a free name by counting up a suffix: if "A B.trc" is taken, "A B #2.trc" is tried, then "A
// B #3.trc". An empty path, the sign of a failed build, is stored as it is and so clears the
// previous path and name.
QString FileNames::ownTracePath(const QString& built)
{
    const QString extension = QStringLiteral(".trc");
    QString path = built;
    if (!built.isEmpty()) {
        const QString stem = built.endsWith(extension) ? built.chopped(extension.size()) : built;
        QString own = stem;
        for (int copy = 2; stemTaken(own, extension); ++copy)
            own = stem + QStringLiteral(" #%1").arg(copy);
        path = own + extension;
    }
    takeTracePath(path);
    return path;
}

void FileNames::takeTracePath(const QString& path)
{
    const std::lock_guard lock(mutex_);
    tracePath_ = path;
    nameTRC_ = path.isEmpty() ? QString() : path.section(u'/', -1);
}

QString FileNames::buildFilePath(int kind, std::string_view folderPart, std::string_view firstWord,
                                 std::string_view secondWord)
{
    const Target target = targetOf(kind);
    // An unknown kind has no place to store a path, so nothing remembered changes.
    if (!target.path)
        return {};
    // Runs before the lock is taken, because building the path locks mutex_ itself.
    const QString path = newFilePath(target, folderPart, firstWord, secondWord);
    const std::lock_guard lock(mutex_);
    *target.path = path;
    *target.name = path.isEmpty() ? QString() : path.section(u'/', -1);
    return path;
}

// Pairs a kind with its root, extension and the members to fill. The pointers lead to guarded
// texts, so a caller has to lock mutex_ again before writing through them.
FileNames::Target FileNames::targetOf(int kind)
{
    const std::lock_guard lock(mutex_);
    switch (kind) {
    case kTraceFile:
        return {traceFolder_, QStringLiteral("trc"), &tracePath_, &nameTRC_};
    case kAlarmFile:
        return {alarmFileFolder_, QStringLiteral("zvk"), &alarmFilePath_, &alarmFileName_};
    case kAlarmTextFile:
        return {alarmTextFolder_, QStringLiteral("alm"), &alarmTextPath_, &alarmTextName_};
    default:
        return {};
    }
}

QString FileNames::newFilePath(const Target& target, std::string_view folderPart, std::string_view firstWord,
                               std::string_view secondWord)
{
    const QString path = pathInNewFolder(target, folderPart, firstWord, secondWord);
    // An empty path from a failed step stays empty whichever way this check goes.
    return platform::isUnderRoot(target.root, path) ? path : QString();
}

// The folders are made and lie under the root; the name, one cleaned component, is taken as
// it is written, whatever stands there.
QString FileNames::pathInNewFolder(const Target& target, std::string_view folderPart, std::string_view firstWord,
                                   std::string_view secondWord)
{
    if (!makeRoot(target.root)) {
        logFailedFolder(target.root);
        return {};
    }
    const QString deviceFolder = childFolder(target.root, folderOfWord(folderPart));
    // Each level is checked and created before the next is added, because existFolder makes a
    // single level only.
    if (!makeFolderUnder(target.root, deviceFolder)) {
        logFailedFolder(deviceFolder);
        return {};
    }
    QString folder = deviceFolder;
    if (state_.defaultName) {
        folder = deviceFolder + u'/' + buildPartPath();
        if (!makeFolderUnder(target.root, folder))
            return {};
    }
    const QString stem = stemOf(firstWord, secondWord);
    const int part = partNumber();
    // Part numbers 0 and 1 add nothing, so only later parts show one: part 2 gives "first second
    // (2).trc".
    const QString number = part < 2 ? QString() : QStringLiteral(" (%1)").arg(part);
    return folder + u'/' + stem + number + u'.' + target.extension;
}

QString FileNames::buildNewTracePath(std::string_view folderPart, std::string_view firstWord, std::string_view secondWord)
{
    // The difference from buildFilePath with kTraceFile: a name already in use is avoided here
    // instead of being handed out again.
    return ownTracePath(pathInNewFolder(targetOf(kTraceFile), folderPart, firstWord, secondWord));
}

QString FileNames::buildAlarmTextPath(std::string_view firstWord, std::string_view secondWord)
{
    QString root;
    {
        const std::lock_guard lock(mutex_);
        root = alarmTextFolder_;
        // Cleared at the start, so any early return below leaves no path from an earlier alarm.
        alarmTextPath_.clear();
    }
    const QString site = folderOfWord(field(state_.instrument.nameData.site));
    QString folder = root + u'/' + site;
    // Unlike pathInNewFolder, this does not create the root: if the root is missing, the site
    // folder cannot be made and the result is empty.
    if (!makeFolderUnder(root, folder))
        return {};
    if (state_.defaultName) {
        folder += u'/' + buildPartPath();
        if (!makeFolderUnder(root, folder))
            return {};
    }
    const QString name = stemOf(firstWord, secondWord) + QStringLiteral(".alm");
    const QString path = folder + u'/' + name;
    if (!platform::isUnderRoot(root, path))
        return {};
    const std::lock_guard lock(mutex_);
    alarmTextName_ = name;
    alarmTextPath_ = path;
    return path;
}

// Joins alias, serial and code into one folder name: "North", "QMA1" and "C7" give "North (QMA1)
// C7". The serial is left out when the alias already stands for it, and an empty code adds no
// blank. Locks mutex_ for the store, so it must not be called with the lock held.
QString FileNames::buildPartPath()
{
    const shared::NameData& names = state_.instrument.nameData;
    const QString serial = safeWord(state_.instrument.serialNumber);
    const QString alias = safeWord(field(names.alias));
    const QString code = safeWord(field(names.code));
    // Compares the raw fields, not the shortened and sanitized words used for the text.
    const bool aliasIsSerial = SerialAlias::aliasIsSerial(field(names.alias), state_.instrument.serialNumber);
    QString text = aliasIsSerial ? alias : QStringLiteral("%1 (%2)").arg(alias, serial);
    if (!code.isEmpty())
        text += u' ' + code;
    const QString part = platform::cleanPathPart(text);
    const std::lock_guard lock(mutex_);
    partPath_ = part;
    return part;
}

QString FileNames::folderName(const QString& word)
{
    return platform::cleanPathPart(safeText(word));
}

QString FileNames::sanitizeFileName(const QString& text)
{
    // These characters are removed without a substitute, so "a:b" and "ab" give the same name.
    constexpr QStringView kRefused = u"\\/:*?\"<>|";
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!kRefused.contains(c))
            kept.append(c);
    }
    return kept;
}

bool FileNames::existFolder(const QString& path)
{
    QString folder = path;
    // A trailing slash is cut before the test, but a lone "/" is kept because cutting it would
    // leave an empty path.
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    // mkdir creates the last level only, so a missing parent gives false; makeRoot uses mkpath
    // where parents may be absent.
    return QFileInfo::exists(folder) || QDir().mkdir(folder);
}

// Takes the member by reference so that the copy itself is made under the lock; callers then own
// an independent text.
QString FileNames::copyOf(const QString& text) const
{
    const std::lock_guard lock(mutex_);
    return text;
}

void FileNames::logFailedFolder(const QString& folder) const
{
    if (log_)
        log_(QStringLiteral("existFolder(\"%1\") => false").arg(folder), 0);
}

// Skips blanks from the fourth character on and reads digits up to the first other character: "001
// 12" gives 12. A group without digits there gives 0, which adds no part number to the name.
int FileNames::partNumber() const
{
    const shared::NameData::Text& group = state_.instrument.nameData.group;
    std::size_t at = kPartNumberAt;
    // The cast matters because isspace and isdigit are undefined for negative char values, which
    // non-ASCII text can produce.
    while (at < group.size() && std::isspace(static_cast<unsigned char>(group[at])))
        ++at;
    int number = 0;
    for (int digits = 0; at < group.size() && digits < kMostPartDigits && std::isdigit(static_cast<unsigned char>(group[at]));
         ++at, ++digits)
        number = number * 10 + (group[at] - '0');
    return number;
}

}  // namespace iozelvark
