#include "manager/shell/browser/ModuleBrowser.h"

#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/browser/FileChooser.h"
#include "manager/shell/browser/QtFileChooser.h"
#include "tests/manager/shell/fakes/windows/FakeMainFrame.h"
#include "tests/manager/shell/fakes/services/RecordingLog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using shell::ModuleBrowser;

namespace {

// Answers every dialog with a scripted text and keeps what it was asked.
class ScriptedChooser final : public shell::FileChooser {
public:
    QString existingFolder(const QString& title, const QString& startFolder) override
    {
        asked.append(title + " | " + startFolder);
        return answer;
    }
    QString openFileName(const QString& title, const QString& filter, const QString& startFolder) override
    {
        asked.append(title + " | " + filter + " | " + startFolder);
        return answer;
    }

    QString answer;
    QStringList asked;
};

class ModuleBrowserTest : public ::testing::Test {
protected:
    ModuleBrowserTest() { messages_.setDefaultLanguage(); }

    shelltest::RecordingLog log_;
    shell::MessageTable messages_{{}, log_};
    shelltest::FakeMainFrame mainFrame_;
    ScriptedChooser chooser_;
    ModuleBrowser browser_{chooser_, messages_, mainFrame_};
};

TEST_F(ModuleBrowserTest, PathPartsSplitAtEitherSeparatorAndAreTrimmed)
{
    struct Case {
        QString path;
        QString fileName;
        QString folder;
    };
    const Case cases[] = {
        {"/data/traces/a.trc", "a.trc", "/data/traces/"},
        {"C:\\Data\\b.zvk", "b.zvk", "C:\\Data\\"},
        {"/mixed\\dir/ c d.trc ", "c d.trc", "/mixed\\dir/"},
        {"plain.trc", "plain.trc", ""},
        {" /folder/", "", "/folder/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModuleBrowser::getFileName(c.path), c.fileName) << c.path.toStdString();
        EXPECT_EQ(ModuleBrowser::getFolder(c.path), c.folder) << c.path.toStdString();
    }
}

TEST_F(ModuleBrowserTest, FileDialogModesChooseTitleFilterAndStatusText)
{
    struct Case {
        int mode;
        const char* title;
        const char* filter;
    };
    const Case cases[] = {
        {1, "Open ZVK File.", "ZVK Files (*.zvk);;All Files (*)"},
        {2, "Save ZVK File.", "ZVK Files (*.zvk);;All Files (*)"},
        {3, "Open TRC File.", "TRC Files (*.trc);;All Files (*)"},
        {4, "Save TRC File.", "TRC Files (*.trc);;All Files (*)"},
    };
    chooser_.answer = "/tmp/x.trc";
    for (const Case& c : cases) {
        chooser_.asked.clear();
        EXPECT_EQ(browser_.showFileDialog(c.mode, "/data/traces/"), "/tmp/x.trc");
        EXPECT_EQ(chooser_.asked, QStringList{QString("%1 | %2 | /data/traces/").arg(c.title, c.filter)});
        EXPECT_EQ(mainFrame_.statusText, c.title);
    }
    chooser_.asked.clear();
    EXPECT_EQ(browser_.showFileDialog(0), "");
    EXPECT_EQ(browser_.showFileDialog(5), "");
    EXPECT_TRUE(chooser_.asked.isEmpty());
}

TEST_F(ModuleBrowserTest, FolderBrowserEndsFoldersWithASlashAndKeepsTheStartOnCancel)
{
    chooser_.answer = "/data/new";
    EXPECT_EQ(browser_.browseFolder("/data/"), "/data/new/");
    EXPECT_EQ(chooser_.asked.last(), "Select new Folder | /data/");
    chooser_.answer = "/data/kept/";
    EXPECT_EQ(browser_.browseFolderOrKeep("/data/"), "/data/kept/");
    chooser_.answer.clear();
    EXPECT_EQ(browser_.browseFolder("/data/"), "");
    EXPECT_EQ(browser_.browseFolderOrKeep("/data/"), "/data/");
}

TEST_F(ModuleBrowserTest, EnsureFolderMakesOneLevel)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    EXPECT_TRUE(ModuleBrowser::ensureFolder(root.path()));
    EXPECT_TRUE(ModuleBrowser::ensureFolder(root.filePath("new")));
    EXPECT_TRUE(QDir(root.filePath("new")).exists());
    EXPECT_FALSE(ModuleBrowser::ensureFolder(root.filePath("a/b"))) << "only one level is made";
    QFile file(root.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(ModuleBrowser::ensureFolder(root.filePath("file"))) << "a file is not a folder";
}

// The production chooser's dialog takes typed input: the operator's way, and the end-to-end
// tests' way. Waiting for the answer, it stands over windows kept on top, as the log window is.
TEST(QtFileChooserTest, ATypedPathIsTheAnswerAndEscapeCancels)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString path = root.filePath("typed.trc");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    shell::QtFileChooser chooser(nullptr);
    QStringList startFolders;
    int onTop = 0;
    const auto answerWith = [&startFolders, &onTop](const QString& text) {
        QTimer::singleShot(0, [text, &startFolders, &onTop] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            startFolders.append(dialog->directory().absolutePath());
            ASSERT_NE(dialog->windowHandle(), nullptr);
            onTop += dialog->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint) ? 1 : 0;
            if (text.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(text);
            QTest::keyClick(name, Qt::Key_Return);
        });
    };
    answerWith(path);
    EXPECT_EQ(chooser.openFileName("Open TRC File.", "TRC Files (*.trc);;All Files (*)", root.path()), path);
    answerWith({});
    EXPECT_EQ(chooser.openFileName("Open TRC File.", "TRC Files (*.trc);;All Files (*)", root.path()), "");
    answerWith({});
    EXPECT_EQ(chooser.existingFolder("Select new Folder", root.path()), "");
    EXPECT_EQ(startFolders, QStringList({root.path(), root.path(), root.path()})) << "the dialog starts in the folder given";
    EXPECT_EQ(onTop, 3);
}

}  // namespace
