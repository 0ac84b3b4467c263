/*
 * Runs platform::File against real files in a temporary directory and checks what its operations
 * report on success and on refusal: false from an open, truncate or rename, and -1 from a read,
 * write or size query. Several tests prepare files and read them back through standard streams, so
 * File is not its own witness there. Recording opens and arming a write failure are static calls,
 * so their effect is not tied to one File object.
 */
#include "platform/files/File.h"
#include "tests/support/FifoPeer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::File;
using Bytes = std::vector<std::uint8_t>;

class FileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so names such as "a" can be reused between
    // tests without meeting an earlier test's file.
    std::string path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }

    static void put(const std::string& path, const std::string& content)
    {
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // file before the caller opens it.
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string contentOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A missing file also gives an empty string, so this cannot tell a missing file from an
        // empty one.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QTemporaryDir dir_;
};

TEST_F(FileTest, OpenModesTreatMissingAndExistingFilesAsWindowsDoes)
{
    const struct {
        File::Mode mode;
        bool opensMissing;
        bool opensExisting;
        // Size after the attempt: -1 where the open is refused, 0 where the mode empties the file,
        // 5 where "hello" survives.
        std::int64_t sizeOfExisting;
    } cases[] = {
        {File::Mode::CreateNew, true, false, -1},
        {File::Mode::OpenExisting, false, true, 5},
        {File::Mode::CreateAlways, true, true, 0},
        {File::Mode::OpenAlways, true, true, 5},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string missing = path(("missing" + std::to_string(n)).c_str());
        // The increment gives each mode its own pair of names; otherwise a file created by one
        // mode would already exist for the next.
        const std::string existing = path(("existing" + std::to_string(n++)).c_str());
        put(existing, "hello");
        File file;
        EXPECT_EQ(file.open(missing, c.mode), c.opensMissing) << n;
        EXPECT_EQ(file.isOpen(), c.opensMissing);
        File other;
        EXPECT_EQ(other.open(existing, c.mode), c.opensExisting) << n;
        EXPECT_EQ(other.size(), c.sizeOfExisting) << n;
    }
}

TEST_F(FileTest, AFileOpenedForReadingReadsAndRefusesWrites)
{
    put(path("r"), "hello");
    File file;
    ASSERT_TRUE(file.openForReading(path("r")));
    EXPECT_EQ(file.access(), File::Access::ReadOnly);
    Bytes back(5);
    EXPECT_EQ(file.readAt(0, back), 5);
    EXPECT_EQ(back, (Bytes{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(file.writeAt(0, Bytes{1}), -1);
    EXPECT_FALSE(file.truncate(0));
    EXPECT_EQ(contentOf(path("r")), "hello");
    // Opens again on the same object without a close in between; the access must follow the new
    // open, not the earlier read-only one.
    ASSERT_TRUE(file.open(path("r"), File::Mode::OpenExisting));
    EXPECT_EQ(file.access(), File::Access::ReadWrite);
    File missing;
    EXPECT_FALSE(missing.openForReading(path("missing")));
    EXPECT_EQ(missing.openError(), ENOENT);
}

// A FIFO whose writer is waiting, a device and a folder are refused as missing files; none of
// them holds the open.
TEST_F(FileTest, OnlyRegularFilesOpenForReading)
{
    const zvtest::FifoPeer fifo(path("fifo"), "bytes");
    // Without this check a FIFO that could not be made would be a missing path, and ENOENT below
    // would prove nothing.
    ASSERT_TRUE(fifo.made());
    for (const std::string& other : {fifo.path(), std::string("/dev/null"), dir_.path().toStdString()}) {
        File file;
        EXPECT_FALSE(file.openForReading(other)) << other;
        EXPECT_EQ(file.openError(), ENOENT) << other;
    }
}

TEST_F(FileTest, TheRecordOfOpensNamesEachPathWithItsAccess)
{
    put(path("a"), "a");
    File::recordOpens();
    File reader;
    File writer;
    File missing;
    ASSERT_TRUE(reader.openForReading(path("a")));
    ASSERT_TRUE(writer.open(path("b"), File::Mode::CreateAlways));
    EXPECT_FALSE(missing.openForReading(path("c")));
    // Fetching the records also clears them, as the last check shows, so they are kept in a local.
    // Three opens were tried, but the failed one leaves no record.
    const std::vector<File::OpenRecord> opens = File::recordedOpens();
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].path, path("a"));
    EXPECT_EQ(opens[0].access, File::Access::ReadOnly);
    EXPECT_EQ(opens[1].path, path("b"));
    EXPECT_EQ(opens[1].access, File::Access::ReadWrite);
    EXPECT_TRUE(File::recordedOpens().empty());
}

TEST_F(FileTest, PositionalWritesAndReadsReachPast4GiBInASparseFile)
{
    File file;
    ASSERT_TRUE(file.open(path("big"), File::Mode::CreateNew));
    // Above 2^32 = 4,294,967,296: an offset cut to 32 bits would land at 705,032,704 instead.
    constexpr std::int64_t kFar = 5'000'000'000;
    ASSERT_TRUE(file.truncate(kFar));
    EXPECT_EQ(file.size(), kFar);
    const Bytes bytes{1, 2, 3, 4};
    // Starts two bytes before the end, so two bytes fall inside the file and two extend it.
    EXPECT_EQ(file.writeAt(kFar - 2, bytes), 4);
    EXPECT_EQ(file.size(), kFar + 2);
    // The 0xEE filler shows that the two leading zeros were really read from the unwritten range.
    // Reading wholly past the end then gives 0 bytes, not the -1 of a failure.
    Bytes back(6, 0xEE);
    EXPECT_EQ(file.readAt(kFar - 4, back), 6);
    EXPECT_EQ(back, (Bytes{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(file.readAt(kFar + 10, back), 0);
    ASSERT_TRUE(file.truncate(3));
    EXPECT_EQ(file.size(), 3);
}

TEST_F(FileTest, AnArmedFailureFailsExactlyTheNextWrite)
{
    File file;
    ASSERT_TRUE(file.open(path("f"), File::Mode::CreateAlways));
    File::failNextWrite();
    const Bytes bytes{9, 9};
    EXPECT_EQ(file.writeAt(0, bytes), -1);
    // The failed write must leave no bytes behind, and it uses up the armed failure, so the same
    // call succeeds next.
    EXPECT_EQ(file.size(), 0);
    EXPECT_EQ(file.writeAt(0, bytes), 2);
    EXPECT_EQ(file.size(), 2);
}

TEST_F(FileTest, RenameNeverReplacesAnExistingFile)
{
    put(path("a"), "first");
    put(path("b"), "second");
    EXPECT_FALSE(File::renameNoReplace(path("a"), path("b")));
    EXPECT_EQ(contentOf(path("a")), "first");
    EXPECT_EQ(contentOf(path("b")), "second");
    EXPECT_TRUE(File::renameNoReplace(path("a"), path("c")));
    EXPECT_EQ(contentOf(path("c")), "first");
    // Tests the open itself, since contentOf would return an empty string whether or not the file
    // was still there.
    std::ifstream gone(path("a"));
    EXPECT_FALSE(gone.good());
}

TEST_F(FileTest, AClosedOrMovedFromFileRefusesEverything)
{
    File file;
    ASSERT_TRUE(file.open(path("m"), File::Mode::CreateAlways));
    File moved(std::move(file));
    EXPECT_TRUE(moved.isOpen());
    EXPECT_FALSE(file.isOpen());  // NOLINT(bugprone-use-after-move)
    // One byte long, so that -1 can only mean a refusal and not a request for nothing.
    Bytes one{1};
    EXPECT_EQ(file.writeAt(0, one), -1);
    EXPECT_EQ(file.size(), -1);
    moved.close();
    EXPECT_EQ(moved.readAt(0, one), -1);
    EXPECT_FALSE(moved.truncate(0));
}

}  // namespace
