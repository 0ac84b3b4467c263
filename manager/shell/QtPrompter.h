#pragma once

#include "manager/shell/Prompter.h"

namespace shell {

// The prompts as QMessageBox dialogs.
class QtPrompter final : public Prompter {
public:
    Answer ask(Icon icon, const QString& title, const QString& text, Buttons buttons) override;
};

}  // namespace shell
