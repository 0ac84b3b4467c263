/*
 * Gives settings tests file helpers and a fixture whose store works in a temporary folder, with
 * fakes and recorders around it. The fixture's members are built in the order declared and
 * destroyed in reverse, so whatever store_ is given must stay declared above it.
 */
#pragma once

#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/settings/SettingsRegistry.h"
#include "manager/shell/settings/SettingsStore.h"
#include "tests/manager/shell/fakes/windows/FakeMainFrame.h"
#include "tests/manager/shell/fakes/windows/FakeScreen.h"
#include "tests/manager/shell/fakes/services/RecordingFleet.h"
#include "tests/manager/shell/fakes/services/RecordingLog.h"
#include "tests/manager/shell/fakes/dialogs/RecordingOptions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace shelltest {

// A file that can't be opened gives the same empty result as an empty file.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. A failed ASSERT leaves only this function, so the calling test runs
// on unless it checks for the failure itself.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every entry below folder, as relative paths.
inline QStringList entriesBelow(const QString& folder)
{
    QStringList entries;
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        entries.append(name);
        // Recurses into each entry; a plain file yields nothing more. A folder Config holding
        // a.ini gives "Config", then "Config/a.ini".
        for (const QString& inner : entriesBelow(dir.filePath(name)))
            entries.append(name + u'/' + inner);
    }
    return entries;
}

// A settings store over a program folder "Zelvark" in a temporary folder, with an empty
// registry value.
class SettingsTestBase : public ::testing::Test {
protected:
    SettingsTestBase()
    {
        // Runs after all members, store_ included, have been built.
        shell::SettingsRegistry::setIniFile({});
        messages_.setDefaultLanguage();
    }

    // Already called while store_ is being initialised, so root_ must come before it.
    QString base() const { return root_.path() + QStringLiteral("/Zelvark/"); }

    QTemporaryDir root_;
    RecordingLog log_;
    shell::MessageTable messages_{{}, log_};
    FakeMainFrame mainFrame_;
    RecordingFleet fleet_;
    RecordingOptions options_;
    FakeScreen screen_;
    bool busy_ = false;
    shell::SettingsStore store_{base(), messages_, log_, busy_, {mainFrame_, fleet_, options_, screen_}};
};

}  // namespace shelltest
