#pragma once
// A home of one test's own.

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

namespace e2etest {

// HOME and the XDG folders point into a new temporary folder while it lives, and so does the
// user scope of QSettings, whose folder Qt would otherwise read once per process: the program's
// settings, base folder (device configurations, schedules, the default data folder) and
// single-instance lock start empty, whatever an earlier test of the process left.
class FreshHome {
public:
    FreshHome()
    {
        const QByteArray path = folder_.path().toLocal8Bit();
        for (const char* name :
            {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            qputenv(name, path);
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, folder_.path());
    }

    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};

}  // namespace e2etest
