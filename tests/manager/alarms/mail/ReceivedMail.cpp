/*
 * Takes a raw mail apart so that tests can compare headers, text and attachments. The constructor
 * unfolds the header block once into lines, which the header lookups then search. Body access goes
 * back to the raw bytes: they are cut at the multipart boundary, and each piece is split at its
 * first empty line into headers and content, which is then decoded from quoted-printable or
 * base64.
 */
#include "tests/manager/alarms/mail/ReceivedMail.h"

#include <QRegularExpression>

namespace mailtest {

namespace {

// Without an empty line there is no body, and partHeaders takes the whole part as headers. The 4
// skips the CR LF CR LF itself.
QByteArray partBody(const QByteArray& part)
{
    const qsizetype blank = part.indexOf("\r\n\r\n");
    return blank < 0 ? QByteArray() : part.mid(blank + 4);
}

QByteArray partHeaders(const QByteArray& part)
{
    const qsizetype blank = part.indexOf("\r\n\r\n");
    return blank < 0 ? part : part.left(blank);
}

}  // namespace

ReceivedMail::ReceivedMail(const QByteArray& data) : data_(data)
{
    for (const QByteArray& line : partHeaders(data).split('\n')) {
        const QString text = QString::fromUtf8(line).remove(u'\r');
        // A leading blank or tab marks a continuation of the previous line. The isEmpty check
        // keeps last() from being called on an empty list.
        if ((text.startsWith(u' ') || text.startsWith(u'\t')) && !headers_.isEmpty())
            headers_.last() += text.mid(1);
        else
            headers_.append(text);
    }
}

QStringList ReceivedMail::headerValues(const QString& name) const
{
    QStringList values;
    for (const QString& line : headers_) {
        // Only the first colon separates name and value, so "Subject: a: b" yields "a: b".
        if (line.section(u':', 0, 0).compare(name, Qt::CaseInsensitive) == 0)
            values.append(line.section(u':', 1).trimmed());
    }
    return values;
}

QString ReceivedMail::decodedHeader(const QString& name) const
{
    const QStringList values = headerValues(name);
    if (values.isEmpty())
        return {};
    static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([^?]*)\?=)"));
    QByteArray utf8;
    QString value = values.first();
    if (!value.contains(word))
        return value;
    // The bytes of all words are joined before the UTF-8 decoding, because a multi-byte character
    // may be split between two words.
    for (const QRegularExpressionMatch& match : word.globalMatch(value))
        utf8 += QByteArray::fromBase64(match.captured(1).toLatin1());
    return QString::fromUtf8(utf8);
}

QList<QByteArray> ReceivedMail::parts() const
{
    static const QRegularExpression boundary(QStringLiteral("boundary=\"([^\"]+)\""));
    const QRegularExpressionMatch match = boundary.match(QString::fromLatin1(partHeaders(data_)));
    // A mail without a boundary is its own single part.
    if (!match.hasMatch())
        return {data_};
    const QByteArray marker = "--" + match.captured(1).toLatin1();
    QList<QByteArray> pieces;
    qsizetype from = data_.indexOf(marker);
    while (from >= 0) {
        const qsizetype start = from + marker.size();
        // The marker followed by "--" closes the multipart, so nothing after it is a part.
        if (data_.mid(start, 2) == "--")
            break;
        const qsizetype next = data_.indexOf(marker, start);
        // The 2 skips the CR LF after the marker. The piece runs up to the next marker and so
        // keeps the CR LF in front of it, which textBody chops off.
        pieces.append(data_.mid(start + 2, (next < 0 ? data_.size() : next) - start - 2));
        from = next;
    }
    return pieces;
}

QByteArray ReceivedMail::decodeQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.mid(i + 1, 2) == "\r\n") {
            // "=" before a line end is a soft break and yields nothing. Otherwise two hex digits
            // follow, so "=3D" becomes "=". Either way the loop steps over three bytes.
            i += 2;
        } else {
            out += static_cast<char>(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

QByteArray ReceivedMail::textBody() const
{
    for (const QByteArray& part : parts()) {
        if (partHeaders(part).contains("text/plain")) {
            QByteArray body = partBody(part);
            body.chop(2);
            return decodeQuotedPrintable(body);
        }
    }
    return {};
}

QList<ReceivedMail::Attachment> ReceivedMail::attachments() const
{
    static const QRegularExpression fileName(QStringLiteral("filename=\"([^\"]+)\""));
    QList<Attachment> found;
    for (const QByteArray& part : parts()) {
        const QRegularExpressionMatch match = fileName.match(QString::fromUtf8(partHeaders(part)));
        // Parts without a file name are skipped; fromBase64 ignores the line breaks in the encoded
        // text.
        if (match.hasMatch())
            found.append({match.captured(1), QByteArray::fromBase64(partBody(part))});
    }
    return found;
}

}  // namespace mailtest
