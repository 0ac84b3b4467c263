#pragma once

#include <QString>

namespace shell {

// The system message boxes of start-up: modal, with an icon and one or two buttons.
class Prompter {
public:
    enum class Icon { Warning, Error };
    enum class Buttons { Ok, OkCancel };
    enum class Answer { Ok, Cancel };

    virtual ~Prompter() = default;

    virtual Answer ask(Icon icon, const QString& title, const QString& text, Buttons buttons) = 0;
};

}  // namespace shell
