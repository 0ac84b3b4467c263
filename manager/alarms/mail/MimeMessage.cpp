/*
 * Builds the complete text of a multipart mail in memory: a header block, one text part, then one
 * part per attachment, each opened by the boundary line and the whole closed by the boundary with
 * a trailing "--". Header texts pass through headerValue, which keeps a value from starting a
 * header line of its own. The helpers keep no state, so the result depends on the arguments and
 * the attachment files read on the way.
 */
#include "manager/alarms/mail/MimeMessage.h"

#include "manager/alarms/mail/MailAddress.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdlib>

namespace alarms {

namespace {

constexpr qsizetype kQuotedLineLimit = 76;
constexpr qsizetype kBase64LineLength = 76;
// Bytes of UTF-8 per encoded-word, so that each stays within 75 characters.
constexpr qsizetype kEncodedWordBytes = 45;
// Neither encoded body can contain this text: quoted-printable follows "=" with hex digits or a
// line end, never "_", and the base64 alphabet has no "_". A new boundary must keep that property.
const QByteArray kBoundary = QByteArrayLiteral("=_zelvark_part_boundary_7f3a");
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

QString withoutControls(const QString& value)
{
    QString cleaned = value;
    cleaned.remove(u'\r');
    cleaned.remove(u'\n');
    cleaned.remove(QChar(u'\0'));
    return cleaned;
}

bool isAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Cuts UTF-8 only before a lead byte, so that no character is split across two words.
QList<QByteArray> utf8Chunks(const QByteArray& utf8)
{
    QList<QByteArray> chunks;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = std::min(start + kEncodedWordBytes, utf8.size());
        // The end moves back while it points at a continuation byte (10xxxxxx). toUtf8 yields at
        // most three of those in a row, so the end stays beyond start and the loop moves forward.
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        chunks.append(utf8.mid(start, end - start));
        start = end;
    }
    return chunks;
}

QByteArray addressList(const QString& text)
{
    return MimeMessage::headerValue(splitAddresses(text).join(QStringLiteral(", ")));
}

QByteArray headerLine(const char* name, const QByteArray& value)
{
    return QByteArray(name) + ": " + value + kCrLf;
}

QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    // Every line, the last one included, ends with CRLF, so the boundary that follows starts on
    // its own line. Empty input gives no lines.
    for (qsizetype i = 0; i < encoded.size(); i += kBase64LineLength)
        lines += encoded.mid(i, kBase64LineLength) + kCrLf;
    return lines;
}

QByteArray quotedLine(const QByteArray& line)
{
    QByteArray out;
    qsizetype column = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool last = i == line.size() - 1;
        // "=" is escaped since it opens an escape itself. A blank or tab stays plain except at the
        // end of the line, where mail systems may strip it: "a " becomes "a=20".
        const bool plain = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
        const QByteArray piece = plain ? QByteArray(1, static_cast<char>(c))
                                       : QByteArray("=") + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        // One column is kept free for the "=" of the soft line break, so content stops at 75 and
        // the line at 76. Testing the whole piece keeps an escape such as "=3D" from being cut in
        // two.
        if (column + piece.size() > kQuotedLineLimit - 1) {
            out += "=" + kCrLf;
            column = 0;
        }
        out += piece;
        column += piece.size();
    }
    return out;
}

// "+0100" for seconds east of UTC.
QByteArray offsetText(int seconds)
{
    // The sign is taken off first so that it cannot turn up in the digits: -12600 seconds become
    // 210 minutes and then "-0330".
    const int minutes = std::abs(seconds) / 60;
    return QByteArray(seconds < 0 ? "-" : "+") + QByteArray::number(minutes / 60).rightJustified(2, '0')
        + QByteArray::number(minutes % 60).rightJustified(2, '0');
}

}  // namespace

QByteArray MimeMessage::headerValue(const QString& value)
{
    const QString cleaned = withoutControls(value);
    if (isAscii(cleaned))
        return cleaned.toLatin1();
    QByteArrayList words;
    // A full chunk of 45 bytes becomes 60 base64 characters, 72 with the 12 of the frame around
    // it.
    for (const QByteArray& chunk : utf8Chunks(cleaned.toUtf8()))
        words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    // CRLF and a blank fold the header onto a continuation line; readers drop the blank between
    // neighbouring encoded-words, so the text joins up again.
    return words.join(kCrLf + ' ');
}

QByteArray MimeMessage::quotedPrintable(const QString& text)
{
    QString normal = text;
    // Without this step the CR of each CRLF would stay at the end of its line and be escaped as
    // "=0D".
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QByteArrayList lines;
    for (const QByteArray& line : normal.toUtf8().split('\n'))
        lines.append(quotedLine(line));
    return lines.join(kCrLf);
}

QByteArray MimeMessage::dateValue(const QDateTime& now)
{
    // The C locale keeps the day and month names English, as mail dates require, whatever the
    // system language is.
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1()
        + offsetText(now.offsetFromUtc());
}

QStringList MimeMessage::attachmentPaths(const QString& attachments)
{
    QStringList paths;
    for (const QString& entry : attachments.split(u';')) {
        if (const QString path = entry.trimmed(); !path.isEmpty())
            paths.append(path);
    }
    return paths;
}

std::optional<QByteArray> MimeMessage::compose(
    const shell::MailMessage& message, const QDateTime& now, const QString& messageId, QString& error)
{
    QByteArray mail = headers(message, now, messageId);
    mail += "MIME-Version: 1.0" + kCrLf;
    mail += "Content-Type: multipart/mixed; boundary=\"" + kBoundary + "\"" + kCrLf + kCrLf;
    mail += "--" + kBoundary + kCrLf + textPart(message.body);
    for (const QString& path : attachmentPaths(message.attachments)) {
        const std::optional<QByteArray> part = attachmentPart(path, error);
        // One unreadable attachment gives up the whole mail instead of sending it incomplete.
        if (!part)
            return std::nullopt;
        mail += "--" + kBoundary + kCrLf + *part;
    }
    mail += "--" + kBoundary + "--" + kCrLf;
    return mail;
}

QByteArray MimeMessage::headers(const shell::MailMessage& message, const QDateTime& now, const QString& messageId)
{
    QByteArray text = headerLine("From", headerValue(message.from));
    text += headerLine("To", addressList(message.to));
    if (!message.cc.trimmed().isEmpty())
        text += headerLine("Cc", addressList(message.cc));
    text += headerLine("Subject", headerValue(message.subject));
    text += headerLine("Date", dateValue(now));
    text += headerLine("Message-ID", '<' + headerValue(messageId) + '>');
    return text;
}

QByteArray MimeMessage::textPart(const QString& body)
{
    // quotedPrintable puts no line end after its last line, so the final CRLF is what lets the
    // next boundary begin a line.
    return "Content-Type: text/plain; charset=UTF-8" + kCrLf + "Content-Transfer-Encoding: quoted-printable" + kCrLf
        + kCrLf + quotedPrintable(body) + kCrLf;
}

std::optional<QByteArray> MimeMessage::attachmentPart(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read the attachment %1").arg(withoutControls(path));
        return std::nullopt;
    }
    // The name stands between quotation marks in both headers below, and a quotation mark of its
    // own would end it early.
    const QByteArray name = headerValue(QFileInfo(path).fileName()).replace('"', "");
    return "Content-Type: application/octet-stream; name=\"" + name + "\"" + kCrLf
        + "Content-Transfer-Encoding: base64" + kCrLf + "Content-Disposition: attachment; filename=\"" + name + "\""
        + kCrLf + kCrLf + base64Lines(file.readAll());
}

}  // namespace alarms
