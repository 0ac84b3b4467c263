#pragma once

#include "shared/NameData.h"

#include <QString>

#include <functional>
#include <mutex>
#include <string_view>

namespace iozelvark {

struct EngineState;

// The control's file-name state: the root folder the host gives as pathFile, the path and name
// of the current file of each kind, the aggregate alarm text file and the per-device folder
// name partPath; and the building of new paths under the root, with their folders.
//
// It reads the site block (site, alias, group, code), the serial number and defaultName from
// the EngineState it belongs to. Those are written only by link-thread jobs, so the build*
// calls belong on the link thread (or where nothing else runs); the texts below may be read
// and pathFile set from any thread: a small mutex guards them.
//
// Every text that becomes part of a path goes through the same steps: trimmed, "/" turned into
// "-", sanitizeFileName, then platform::cleanPathPart on each path component (the site folder,
// partPath, and the file name's stem "first second"). A component that ends up empty, "." or
// ".." takes the cleaner's fallback name, and a path that would leave the root stays empty.
class FileNames {
public:
    // The kind argument of buildFilePath.
    enum Kind : int { kTraceFile = 1, kAlarmFile = 2, kAlarmTextFile = 3 };

    // Where failed root and device folders are reported: text and debug mode.
    using LogSink = std::function<void(const QString& text, int debugMode)>;

    static constexpr std::string_view kAllAlarmsName = "All alarms.alm";

    explicit FileNames(const EngineState& state);

    // Set once, before any other thread uses the object.
    void setLogSink(LogSink sink);

    // Every text empty, as after the control's reset.
    void reset();

    // The root folder: every "\" read as "/". Setting it also roots the alarm files, the alarm
    // text files and "All alarms.alm".
    QString pathFile() const;
    void setPathFile(const QString& path);

    // Selects an existing trace file (either separator in pathTRC): tracePath becomes
    // pathTRC/nameTRC. False, with traceFolder and nameTRC emptied, when that file is missing.
    bool setFileNameTRC(const QString& pathTRC, const QString& nameTRC);

    QString tracePath() const;
    // The recording file the control was opened on, or none.
    void setTracePath(const QString& path);
    QString nameTRC() const;
    QString alarmFilePath() const;
    QString alarmFileName() const;
    QString alarmTextPath() const;
    QString alarmTextName() const;
    QString fileNameALM() const;
    QString partPath() const;
    // The alarm file and the alarm text file of the recording that ended: the next recording
    // names its own.
    void forgetAlarmFiles();

    // Forms the path of a new file of the kind under its root, creating the root (with the
    // folders above it that are missing), then the site folder (folderPart) and, with
    // defaultName TRUE, the partPath folder, one level each:
    // root + folder + ["/" + partPath] + "/" + "first second[ (n)].ext" (a "/" joins a root that
    // lacks one), n being the part number the group carries (from 2 on). Stores and returns
    // the kind's path (and name), both empty when a folder cannot be made or the path would
    // leave the root; a failed root or site folder is logged as existFolder("<folder>") => false
    // with debug mode 0. Any other kind changes nothing and returns an empty text. The words
    // are ANSI (Latin-1) texts; only their first 22 characters count.
    QString buildFilePath(int kind, std::string_view folderPart, std::string_view firstWord,
                          std::string_view secondWord);
    // A trace path that no entry holds, for a new recording: built as it is when free, otherwise
    // the first free "<built without .trc> #n.trc" beside it, n from 2. A stem whose series
    // parts ("<stem> (n).trc") lie there is taken too, so that the new recording's own series
    // never meets them. Stores and returns it as the trace path and name; empty when built is.
    QString ownTracePath(const QString& built);
    // The trace path and name of the file the recording writes now.
    void takeTracePath(const QString& path);
    // A new recording's trace file: the path buildFilePath forms, then ownTracePath of it. A name
    // taken by any entry, a link that leads out of the root too, leads to the next free name:
    // the link is never followed. Empty when a folder cannot be made.
    QString buildNewTracePath(std::string_view folderPart, std::string_view firstWord, std::string_view secondWord);

    // The per-recording alarm text file: alarmTextFolder/site[/partPath]/"first second.alm".
    // Stores and returns alarmTextPath; empty when a folder cannot be made (nothing logged).
    QString buildAlarmTextPath(std::string_view firstWord, std::string_view secondWord);

    // Recomputes and returns partPath from the alias, the code and the serial number:
    // "alias", "alias (serial)", "alias code" or "alias (serial) code".
    QString buildPartPath();

    // A site block field as a word for the calls above.
    static std::string_view field(const shared::NameData::Text& text)
    {
        return {text.data(), text.size()};
    }

    // The folder a site block word names below a root, the site of a recording for one: a
    // blank word is "_", so that whatever lies beside the recording finds the same folder.
    static QString folderName(const QString& word);

    // The text without \ / : * ? < > | and the double quote.
    static QString sanitizeFileName(const QString& text);

    // One trailing "/" dropped: true when an entry of that name exists or the one folder (the
    // last level only) could be created.
    static bool existFolder(const QString& path);

private:
    // Where buildFilePath puts a kind's file.
    struct Target {
        QString root;
        QString extension;
        QString* path = nullptr;
        QString* name = nullptr;
    };
    Target targetOf(int kind);
    QString newFilePath(const Target& target, std::string_view folderPart, std::string_view firstWord,
                        std::string_view secondWord);
    QString pathInNewFolder(const Target& target, std::string_view folderPart, std::string_view firstWord,
                            std::string_view secondWord);
    // A text of the state, read under the lock.
    QString copyOf(const QString& text) const;
    void logFailedFolder(const QString& folder) const;
    int partNumber() const;

    const EngineState& state_;
    LogSink log_;

    mutable std::mutex mutex_;
    QString traceFolder_;
    QString tracePath_;
    QString nameTRC_;
    QString alarmFileFolder_;
    QString alarmFilePath_;
    QString alarmFileName_;
    QString alarmTextFolder_;
    QString alarmTextPath_;
    QString alarmTextName_;
    QString allAlarmsFolder_;
    QString allAlarmsName_;
    QString fileNameALM_;
    QString partPath_;
};

}  // namespace iozelvark
