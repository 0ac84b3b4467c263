#pragma once
// The e-mail verification codes are stored as digit pairs: character k as byte 2k = its
// Latin-1 code / 10 and byte 2k+1 = its code % 10. Stored files rely on this form.

#include "manager/shell/settings/IniSettings.h"

#include <QString>

namespace shell {

// Empty when the first pair is 0, 0; otherwise the eight characters (pair values modulo 256).
QString digitsToCode(const MailCodeDigits& digits);

// Only a code of exactly eight characters is stored; anything else zeroes the 16 bytes.
void codeToDigits(const QString& code, MailCodeDigits& digits);

}  // namespace shell
