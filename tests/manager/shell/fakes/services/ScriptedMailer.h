#pragma once

#include "manager/shell/ports/Mailer.h"
#include "platform/sync/PumpUntil.h"

#include <QString>

#include <functional>
#include <vector>

namespace shelltest {

// The mail component: keeps every message handed to it and answers as the test says. A send
// handles pending events, as the real one does while it waits, and runs duringSend meanwhile.
class ScriptedMailer final : public shell::Mailer {
public:
    void createMailer() override {}
    bool sendMessage(const shell::MailMessage& message, QString& text) override
    {
        sent.push_back(message);
        platform::pumpOnce();
        if (duringSend)
            duringSend();
        text = succeeds ? QString() : failure;
        return succeeds;
    }

    bool succeeds = true;
    // "(number) description" of a failed send.
    QString failure;
    std::function<void()> duringSend;
    std::vector<shell::MailMessage> sent;
};

}  // namespace shelltest
