#pragma once

#include <QString>

namespace shell {

// The program's one mail record, in the order the mail component takes it.
struct MailMessage {
    QString server;
    QString from;
    QString fromExtra;
    QString to;
    QString toExtra;
    QString cc;
    QString ccExtra;
    QString bcc;
    QString spare;
    QString subject;
    QString body;
    QString attachments;  // full paths separated by ";"
};

}  // namespace shell
