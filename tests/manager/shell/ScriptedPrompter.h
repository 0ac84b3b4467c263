#pragma once

#include "manager/shell/Prompter.h"

#include <QStringList>

#include <deque>
#include <functional>

namespace shelltest {

// Keeps every system box as "title|text" and answers from a script; when it runs out, OK, or
// Yes for a yes/no question.
class ScriptedPrompter final : public shell::Prompter {
public:
    QStringList boxes;
    std::deque<Answer> answers;

    Answer ask(Icon, const QString& title, const QString& text, Buttons buttons) override
    {
        boxes.append(title + u'|' + text);
        if (answers.empty())
            return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace shelltest
