/*
 * Checks that a downloaded recording is filed under the site and alias stored in its partition,
 * not under the instrument's current ones, which must read the same afterwards. The simulated
 * clock is set to a fixed time, and the expected date in the names comes from that same clock.
 */
#include "tests/engine/download/DownloadFixture.h"

#include "iozelvark/naming/FileDate.h"
#include "iozelvark/naming/FileTime.h"

#include <QDateTime>

#include <algorithm>

namespace zvtest {

namespace {

// Site, alias, group and code of the partition's recording.
const std::string kRecordedSite = std::string("Rome").append(18, ' ') + std::string("Bridge").append(16, ' ')
                                  + std::string("001 1").append(17, ' ') + "05-03-2014 17.04.09";

QString trimmed(const QString& text)
{
    return text.trimmed();
}

}  // namespace

class DownloadNamingTest : public DownloadFixture {
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        // Set after the base SetUp and before any download, so that names and expectations share
        // one time.
        clock_.setSystemNow(std::chrono::system_clock::time_point(std::chrono::seconds(1'797'096'600)));
        setPartition(kPartition, {2, 10, 100, 0, 2});
        // The first three fields fill 22 characters each: "Rome" with 18 blanks, "Bridge" with 16,
        // "001 1" with 17. The date follows unpadded.
        ASSERT_TRUE(memory_.setPartitionSite(0, kPartition, kRecordedSite));
    }

    QString date() const
    {
        return QString::fromStdString(iozelvark::formatFileDate(iozelvark::systemTimeOf(clock_.localNow())));
    }
};

TEST_F(DownloadNamingTest, FileIsNamedAfterThePartitionsSite)
{
    const struct {
        bool defaultName;
        QString relative;
    } cases[] = {
        {true, "Rome/Bridge (QMA-0001) 05-03-2014 17.04.09/Zelvark (02) " + date() + ".trc"},
        {false, "Rome/Bridge (02) " + date() + ".trc"},
    };
    for (const auto& naming : cases) {
        SCOPED_TRACE(naming.defaultName);
        control().setDefaultName(naming.defaultName);
        clearFired();

        download(kPartition);

        EXPECT_EQ(control().nameTRC(), naming.relative.section('/', -1));
        const std::vector<QString> files = traceFiles();
        // The file of the first case is still there in the second, so the expected path is
        // searched for instead of being the only one.
        EXPECT_NE(std::find(files.begin(), files.end(), root() + "/" + naming.relative), files.end());
        EXPECT_EQ(trimmed(control().site()), "Home");
        EXPECT_EQ(trimmed(control().alias()), "Current");
    }
}

TEST_F(DownloadNamingTest, CurrentSiteStaysWhenItsRereadingFails)
{
    ASSERT_TRUE(sim().cutReply(0, 13, 0, 0));

    download(kPartition);

    EXPECT_EQ(trimmed(control().site()), "Home");
    EXPECT_EQ(trimmed(control().alias()), "Current");
    // The copy is still whole: 44 sectors of 512 bytes.
    EXPECT_EQ(onlyFileBytes().size(), 22528u);
}

}  // namespace zvtest
