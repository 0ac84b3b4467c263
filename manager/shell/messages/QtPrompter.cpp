/*
 * Shows a prompt as a modal box and maps the pressed button to an Answer. When unattended, ask
 * returns before any box or wait exists, and the prompt goes to standard error with its default
 * answer. Both paths rely on the same choice of default button.
 */
#include "manager/shell/messages/QtPrompter.h"

#include "platform/sync/NestedWaits.h"

#include <QMessageBox>

#include <cstdio>

namespace shell {

namespace {

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    // Error leaves the switch for the final return, so a value outside the enumeration also gets
    // the critical icon.
    case Prompter::Icon::Error:
        break;
    }
    return QMessageBox::Critical;
}

const char* answerName(Prompter::Answer answer)
{
    switch (answer) {
    case Prompter::Answer::Cancel:
        return "Cancel";
    case Prompter::Answer::Yes:
        return "Yes";
    case Prompter::Answer::No:
        return "No";
    case Prompter::Answer::Ok:
        break;
    }
    return "OK";
}

}  // namespace

Prompter::Answer QtPrompter::answerUnattended(const QString& title, const QString& text, Buttons buttons)
{
    // Must match the setDefaultButton calls in ask; an OkCancel prompt is therefore confirmed
    // here, not cancelled.
    const Answer answer = defaultAnswer(buttons);
    // simplified() folds line breaks in the text into single spaces.
    std::fprintf(stderr, "%s: %s [%s]\n", qPrintable(title), qPrintable(text.simplified()), answerName(answer));
    return answer;
}

Prompter::Answer QtPrompter::ask(Icon icon, const QString& title, const QString& text, Buttons buttons)
{
    if (unattended_)
        return answerUnattended(title, text, buttons);
    QMessageBox box(boxIcon(icon), title, text);
    // Whoever asks waits for the answer: nothing that closes its window may run meanwhile.
    const platform::NestedWaits::Loop wait(platform::NestedWaits::For::Answer);
    box.setObjectName(QStringLiteral("systemMessageBox"));
    // Waiting for the answer, it must not stand behind a window kept on top, the log's by default.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Any result other than Yes counts as No, including a box closed without a choice.
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(buttons == Buttons::Ok ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

}  // namespace shell
