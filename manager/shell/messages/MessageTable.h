#pragma once

#include "manager/shell/messages/LanguageFile.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/common/VersionInfo.h"

#include <QString>

namespace shell {

// The numbered texts that several places of the program show. Filled with the built-in
// English texts at start-up; a language file can replace the table as a whole.
class MessageTable {
public:
    // Indexes that several places show.
    static constexpr int kFileError = 96;
    static constexpr int kRelativeTime = 133;
    static constexpr int kPleaseWait = 144;
    static constexpr int kChannel = 157;

    MessageTable(VersionInfo version, LogSink& log);

    // English, language 0.
    void setDefaultLanguage();
    // The built-in texts; entries 3 to 6 come from version, which later refills also use.
    void fillDefaultMessages(const VersionInfo& version);
    // 0 is the built-in table. Otherwise "ZelvarkManager<n>.lang" in the language folder; when it
    // is missing or malformed the failure is logged, the built-in table returns and the result
    // is false.
    bool loadLanguage(qint16 n);

    void setLanguageFolder(const QString& folder) { languageFolder_ = folder; }
    qint16 currentLanguage() const { return currentLanguage_; }

    // The empty text for an index outside 0..187: indexes also arrive from the bridge.
    QString message(int index) const;

private:
    QString languageFilePath(qint16 n) const;

    VersionInfo version_;
    LogSink& log_;
    QString languageFolder_;
    qint16 currentLanguage_ = 0;
    MessageTexts messages_;
};

}  // namespace shell
