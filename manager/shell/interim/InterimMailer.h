#pragma once

#include "manager/shell/ports/Mailer.h"

namespace shell {

// Mail as it is without a mail component: nothing is sent.
class InterimMailer final : public Mailer {
public:
    void createMailer() override {}
    bool sendMessage(const MailMessage&, QString& text) override
    {
        text.clear();
        return false;
    }
};

}  // namespace shell
