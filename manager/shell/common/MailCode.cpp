/*
 * Converts an eight-character code to sixteen stored bytes and back, two per character: "A" (65)
 * is kept as 6, 5.
 */
#include "manager/shell/common/MailCode.h"

namespace shell {

namespace {

constexpr qsizetype kCodeLength = 8;

}  // namespace

QString digitsToCode(const MailCodeDigits& digits)
{
    // A leading 0, 0 pair is also what codeToDigits leaves after refusing a code, so that reads
    // back as empty.
    if (digits[0] == 0 && digits[1] == 0)
        return {};
    QString code;
    for (std::size_t k = 0; k < kCodeLength; ++k)
        code.append(QChar::fromLatin1(static_cast<char>((digits[2 * k] * 10 + digits[2 * k + 1]) % 256)));
    return code;
}

void codeToDigits(const QString& code, MailCodeDigits& digits)
{
    digits.fill(0);
    if (code.size() != kCodeLength)
        return;
    const QByteArray latin1 = code.toLatin1();
    for (std::size_t k = 0; k < kCodeLength; ++k) {
        const auto value = static_cast<std::uint8_t>(latin1[static_cast<qsizetype>(k)]);
        // Codes from 100 up give a first byte above 9: 233 is stored as 23, 3.
        digits[2 * k] = static_cast<std::uint8_t>(value / 10);
        digits[2 * k + 1] = static_cast<std::uint8_t>(value % 10);
    }
}

}  // namespace shell
