/*
 * Moves whole files in and out of byte vectors and compares a test's bytes with a stored golden
 * file. The environment decides whether the comparison runs or the golden is rewritten. The ASSERT
 * macros return from the helper that holds them, not from the calling test.
 */
#include "tests/engine/alarms/ZvkGolden.h"

#include "tests/support/FileContent.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zvtest {

std::vector<std::uint8_t> readFile(const QString& path)
{
    const QByteArray content = fileContent(path);
    return {content.begin(), content.end()};
}

void writeFile(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

QString goldenPath(const std::string& name)
{
    return QStringLiteral(ZV_ALARM_FILE_TEST_DATA "/") + QString::fromStdString(name);
}

void expectGolden(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    if (qEnvironmentVariableIsSet("ZV_WRITE_GOLDEN")) {
        writeFile(goldenPath(name), bytes);
        ADD_FAILURE() << "golden " << name << " written";
        return;
    }
    const std::vector<std::uint8_t> golden = readFile(goldenPath(name));
    // The sizes must match first, since the loop indexes both vectors up to the golden's size.
    ASSERT_EQ(bytes.size(), golden.size()) << name;
    for (std::size_t i = 0; i < golden.size(); ++i)
        ASSERT_EQ(int{bytes[i]}, int{golden[i]}) << name << " differs at byte " << i;
}

}  // namespace zvtest
