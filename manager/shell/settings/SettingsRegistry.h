#pragma once

#include <QString>

namespace shell {

// The per-user value that names the settings file: application "ZelvarkManager", section
// "General", name "iniFile". Qt writes the section as "[%General]" in its own file.
class SettingsRegistry {
public:
    static QString iniFile();
    static void setIniFile(const QString& path);
};

}  // namespace shell
