// An export is seen to end whatever stops it, and only a whole one carries the export's name.

#include "tests/engine/export/ExportFixture.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <functional>

namespace zvtest {

namespace {

constexpr qint32 kFailed = 1;
constexpr qint32 kDone = 7;
constexpr qint32 kInvalidHandle = 1;
constexpr qint32 kAbortExport = 2;
// The export of the long recording rests three times, the last after its last full piece: seconds
// in which the test looks at the folder before the export ends, even on a loaded host. A stop or
// a close ends a rest at once.
constexpr std::chrono::milliseconds kRestBeforeTheEnd{1000};

class ExportEndTest : public ExportFixture {
protected:
    bool progressed() const
    {
        for (const auto& [status, data] : pairs(kExportFileStatus)) {
            if (status == 5)
                return true;
        }
        return false;
    }
    // What lies beside the recording besides itself.
    QStringList besides(const QString& recording) const
    {
        QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        names.removeAll(QFileInfo(recording).fileName());
        return names;
    }
};

}  // namespace

TEST_F(ExportEndTest, AnExportWhoseFileCannotBeMadeEndsAsFailed)
{
    const QString path = writePattern("recording.trc", 3, 100, 50);
    // Folders stand where the export's files would go.
    ASSERT_TRUE(QDir().mkpath(path + ".dat"));
    ASSERT_TRUE(QDir().mkpath(path + ".dat.part"));

    control().exportTRC2DAT(path, 0, -1);
    ASSERT_TRUE(pumpFor([this] { return !pairs(kExportFileStatus).empty(); }));

    EXPECT_EQ(pairs(kExportFileStatus), (std::vector<std::pair<qint32, qint32>>{{kFailed, kInvalidHandle}}));
    EXPECT_EQ(pairs(kInfoError), (std::vector<std::pair<qint32, qint32>>{{kInvalidHandle, 0}}));
}

TEST_F(ExportEndTest, AWholeExportIsRenamedAndACutOneLeavesNothing)
{
    const struct {
        const char* name;
        std::function<void()> end;
        bool whole;
    } cases[] = {
        {"whole", [this] { waitForExportEnd(); }, true},
        {"operator's stop",
         [this] {
             control().aborting(kAbortExport);
             waitForExportEnd();
         },
         false},
        {"window closed", [this] { remakeControl(std::chrono::milliseconds(0)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remakeControl(kRestBeforeTheEnd);
        const QString path = writePattern("long.trc", 3, 100, 40000);
        control().exportTRC2DAT(path, 0, -1);
        ASSERT_TRUE(pumpFor([this] { return progressed(); }));
        EXPECT_FALSE(QFile::exists(path + ".dat")) << "not under its name before it is whole";

        c.end();

        if (c.whole) {
            EXPECT_EQ(pairs(kExportFileStatus).back(), std::make_pair(kDone, 0));
            EXPECT_EQ(besides(path), QStringList{QStringLiteral("long.trc.dat")});
        } else {
            EXPECT_TRUE(besides(path).isEmpty()) << besides(path).join(u' ').toStdString();
        }
        QFile::remove(path + ".dat");
    }
}

}  // namespace zvtest
