#pragma once

#include <QStringView>

#include <optional>

namespace shell {

// A number the operator typed: blanks around it, an optional sign, digits with at most one
// decimal mark, which may be "." or "," whatever the locale. Nothing when the text is not
// wholly such a number (empty, a unit after it, an exponent, a second mark, other digits).
std::optional<double> decimalValue(QStringView text);

}  // namespace shell
