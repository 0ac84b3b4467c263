/*
 * Returns a file's bytes untranslated, since no text mode is asked for.
 */
#include "tests/support/FileContent.h"

#include <QFile>

namespace zvtest {

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace zvtest
