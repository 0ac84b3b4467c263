#pragma once

#include "manager/shell/ports/MailMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace alarms {

// The text of one mail as it goes after DATA: From, To, Cc (when any), Subject, Date and
// Message-ID, never Bcc; then the body as UTF-8 quoted-printable text and each attachment as a
// base64 part named by its file name.
class MimeMessage {
public:
    // Nothing when an attachment cannot be read; error then names it.
    static std::optional<QByteArray> compose(const shell::MailMessage& message, const QDateTime& now,
        const QString& messageId, QString& error);

    // The value without CR, LF and NUL; text beyond ASCII as UTF-8 encoded-words.
    static QByteArray headerValue(const QString& value);
    static QByteArray quotedPrintable(const QString& text);
    // "Mon, 14 Dec 2026 08:00:00 +0100".
    static QByteArray dateValue(const QDateTime& now);
    // The ";"-separated attachment list, entries trimmed, empty ones dropped.
    static QStringList attachmentPaths(const QString& attachments);

private:
    static QByteArray headers(const shell::MailMessage& message, const QDateTime& now, const QString& messageId);
    static QByteArray textPart(const QString& body);
    static std::optional<QByteArray> attachmentPart(const QString& path, QString& error);
};

}  // namespace alarms
