// What the window shows once the engine reports a lost link or a cut transfer, and the Save
// tool that only a running acquisition enables.

#include "tests/manager/devicewindow/support/EventsFixture.h"

namespace devicewindowtest {
namespace {

constexpr std::int32_t kLinkError = 1;
constexpr std::int32_t kIdle = 2;
constexpr std::int32_t kAcquiring = 5;
constexpr std::int32_t kSavingOnFile = 8;
constexpr std::int32_t kReadingEnded = 9;
constexpr std::int32_t kLiveStopped = 14;
constexpr std::int32_t kLinkLost = 33;
constexpr std::int32_t kFailed = 1;
constexpr std::int32_t kStarted = 3;
constexpr std::int32_t kStopped = 8;
constexpr std::int32_t kPleaseWait = 2;
const QString kLostText = QStringLiteral("Link lost!");

class LostLinkTest : public EventsFixture {
public:
    // A window whose instrument acquires, saves on file and shows live traces.
    void acquireAndSave()
    {
        engine.acquiringFlag = true;
        engine.transmittingFlag = true;
        form.statusChange(kAcquiring, 0);
        engine.savingFlag = true;
        form.statusChange(kSavingOnFile, 0);
        ASSERT_TRUE(pressed("ID_Save") && pressed("ID_SaveOnFile") && pressed("ID_ViewTraces") && pressed("ID_Acquire"));
    }
    // The events of an engine that lost the instrument while it saved.
    void loseLink()
    {
        engine.acquiringFlag = false;
        engine.transmittingFlag = false;
        engine.savingFlag = false;
        form.statusChange(kLiveStopped, 0);
        form.statusChange(kLinkError, kLinkLost);
        form.statusChange(kReadingEnded, 0);
    }
    void click(const char* key) { form.tools().setPressed(QString::fromLatin1(key), !pressed(key), true); }
};

TEST_F(LostLinkTest, NoToolStaysPressedAndTheWindowSaysTheLinkIsLost)
{
    form.initSiteNumber(4, 2);
    const int siteIndex = tool("ID_SiteNumber").index();
    acquireAndSave();
    loseLink();

    EXPECT_EQ(tool("ID_SiteNumber").index(), siteIndex) << "no reading ended on the instrument";

    for (const char* key : {"ID_Acquire", "ID_Save", "ID_SaveOnFile", "ID_SaveOnZelvark", "ID_ViewTraces"})
        EXPECT_FALSE(pressed(key)) << key;
    for (const char* key : {"ID_Save", "ID_SaveOnFile", "ID_ViewTraces"})
        EXPECT_FALSE(enabled(key)) << key;
    // The settings are no longer locked.
    for (const char* key : {"ID_Acquire", "ID_Site", "ID_Import", "ID_SetAlarms"})
        EXPECT_TRUE(enabled(key)) << key;
    EXPECT_EQ(tool("ID_Acquire").caption(), QStringLiteral("Run "));
    EXPECT_EQ(bannerText(), kLostText);
    EXPECT_EQ(form.banner().infoLabelColor, kErrorColour);
}

TEST_F(LostLinkTest, TheLostLinkStaysShownUntilTheInstrumentAnswersAgain)
{
    acquireAndSave();
    loseLink();

    // A later banner runs its time, then the lost link shows again; "Ready" does not replace it.
    form.message(kPleaseWait, 0);
    EXPECT_EQ(bannerText(), QStringLiteral("Please wait"));
    form.banner().timerInfoLabelTick();
    EXPECT_EQ(bannerText(), kLostText);
    form.statusChange(kIdle, 0);
    EXPECT_EQ(bannerText(), kLostText);

    engine.acquiringFlag = true;
    form.statusChange(kAcquiring, 0);
    form.banner().timerInfoLabelTick();
    EXPECT_FALSE(form.banner().hasStanding());
    EXPECT_NE(bannerText(), kLostText);
}

TEST_F(LostLinkTest, ACutDownloadKeepsItsErrorOnTheBannerUntilTheNextAction)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int32_t>> ends;
        QString banner;
    } cases[] = {
        {"failed", {{kFailed, 4}, {kStopped, 5000}, {kStopped, 0}, {kFailed, 0}}, QStringLiteral("IO error.")},
        {"stopped", {{kStopped, 5000}, {kStopped, 0}, {kFailed, 0}}, QStringLiteral("Import: Stopped")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearRecords();
        press("ID_Import", true);
        form.statusChange(10, 0);
        form.importFileStatus(kStarted, 10000);
        for (const auto& [status, data] : c.ends)
            form.importFileStatus(status, data);
        form.statusChange(kIdle, 0);

        EXPECT_TRUE(bannerText().contains(c.banner)) << bannerText().toStdString();
        EXPECT_EQ(form.banner().infoLabelColor, kErrorColour);
        EXPECT_LE(form.banner().infoLabelSeconds, 0) << "no time-out";
        EXPECT_FALSE(pressed("ID_Import"));

        form.message(kPleaseWait, 0);
        form.statusChange(kIdle, 0);
        EXPECT_EQ(bannerText(), QStringLiteral("Ready"));
    }
}

TEST_F(LostLinkTest, SaveIsEnabledOnlyWhileTheInstrumentAcquires)
{
    engine.acquiringFlag = true;
    form.statusChange(kAcquiring, 0);
    EXPECT_TRUE(enabled("ID_Save"));

    engine.acquiringFlag = false;
    form.checkButton();
    EXPECT_FALSE(enabled("ID_Save"));

    // A click that reaches the tool all the same starts nothing and leaves the window as it was.
    const bool runEnabled = enabled("ID_Acquire");
    clearRecords();
    click("ID_Save");
    EXPECT_FALSE(pressed("ID_Save"));
    EXPECT_EQ(enabled("ID_Acquire"), runEnabled);
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_TRUE(bannerText().isEmpty());
    EXPECT_FALSE(form.timers().TimerSeconds.isActive());
}

}  // namespace
}  // namespace devicewindowtest
