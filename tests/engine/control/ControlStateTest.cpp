/*
 * Checks the values a control reports from its engine state: the defaults, the rules for storing
 * page sizes and the default-name flag, and the link status derived from several flags. Most
 * checks read a value both through the typed API and through the late-bound member table, so that
 * the two can't drift apart. Some tests write straight into the state object and expect both ways
 * of reading to follow it.
 */
#include "tests/engine/control/ControlTestSupport.h"

#include "iozelvark/CodeSets.h"

#include <QVariant>

#include <functional>
#include <string>

using iozelvark::IOZelvark;
using zvtest::ControlTest;

namespace {

// One row of the defaults: the name for the late-bound read, the expected value, and the typed
// getter wrapped so that results of different types fit one table. The type held by the expected
// value matters as well as the value.
struct DefaultCase {
    const char* name;
    QVariant expected;
    std::function<QVariant(IOZelvark&)> typed;
};

// Must stay above the table, which copies it: objects in one source file are initialised in the
// order of their definition.
const QString kBlankSite(22, QLatin1Char(' '));

// A literal fixes the type a row expects: -1 makes an int and -1.0 a double. kindOfChannels needs
// fromValue, because a plain 1 would be an int and not a qint16.
const DefaultCase kDefaults[] = {
    {"IndexUSB", -1, [](IOZelvark& c) { return QVariant(c.IndexUSB()); }},
    {"linked", false, [](IOZelvark& c) { return QVariant(c.linked()); }},
    {"frequency", 128, [](IOZelvark& c) { return QVariant(c.frequency()); }},
    {"kindOfChannels", QVariant::fromValue<qint16>(1), [](IOZelvark& c) { return QVariant::fromValue(c.kindOfChannels()); }},
    {"channels", 1, [](IOZelvark& c) { return QVariant(c.channels()); }},
    {"duration", 0, [](IOZelvark& c) { return QVariant(c.duration()); }},
    {"radio", false, [](IOZelvark& c) { return QVariant(c.radio()); }},
    {"siteNumber", 1, [](IOZelvark& c) { return QVariant(c.siteNumber()); }},
    {"siteNumberTotal", 1, [](IOZelvark& c) { return QVariant(c.siteNumberTotal()); }},
    {"activeModules", 1, [](IOZelvark& c) { return QVariant(c.activeModules()); }},
    {"moduleLinked", 0, [](IOZelvark& c) { return QVariant(c.moduleLinked()); }},
    {"sizeSlot", 1, [](IOZelvark& c) { return QVariant(c.sizeSlot()); }},
    {"samplesForPage", 1024, [](IOZelvark& c) { return QVariant(c.samplesForPage()); }},
    {"pixelForPage", 1024, [](IOZelvark& c) { return QVariant(c.pixelForPage()); }},
    {"readyToClose", true, [](IOZelvark& c) { return QVariant(c.readyToClose()); }},
    {"defaultName", true, [](IOZelvark& c) { return QVariant(c.defaultName()); }},
    {"totalLengthTime", -1.0, [](IOZelvark& c) { return QVariant(c.totalLengthTime()); }},
    {"lostSamples", 0.0, [](IOZelvark& c) { return QVariant(c.lostSamples()); }},
    {"site", kBlankSite, [](IOZelvark& c) { return QVariant(c.site()); }},
    {"ErrorNumber", 0, [](IOZelvark& c) { return QVariant(c.ErrorNumber()); }},
    {"ErrorDescription", QString(), [](IOZelvark& c) { return QVariant(c.ErrorDescription()); }},
    {"statusLink", 2, [](IOZelvark& c) { return QVariant(c.statusLink()); }},
};

void expectDefaults(IOZelvark& control)
{
    for (const DefaultCase& row : kDefaults) {
        SCOPED_TRACE(row.name);
        const QVariant typed = row.typed(control);
        EXPECT_EQ(typed, row.expected);
        // The type is compared separately because QVariant's equality converts between numbers, so
        // an int 1 equals a qint16 1.
        EXPECT_EQ(typed.userType(), row.expected.userType());
        const QVariant late = control.members().call(row.name);
        EXPECT_EQ(late, row.expected);
        EXPECT_EQ(late.userType(), row.expected.userType());
    }
}

// Moves the fields away from their defaults so that a reset which misses one is caught by the next
// check of the defaults. A field added to the defaults table needs a differing value here too. The
// acquiring flag is set because the link status is derived from it.
void disturb(iozelvark::EngineState& state)
{
    state.indexUSB = 3;
    state.linked = true;
    state.instrument.frequency = 1024;
    state.kindOfChannels = 7;
    state.channels = 6;
    state.duration = 3600;
    state.radio = true;
    state.siteNumber = 4;
    state.siteNumberTotal = 9;
    state.activeModules = 5;
    state.moduleLinked = 2;
    state.sizeSlot = 4;
    state.samplesForPage = 77;
    state.pixelForPage = 88;
    state.readyToClose = false;
    state.defaultName = false;
    state.totalLengthTime = 12.5;
    state.lostSamples = 40.0;
    state.instrument.nameData.site = shared::NameData::makeText("Somewhere");
    state.acquiring = true;
}

}  // namespace

TEST_F(ControlTest, ResetShowsTheDefaultsThroughTheTypedApiAndTheMemberTable)
{
    expectDefaults(control());
    // The stored field is 0 although the defaults table expects activeModules to read 1, so the
    // reported number isn't simply the field.
    EXPECT_EQ(control().state().activeModules, 0);

    disturb(control().state());
    control().state().reset();
    expectDefaults(control());
}

TEST_F(ControlTest, PageSizesKeepTheirValueWhenSetToZeroOrLess)
{
    struct Case {
        qint32 set;
        qint32 reads;
    };
    // From the default 1024, a put of 0 or -5 changes nothing, while 1 is the smallest value that
    // is stored.
    const Case cases[] = {{0, 1024}, {-5, 1024}, {2048, 2048}, {1, 1}};
    for (const char* name : {"samplesForPage", "pixelForPage"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " set to " + std::to_string(c.set));
            control().state().reset();
            control().members().set(name, c.set);
            EXPECT_EQ(control().members().get(name).toInt(), c.reads);
            // Without this second reset the typed setter would be checked against what the
            // late-bound put left behind: 2048 would already be there, and the check would pass
            // even if the setter did nothing.
            control().state().reset();
            if (std::string(name) == "samplesForPage") {
                control().setSamplesForPage(c.set);
                EXPECT_EQ(control().samplesForPage(), c.reads);
            } else {
                control().setPixelForPage(c.set);
                EXPECT_EQ(control().pixelForPage(), c.reads);
            }
        }
    }
}

TEST_F(ControlTest, DefaultNameStoresTrueOnlyForOne)
{
    struct Case {
        QVariant set;
        bool reads;
    };
    // 2 reads back as false, so this isn't the usual rule that any nonzero number is true. The
    // default is already true, which makes the closing 1 the case that proves a put can turn the
    // flag on again.
    const Case cases[] = {{1, true}, {0, false}, {2, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.toString().toStdString());
        control().members().set("defaultName", c.set);
        EXPECT_EQ(control().defaultName(), c.reads);
        EXPECT_EQ(control().members().get(36), QVariant(c.reads));
    }
}

TEST_F(ControlTest, StatusLinkFollowsTheAcquisitionAndSavingFlags)
{
    struct Case {
        bool acquiring;
        bool savingOnZelvark;
        bool savingOnFile;
        bool transmittingToDisplay;
        iozelvark::LinkStatusCode reads;
    };
    using enum iozelvark::LinkStatusCode;
    // The rows show the precedence. Without acquiring, the other flags don't count, even with all
    // three set as in the second row. While acquiring, the saving flags decide first, and the
    // display flag matters only when neither of them is set, as in the last two rows.
    const Case cases[] = {
        {false, false, false, false, NotAcquiring},
        {false, true, true, true, NotAcquiring},
        {true, true, false, true, SavingOnDeviceOnly},
        {true, false, true, true, SavingOnFileOnly},
        {true, true, true, false, SavingOnDeviceAndFile},
        {true, false, false, true, PagesToHost},
        {true, false, false, false, NoPagesToHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.acquiring << c.savingOnZelvark << c.savingOnFile
                                          << c.transmittingToDisplay);
        iozelvark::EngineState& state = control().state();
        state.acquiring = c.acquiring;
        state.savingOnZelvark = c.savingOnZelvark;
        state.savingOnFile = c.savingOnFile;
        state.transmittingToDisplay = c.transmittingToDisplay;
        EXPECT_EQ(control().statusLink(), iozelvark::numberOf(c.reads));
        EXPECT_EQ(control().members().get(21).toInt(), iozelvark::numberOf(c.reads));
    }
}
