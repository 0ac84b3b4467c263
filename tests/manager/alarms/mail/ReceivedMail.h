#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace mailtest {

// A mail as the server received it, taken apart as a reader's mail program would.
class ReceivedMail {
public:
    struct Attachment {
        QString name;
        QByteArray bytes;
    };

    explicit ReceivedMail(const QByteArray& data);

    // The header lines before the first empty line, continuation lines joined.
    const QStringList& headerLines() const { return headers_; }
    // Every header line of that name (case ignored), as its values.
    QStringList headerValues(const QString& name) const;
    // The value with its encoded-words decoded.
    QString decodedHeader(const QString& name) const;
    // The text part, its quoted-printable decoded, as bytes.
    QByteArray textBody() const;
    QList<Attachment> attachments() const;

    static QByteArray decodeQuotedPrintable(const QByteArray& text);

private:
    QList<QByteArray> parts() const;

    QByteArray data_;
    QStringList headers_;
};

}  // namespace mailtest
