#pragma once

#include <QByteArrayView>
#include <QString>

namespace shell {

// Writes a whole file so that readers see the old contents or the new ones, never a part:
// a temporary file in the same folder, synced, then renamed over the target. On a failure the
// old file stays as it was and the temporary file is removed.
class AtomicFile {
public:
    struct Result {
        int errorNumber = 0;  // the system's error number

        bool ok() const { return errorNumber == 0; }
        // "(" number ") " description, as the log shows failures.
        QString logLine() const;
    };

    static Result save(const QString& path, QByteArrayView bytes);
};

}  // namespace shell
