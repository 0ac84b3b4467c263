/*
 * Checks the control's late-bound tables of members and events: which ids exist, how names and ids
 * resolve, and which code a misuse gives. A failing call throws a DispatchError, and a small
 * helper turns that into a number so that a table of cases can compare it. The fixture builds a
 * new control for each test, so a value stored in one test doesn't reach the next.
 */
#include "tests/engine/control/ControlTestSupport.h"

#include "platform/dispatch/DispatchError.h"

#include <QVariant>

#include <cstdint>
#include <functional>
#include <set>

using platform::dispatch::DispatchError;
using platform::dispatch::EntryKind;
using platform::dispatch::VarType;
using zvtest::ControlTest;

namespace {

// The first four are the standard COM automation results for member not found, type mismatch,
// unknown name and bad parameter count.
constexpr std::uint32_t kUnknownDispId = 0x80020003;
constexpr std::uint32_t kNotConvertible = 0x80020005;
constexpr std::uint32_t kUnknownName = 0x80020006;
constexpr std::uint32_t kWrongArgCount = 0x8002000E;
// The low word 0x17F is 383, the Visual Basic run-time error for setting a read-only property.
constexpr std::uint32_t kReadOnly = 0x800A017F;

// Returns 0 when the call ends normally, so a call that wrongly succeeds fails the comparison with
// its expected code. Other exception types aren't caught here and end the test.
std::uint32_t errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const DispatchError& error) {
        EXPECT_EQ(error.source(), "IOZelvark");
        return error.code();
    }
    return 0;
}

}  // namespace

TEST_F(ControlTest, EveryDispIdFromOneToNinetySevenButSevenIsAMember)
{
    std::set<int> ids;
    for (const auto& member : control().members().members())
        ids.insert(member.id);
    std::set<int> expected;
    for (int id = 1; id <= 97; ++id) {
        if (id != 7)
            expected.insert(id);
    }
    EXPECT_EQ(ids, expected);
}

TEST_F(ControlTest, MembersResolveByDispIdAndByNameInAnyCase)
{
    const auto& members = control().members();
    struct Case {
        int id;
        const char* name;
        unsigned kinds;
        std::vector<VarType> params;
        VarType type;
    };
    const Case cases[] = {
        {26, "pathFile", EntryKind::Get | EntryKind::Put, {}, VarType::BStr},
        {21, "statusLink", EntryKind::Get, {}, VarType::I4},
        {78, "Open", EntryKind::Method, {VarType::BStr, VarType::I4}, VarType::I4},
        {84, "endPlotTraces", EntryKind::Method, {}, VarType::Empty},
        {49, "getSamples", EntryKind::Method, {VarType::I4, VarType::I4, VarType::R4Ref}, VarType::Bool},
        {97, "getAlarmMax", EntryKind::IndexedGet, {VarType::I2}, VarType::I4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = members.info(c.id);
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.kinds, c.kinds);
        EXPECT_EQ(info.params, c.params);
        EXPECT_EQ(info.type, c.type);
        // The table keeps the declared spelling, but the lookup ignores case: "PATHFILE" must give
        // 26 just as "pathFile" would.
        EXPECT_EQ(members.idOf(QString(c.name).toUpper()), c.id);
    }
}

TEST_F(ControlTest, StoredPropertyRoundTripsByDispId)
{
    // Writes by an upper-case name, then reads by id and through the typed getter, so all three
    // must reach the same stored value.
    control().members().set("SAMPLESFORPAGE", 2048);
    EXPECT_EQ(control().members().get(37), QVariant(2048));
    EXPECT_EQ(control().samplesForPage(), 2048);

    control().members().set(42, 7);
    EXPECT_EQ(control().implementations(), 7);
}

TEST_F(ControlTest, LateBoundFailuresCarryTheirCodes)
{
    const auto& members = control().members();
    struct Case {
        const char* what;
        std::function<void()> call;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"get of DISPID 7", [&] { members.get(7); }, kUnknownDispId},
        {"call of DISPID 98", [&] { members.call(98); }, kUnknownDispId},
        {"unknown name", [&] { members.get("pathFiles"); }, kUnknownName},
        {"put of statusLink", [&] { members.set(21, 6); }, kReadOnly},
        {"put of ErrorNumber", [&] { members.set("ErrorNumber", 1); }, kReadOnly},
        {"Open without arguments", [&] { members.call(78); }, kWrongArgCount},
        {"getAlarmMax without its index", [&] { members.call(97); }, kWrongArgCount},
        {"setVersion with a text", [&] { members.call(50, {"one", 2, 3, 4}); }, kNotConvertible},
        {"samplesForPage set to a text", [&] { members.set(37, "many"); }, kNotConvertible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.call), c.code);
    }
    // The last case tried to store "many"; a put that fails to convert must leave the default 1024
    // in place.
    EXPECT_EQ(control().samplesForPage(), 1024);
}

TEST_F(ControlTest, EventsResolveByDispIdAndName)
{
    const auto& events = control().events();
    const auto& log = events.info(13);
    EXPECT_EQ(log.name, "log");
    EXPECT_EQ(log.params, (std::vector<VarType>{VarType::BStr, VarType::I2}));
    EXPECT_EQ(log.paramNames, (QStringList{"msg", "debugMode"}));

    const auto& alarm = events.info(events.idOf("ALARMREADY"));
    EXPECT_EQ(alarm.id, 8);
    EXPECT_EQ(alarm.paramNames,
              (QStringList{"index", "modulo", "channel", "start", "leng", "total", "peak"}));

    EXPECT_EQ(events.events().size(), 13u);
    EXPECT_EQ(errorOf([&] { events.info(14); }), kUnknownDispId);
    // "ready" is merely the tail of an event's name, and a partial name must not resolve.
    EXPECT_EQ(errorOf([&] { events.idOf("ready"); }), kUnknownName);
}
