#include "tests/manager/shell/support/ShellHarness.h"

#include <QAction>
#include <QDir>

#include <gtest/gtest.h>

using shelltest::ShellHarness;

// Recordings go to the trace folder; the dialogs that open one start there, wherever the
// program was started from.
TEST(OpenDialogFolderTest, TheTraceFileDialogsStartInTheDataFolder)
{
    ShellHarness harness;
    ASSERT_EQ(harness.start(), shell::Startup::Outcome::Running);
    const QString data = harness.context().settings().tracePath.folder;
    ASSERT_FALSE(data.isEmpty());
    ASSERT_NE(QDir(data).absolutePath(), QDir::currentPath());
    for (const char* key : {"ID_Open", "ID_LinkFromFile"}) {
        harness.files.answers.clear();
        harness.main().tool(QString::fromLatin1(key)).action().trigger();
        ASSERT_FALSE(harness.files.startFolders.isEmpty()) << key;
        EXPECT_EQ(harness.files.titles.last(), QStringLiteral("Open TRC File.")) << key;
        EXPECT_EQ(harness.files.startFolders.last(), data) << key;
    }
    harness.main().close();
}
