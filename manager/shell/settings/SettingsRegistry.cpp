/*
 * Keeps the path of the settings file in a per-user QSettings value; reading gives an empty string
 * when none was stored.
 */
#include "manager/shell/settings/SettingsRegistry.h"

#include <QSettings>

namespace shell {

namespace {

const QString kApplication = QStringLiteral("ZelvarkManager");
const QString kKey = QStringLiteral("General/iniFile");

QSettings userSettings()
{
    return QSettings(QSettings::UserScope, kApplication, kApplication);
}

}  // namespace

QString SettingsRegistry::iniFile()
{
    return userSettings().value(kKey).toString();
}

void SettingsRegistry::setIniFile(const QString& path)
{
    QSettings settings = userSettings();
    settings.setValue(kKey, path);
    // Writes the value out now instead of at some later time.
    settings.sync();
}

}  // namespace shell
