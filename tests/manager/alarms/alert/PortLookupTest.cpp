/*
 * Checks how the port of the relay box is found when the stored one is missing or does not open. A
 * stored port of 0 leads straight to a look-up through the bridge; a port that fails to open is
 * looked up and tried once more, and the port found is stored in the settings. If that fails too,
 * the stored port goes back to 0, so the next command begins with a new look-up.
 */
#include "tests/manager/alarms/alert/AlertFixture.h"

#include "manager/alarms/alert/AlertList.h"

namespace {

using alerttest::AlertFixture;

class PortLookupTest : public AlertFixture {
protected:
    int lookups() const { return static_cast<int>(harness_->bridge.names().count(QStringLiteral("getAlertBoxCOM"))); }
    bool loggedUsbError() const
    {
        for (const QString& line : logLines()) {
            if (line.contains(QStringLiteral("USB error")))
                return true;
        }
        return false;
    }
    QString usbErrorLine() const
    {
        for (const QString& line : logLines()) {
            // Cuts off whatever the log puts ahead of the message, so that a test can compare from
            // its first word.
            if (const qsizetype at = line.indexOf(QStringLiteral("USB error")); at >= 0)
                return line.mid(at);
        }
        return {};
    }
};

TEST_F(PortLookupTest, WithoutABoxTheAlertGoesOnQuietly)
{
    settings().alertBoxPort = 0;
    alert_.setAlertName(QStringLiteral("Site A  (SN1)"));
    alert_.setAlert(true);
    EXPECT_EQ(lookups(), 1);
    EXPECT_FALSE(alert_.relay().link().portOpen());
    EXPECT_EQ(statusText(), QString());
    EXPECT_FALSE(loggedUsbError());
    EXPECT_TRUE(alert_.isVisible());
    EXPECT_EQ(alert_.list().count(), 1);
    EXPECT_EQ(box_.peer().opens(), 0);
}

TEST_F(PortLookupTest, AFailedOpeningIsRetriedOnceOnAFreshPort)
{
    // The stored port leads to a path that cannot be opened, while the bridge reports 13, where
    // the box really is.
    ports_.setOverride(kBoxPort, "/nonexistent/ttyACM99");
    box_.peer().mapToPort(ports_, 13);
    harness_->bridge.alertBoxFound = 13;
    ASSERT_TRUE(alert_.setRelay(true));
    EXPECT_EQ(settings().alertBoxPort, 13);
    EXPECT_EQ(lookups(), 1);
    EXPECT_TRUE(boxGot("1"));
    EXPECT_FALSE(loggedUsbError());
}

TEST_F(PortLookupTest, WhenTheRetryFailsThePortIsForgottenAndLookedUpAgain)
{
    ports_.setOverride(kBoxPort, "/nonexistent/ttyACM98");
    ports_.setOverride(13, "/nonexistent/ttyACM99");
    harness_->bridge.alertBoxFound = 13;
    EXPECT_FALSE(alert_.setRelay(true));
    const QString line = usbErrorLine();
    EXPECT_TRUE(line.startsWith(QStringLiteral("USB error: (COM13) "))) << line.toStdString();
    // The wording of the reason can differ between systems, so only its presence is checked.
    EXPECT_GT(line.size(), QStringLiteral("USB error: (COM13) ").size());
    EXPECT_EQ(settings().alertBoxPort, 0);
    // Taken as a difference, because the failed command above has already caused a look-up.
    const int before = lookups();
    EXPECT_FALSE(alert_.setRelay(true));
    EXPECT_EQ(lookups(), before + 1);
}

}  // namespace
