#pragma once

#include <QString>

#include <cstdint>

namespace shell {

// Where the alarm e-mails stand: the alarm events reported since the last e-mail and since the
// windows opened, the count-down ticks left before the next e-mail may go, whether a send may
// start (not while one runs), and the window that reported last ("" none since the last attempt).
struct MailCounters {
    std::int32_t countEvents = 0;
    std::int32_t countEventsTotal = 0;
    // No e-mail goes until an alarm run starts.
    std::int32_t countDownToSendMail = 1;
    bool sendMailEnabled = true;
    QString timerSendMailTag;
};

}  // namespace shell
