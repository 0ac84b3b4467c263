#include "manager/shell/messages/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using shell::Prompter;

namespace {

struct Seen {
    bool shown = false;
    bool onTop = false;
};

// Once the box is up, notes how it stands and answers it with Return, as the operator does.
void answerWithReturnWhenShown(Seen& seen)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->windowHandle())
            return;
        poll->stop();
        poll->deleteLater();
        seen.shown = true;
        seen.onTop = box->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll->start();
}

}  // namespace

// A box waiting for an answer stands over windows kept on top, as the log window is, and Return
// gives the answer of the button that has the focus when it opens.
TEST(QtPrompterTest, ABoxStandsOverWindowsKeptOnTopAndReturnGivesItsDefaultAnswer)
{
    for (const Prompter::Buttons buttons : {Prompter::Buttons::Ok, Prompter::Buttons::OkCancel, Prompter::Buttons::YesNo}) {
        SCOPED_TRACE(static_cast<int>(buttons));
        shell::QtPrompter prompter;
        Seen seen;
        answerWithReturnWhenShown(seen);

        const Prompter::Answer answer = prompter.ask(Prompter::Icon::Warning, QStringLiteral("Zelvark Manager"),
            QStringLiteral("Please change configuration and trace folders."), buttons);

        EXPECT_TRUE(seen.shown);
        EXPECT_TRUE(seen.onTop);
        EXPECT_EQ(answer, shell::QtPrompter::defaultAnswer(buttons));
    }
}
