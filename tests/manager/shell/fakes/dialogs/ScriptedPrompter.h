#pragma once

#include "manager/shell/messages/Prompter.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace shelltest {

// Keeps every system box as "title|text" and answers from a script; when it runs out, OK, or
// Yes for a yes/no question.
class ScriptedPrompter final : public shell::Prompter {
public:
    QStringList boxes;
    std::vector<Icon> icons;
    std::deque<Answer> answers;
    // Runs as each box is asked, for what stands on the screen then.
    std::function<void()> whenAsked;

    Answer ask(Icon icon, const QString& title, const QString& text, Buttons buttons) override
    {
        boxes.append(title + u'|' + text);
        icons.push_back(icon);
        if (whenAsked)
            whenAsked();
        if (answers.empty())
            return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace shelltest
