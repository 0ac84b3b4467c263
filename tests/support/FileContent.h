#pragma once

#include <QByteArray>
#include <QString>

namespace zvtest {

// The whole file; empty when it cannot be read.
QByteArray fileContent(const QString& path);

}  // namespace zvtest
