#pragma once

#include <QString>

namespace shell {

// The system message boxes: modal, with an icon and one or two buttons.
class Prompter {
public:
    enum class Icon { Warning, Error, Question, Information };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Prompter() = default;

    virtual Answer ask(Icon icon, const QString& title, const QString& text, Buttons buttons) = 0;
};

}  // namespace shell
