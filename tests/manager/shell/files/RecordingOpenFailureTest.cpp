/*
 * Checks the explanation given when a recording does not open. Each case prepares a file in a
 * temporary folder and passes its path, with the result number of the open, to
 * RecordingOpenFailure, which looks at the file to find a reason. A second test checks how that
 * reason is joined to the numbered message.
 */
#include "manager/shell/files/RecordingOpenFailure.h"

#include "tests/engine/link/TraceFileBuilder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using shell::RecordingOpenFailure;

namespace {

// The fixed seed gives the same bytes on every run, so a case cannot pass once and fail later by
// chance. A short write returns false, and the file is closed on return, before anything reads it.
bool writeRandomBytes(const QString& path, int count)
{
    QByteArray bytes(count, '\0');
    QRandomGenerator generator(7);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == count;
}

// One way for an open to fail: make prepares the path and returns whether that worked, and result
// is the number handed to reason(). A reason that ends in a blank is only the beginning of the
// expected text.
struct Case {
    const char* name;
    std::function<bool(const QString&)> make;
    std::int32_t result;
    const char* reason;
};

}  // namespace

TEST(RecordingOpenFailureTest, TheReasonIsWhatTheFileShows)
{
    QTemporaryDir folder;
    // 3000 bytes are fewer than the 49152 of a header, while 60000 exceed it and so are judged by
    // their content. The last two cases write identical files: only the result, 17 or 41, decides
    // between a reason and none.
    const Case cases[] = {
        {"missing", [](const QString&) { return true; }, 1, "cannot be read: No such file or directory."},
        {"a folder", [](const QString& path) { return QDir().mkpath(path); }, 1, "cannot be read: "},
        {"short random bytes", [](const QString& path) { return writeRandomBytes(path, 3000); }, 42,
            "is too short for a recording: 3000 bytes, where a recording's header alone takes 49152."},
        {"long random bytes", [](const QString& path) { return writeRandomBytes(path, 60000); }, 42,
            "is not a recording of this system."},
        {"unmarked header", [](const QString& path) { return zvtest::TraceFileBuilder().unmarked().sampleBytes(64).write(path); },
            42, "is not a recording of this system."},
        {"no channels", [](const QString& path) { return zvtest::TraceFileBuilder().channels(0).rate(100).write(path); }, 17,
            "is damaged: its header gives 0 channels at 100 samples a second."},
        {"samples past the end", [](const QString& path) { return zvtest::TraceFileBuilder().polyDataSector(200).write(path); },
            42, "is cut short: it ends before its samples begin."},
        {"no channel kind shown", [](const QString& path) { return zvtest::TraceFileBuilder().write(path); }, 17,
            "has no channel of a kind this system shows."},
        {"an intact recording", [](const QString& path) { return zvtest::TraceFileBuilder().write(path); }, 41, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name for each case keeps the folder made by one from standing in the way of the
        // next.
        const QString path = folder.filePath(QStringLiteral("case%1.trc").arg(++n));
        ASSERT_TRUE(c.make(path));
        const QString reason = RecordingOpenFailure::reason(c.result, path);
        const QString expected = QString::fromLatin1(c.reason);
        // The system's wording for a folder differs between platforms, so only the beginning is
        // compared, and at least two more characters must follow it: a bare full stop would not
        // pass.
        if (expected.endsWith(u' ')) {
            EXPECT_TRUE(reason.startsWith(expected) && reason.size() > expected.size() + 1) << reason.toStdString();
        } else {
            EXPECT_EQ(reason, expected);
        }
    }
}

TEST(RecordingOpenFailureTest, TheMessageKeepsTheNumberedTextAndAddsTheFileAndTheReason)
{
    QTemporaryDir folder;
    const QString bad = folder.filePath(QStringLiteral("bad.trc"));
    ASSERT_TRUE(writeRandomBytes(bad, 60000));
    EXPECT_EQ(RecordingOpenFailure::message(42, bad),
        QStringLiteral("File error (#42).\r\n\r\n\"") + bad + QStringLiteral("\"\r\nis not a recording of this system."));
    const QString good = folder.filePath(QStringLiteral("good.trc"));
    ASSERT_TRUE(zvtest::TraceFileBuilder().write(good));
    // With no reason to give, the message ends at the closing quote, without a trailing line
    // break.
    EXPECT_EQ(RecordingOpenFailure::message(41, good), QStringLiteral("File error (#41).\r\n\r\n\"") + good + u'"');
}
