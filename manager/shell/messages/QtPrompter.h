#pragma once

#include "manager/shell/messages/Prompter.h"

namespace shell {

// The prompts as QMessageBox dialogs. Unattended, no box waits: each is written to standard
// error and takes its default answer.
class QtPrompter final : public Prompter {
public:
    Answer ask(Icon icon, const QString& title, const QString& text, Buttons buttons) override;

    void setUnattended(bool unattended) { unattended_ = unattended; }

    // The answer of the button that has the focus when the box opens.
    static Answer defaultAnswer(Buttons buttons) { return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok; }

private:
    static Answer answerUnattended(const QString& title, const QString& text, Buttons buttons);

    bool unattended_ = false;
};

}  // namespace shell
