/*
 * Turns operator-typed text into a double by first rewriting it as an optional minus, ASCII digits
 * and a point, the locale-free form std::from_chars parses; " -1,5 " goes in as "-1.5".
 */
#include "manager/shell/common/DecimalText.h"

#include <QByteArray>

#include <charconv>

namespace shell {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isMark(QChar c)
{
    return c == u'.' || c == u',';
}

}  // namespace

std::optional<double> decimalValue(QStringView text)
{
    text = text.trimmed();
    QByteArray number;
    number.reserve(text.size());
    qsizetype at = 0;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        if (text[at] == u'-')
            number.append('-');
        // A plus is skipped and not copied, because from_chars rejects a leading plus.
        ++at;
    }
    bool digits = false;
    bool marked = false;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (isAsciiDigit(c)) {
            number.append(static_cast<char>(c.unicode()));
            digits = true;
        } else if (isMark(c) && !marked) {
            number.append('.');
            marked = true;
        } else {
            return std::nullopt;
        }
    }
    // Rejects texts that pass the loop without a digit, such as "", "-" or ",".
    if (!digits)
        return std::nullopt;
    double value = 0.0;
    // A number too large for a double comes back as an error, so it yields nothing, not infinity.
    const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), value);
    if (error != std::errc() || end != number.constData() + number.size())
        return std::nullopt;
    return value;
}

}  // namespace shell
