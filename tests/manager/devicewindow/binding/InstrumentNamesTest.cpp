// The names an instrument holds survive its binding: only a name the operator changed is
// written into it.

#include "manager/shell/files/FixedText.h"
#include "tests/manager/devicewindow/support/LiveInstrumentFixture.h"

#include <QMdiSubWindow>

namespace devicewindowtest {
namespace {

using InstrumentNamesTest = LiveInstrumentFixture;

const QString kSite = QStringLiteral("SITE 1");
const QString kAlias = QStringLiteral("ZELVARK 1");

TEST_F(InstrumentNamesTest, AFirstBindingTakesTheInstrumentsNamesAndWritesNothing)
{
    ASSERT_TRUE(configure(""));
    const std::string names = sim().nameData(0);
    ASSERT_NE(names.find("ZELVARK 1"), std::string::npos);

    ASSERT_EQ(harness.open(), 0);
    EXPECT_EQ(sim().nameData(0), names);
    EXPECT_FALSE(wireShows("rx frame 30,4")) << "no name block write";
    EXPECT_EQ(form.subWindow().windowTitle(), kAlias + QStringLiteral(" (SN1)"));
    EXPECT_TRUE(harness.deviceList.calls.contains(QStringLiteral("setSite(SN1, %1)").arg(form.engine().site())));
    EXPECT_TRUE(harness.deviceList.calls.contains(QStringLiteral("setAlias(SN1, %1)").arg(kAlias)));
    EXPECT_EQ(form.engine().site().trimmed(), kSite);
    // The configuration keeps them for the next binding.
    EXPECT_EQ(shell::fixedText(harness.boundConfig().block2.site).trimmed(), kSite);
    EXPECT_EQ(shell::fixedText(harness.boundConfig().block2.alias).trimmed(), kAlias);
}

// A stored configuration whose names the instrument already holds writes nothing either; one
// the operator renamed while the instrument could not take it brings the name in.
TEST_F(InstrumentNamesTest, AStoredConfigurationWritesOnlyANameThatDiffers)
{
    struct Case {
        QString site;
        QString alias;
        bool written;
    };
    const Case cases[] = {
        {kSite, kAlias, false},
        {QStringLiteral("RIVER BANK"), kAlias, true},
        {kSite, QStringLiteral("NORTH PIER"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.site + u'/' + c.alias).toStdString());
        DeviceWindowHarness bound(true);
        ASSERT_TRUE(configure(""));
        bound.storeConfig(QStringLiteral("SN1"), [&c](shell::DeviceConfig& config) {
            shell::setFixedText(config.block2.site, c.site);
            shell::setFixedText(config.block2.alias, c.alias);
        });
        const std::string names = sim().nameData(0);

        ASSERT_EQ(bound.open(), 0);
        EXPECT_EQ(wireShows("rx frame 30,4"), c.written);
        EXPECT_EQ(sim().nameData(0) != names, c.written);
        EXPECT_NE(sim().nameData(0).find(c.site.toStdString()), std::string::npos);
        EXPECT_NE(sim().nameData(0).find(c.alias.toStdString()), std::string::npos);
        EXPECT_EQ(bound.form().subWindow().windowTitle(), c.alias + QStringLiteral(" (SN1)"));
    }
}

}  // namespace
}  // namespace devicewindowtest
