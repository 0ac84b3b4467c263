#pragma once

#include "manager/shell/ports/Mailer.h"
#include "platform/sync/PumpUntil.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace shelltest {

// The mail component: keeps every message handed to it and answers as the test says. A send
// handles pending events and runs duringSend; then it answers, before sendMessage returns, or,
// with holdAnswer, when the test calls answer().
class ScriptedMailer final : public shell::Mailer {
public:
    void createMailer() override {}
    void sendMessage(const shell::MailMessage& message, QObject&, SendDone done) override
    {
        sent.push_back(message);
        platform::pumpOnce();
        if (duringSend)
            duringSend();
        held = std::move(done);
        if (!holdAnswer)
            answer();
    }

    void answer()
    {
        if (SendDone done = std::exchange(held, nullptr))
            done(succeeds, succeeds ? QString() : failure);
    }

    bool succeeds = true;
    bool holdAnswer = false;
    SendDone held;
    // "(number) description" of a failed send.
    QString failure;
    std::function<void()> duringSend;
    std::vector<shell::MailMessage> sent;
};

}  // namespace shelltest
