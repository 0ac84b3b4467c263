// File > Open of a file that is not a recording, as a person does it with the program started on
// the simulated instruments: the box that says so names the file and what is wrong with it.

#include "manager/shell/messages/MsgBox.h"
#include "tests/manager/e2e/ProgramTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

using Outcome = shell::Startup::Outcome;

class FailedOpenEndToEndTest : public e2etest::ProgramFixture {
protected:
    QTemporaryDir folder_;
};

}  // namespace

TEST_F(FailedOpenEndToEndTest, OpeningRandomBytesNamesTheFileAndWhyItIsNoRecording)
{
    const QString path = folder_.filePath(QStringLiteral("bad.trc"));
    QByteArray bytes(3000, '\0');
    QRandomGenerator generator(42);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    ASSERT_EQ(start(), Outcome::Running);
    closeFirstRunBox();
    e2etest::typeIntoFileDialogWhenShown(path);
    action("ID_Open").trigger();

    shell::MsgBox& box = context().services().msgBox();
    QLabel* label = e2etest::msgBoxLabel(box);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isVisible() && label->text().startsWith(u"File error"); }, e2etest::kGenerousMs));
    const QStringList lines = label->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << label->text().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("File error (#42)."));
    EXPECT_EQ(lines[2], u'"' + path + u'"');
    EXPECT_EQ(lines[3], QStringLiteral("is too short for a recording: 3000 bytes, where a recording's header alone takes 49152."));
    EXPECT_FALSE(logLines().filter(path).isEmpty()) << logLines().join(u'\n').toStdString();
    e2etest::saveGrab(box, QStringLiteral("failed-open-box"));
    EXPECT_NE(e2etest::buttonCaptioned(box, QStringLiteral("OK")), nullptr);
}
