/*
 * Checks MemberTable, which finds a control's properties and methods by name or DISPID, checks the
 * request and then runs the registered function. FakeLamp supplies untyped members; a later test
 * registers typed ones, whose values are converted before the function runs. Errors the table
 * raises carry its own source name, while errors thrown by a member pass through unchanged. The
 * failure tests therefore check the code, the order in which the checks apply, and that a refused
 * request changes nothing.
 */
#include "platform/dispatch/DispatchError.h"
#include "platform/dispatch/MemberTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace platform::dispatch;

namespace {

// Names the table in its own errors. The lamp's functions throw with "LampCtrl" instead, which
// lets a test tell whose error it caught.
const QString kSource = QStringLiteral("Lamp.LampCtrl.1");

// A tiny control with one member of every kind, registered the way real controls do it.
class FakeLamp {
public:
    // The registered functions capture this, so a copied lamp would carry a table that still works
    // on the lamp it was copied from.
    FakeLamp() : members_(kSource) { registerMembers(); }

    // Constness covers only the table: set and call on it still change the lamp through the
    // captured pointer.
    const MemberTable& members() const { return members_; }

    int brightness = 3;
    QString serial = "LMP-0042";
    QString note;
    std::vector<int> channels = {10, 20, 30};
    int blinks = 0;

private:
    void registerMembers()
    {
        // Each add returns the table, so calls can be chained. A property without a setter is
        // read-only (Serial), and one with an empty getter is write-only (Note). The trailing 1 on
        // Channel is its index count, and the 0, 1 on Blink are the fewest and most arguments.
        members_
            .addProperty(1, "Brightness",
                [this](const QVariantList&) { return QVariant(brightness); },
                [this](const QVariantList&, const QVariant& value) { brightness = value.toInt(); })
            .addProperty(2, "Serial", [this](const QVariantList&) { return QVariant(serial); })
            .addProperty(3, "Note", {}, [this](const QVariantList&, const QVariant& value) { note = value.toString(); })
            .addProperty(4, "Channel",
                [this](const QVariantList& index) { return QVariant(channels.at(channelIndex(index))); },
                [this](const QVariantList& index, const QVariant& value) {
                    channels.at(channelIndex(index)) = value.toInt();
                },
                1)
            .addMethod(5, "Blink",
                [this](const QVariantList& args) {
                    // Without an argument the lamp blinks once; the result is the running total,
                    // not the number just added.
                    blinks += args.isEmpty() ? 1 : args.front().toInt();
                    return QVariant(blinks);
                },
                0, 1)
            .addMethod(6, "Fail", [](const QVariantList&) -> QVariant {
                throw DispatchError(0x800A017C, "LampCtrl", "Invalid property value");
            });
    }

    int channelIndex(const QVariantList& index) const
    {
        // front() needs a non-empty list. The table guarantees that by refusing a request whose
        // index count is not 1 before the accessor runs.
        const int channel = index.front().toInt();
        // Checked before vector::at so that the caller gets a DispatchError and not
        // std::out_of_range. With three channels, 0 to 2 are valid.
        if (channel < 0 || channel >= static_cast<int>(channels.size()))
            throw DispatchError(0x800A0009, "LampCtrl", "Subscript out of range");
        return channel;
    }

    MemberTable members_;
};

// One request that must fail, with the standard error whose code and text it should carry.
struct FailureCase {
    const char* what;
    std::function<void(const MemberTable&)> attempt;
    StandardError expected;
};

}  // namespace

TEST(MemberTable, NamesResolveWithoutRegardToCaseAndBackToTheirSpelling)
{
    const FakeLamp lamp;
    for (const QString name : {"Brightness", "brightness", "BRIGHTNESS", "bRiGhTnEsS"})
        EXPECT_EQ(lamp.members().idOf(name), 1) << name.toStdString();
    // The spelling comes back as registered, whatever case was used to look the member up.
    EXPECT_EQ(lamp.members().nameOf(4), "Channel");
}

TEST(MemberTable, PropertiesReadAndWriteByNameAndByDispId)
{
    FakeLamp lamp;
    const MemberTable& members = lamp.members();

    members.set("brightness", 7);
    EXPECT_EQ(lamp.brightness, 7);
    EXPECT_EQ(members.get(1).toInt(), 7);
    EXPECT_EQ(members.get("Serial").toString(), "LMP-0042");
    members.set(3, "cleaned");
    EXPECT_EQ(lamp.note, "cleaned");
}

TEST(MemberTable, IndexedPropertyTakesItsIndex)
{
    FakeLamp lamp;
    const MemberTable& members = lamp.members();

    // The braces hold the index list, so this writes 99 to channel 2 and leaves the others alone.
    members.set("Channel", 99, {2});
    EXPECT_EQ(lamp.channels, (std::vector<int>{10, 20, 99}));
    EXPECT_EQ(members.get(4, {1}).toInt(), 20);
    EXPECT_EQ(members.call("channel", {2}).toInt(), 99) << "a call form reads a property";
}

TEST(MemberTable, MethodsTakeTheirOptionalArguments)
{
    FakeLamp lamp;
    EXPECT_EQ(lamp.members().call("Blink").toInt(), 1);
    // Adds to the blink of the call before: 1 + 4 = 5.
    EXPECT_EQ(lamp.members().call(5, {4}).toInt(), 5);
}

TEST(MemberTable, FailuresCarryTheirCodeSourceAndText)
{
    // An unknown name and an unknown DISPID give different codes. Using a method as a property
    // counts as member not found, whereas a property that lacks the needed direction has its own
    // code for reading and for writing. A wrong index or argument count is refused as such.
    const std::vector<FailureCase> cases = {
        {"unknown name", [](const MemberTable& m) { m.get("Colour"); }, kUnknownName},
        {"unknown name in a call", [](const MemberTable& m) { m.call("Explode"); }, kUnknownName},
        {"unknown DISPID", [](const MemberTable& m) { m.get(77); }, kMemberNotFound},
        {"unknown DISPID in a call", [](const MemberTable& m) { m.call(-5); }, kMemberNotFound},
        {"read a method", [](const MemberTable& m) { m.get("Blink"); }, kMemberNotFound},
        {"write a method", [](const MemberTable& m) { m.set("Blink", 1); }, kMemberNotFound},
        {"write a read-only property", [](const MemberTable& m) { m.set("Serial", "X"); }, kSetNotSupported},
        {"read a write-only property", [](const MemberTable& m) { m.get("Note"); }, kGetNotSupported},
        {"index missing", [](const MemberTable& m) { m.get("Channel"); }, kBadParamCount},
        {"index too many", [](const MemberTable& m) { m.set("Channel", 1, {0, 1}); }, kBadParamCount},
        {"index on a plain property", [](const MemberTable& m) { m.get("Serial", {0}); }, kBadParamCount},
        {"too many arguments", [](const MemberTable& m) { m.call("Blink", {1, 2}); }, kBadParamCount},
    };
    FakeLamp lamp;
    // A second lamp with the initial values, to compare against once the attempts are over.
    const FakeLamp untouched;
    for (const FailureCase& c : cases) {
        try {
            c.attempt(lamp.members());
            // Reached only if the attempt did not throw; without it a request wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DispatchError& error) {
            EXPECT_EQ(error.code(), c.expected.code) << c.what;
            EXPECT_EQ(error.source(), kSource) << c.what;
            EXPECT_STREQ(error.what(), c.expected.description) << c.what;
            EXPECT_EQ(error.description(), QString::fromLatin1(c.expected.description)) << c.what;
        }
    }
    // The attempts included writes to Serial and Channel and calls of Blink, so equal state shows
    // they were stopped before any accessor ran.
    EXPECT_EQ(lamp.serial, untouched.serial);
    EXPECT_EQ(lamp.channels, untouched.channels);
    EXPECT_EQ(lamp.blinks, 0);
}

TEST(MemberTable, ErrorsOfTheMembersThemselvesPassThrough)
{
    const FakeLamp lamp;
    try {
        // One index is the right count, so the table lets this through; the lamp refuses it
        // because its last channel is 2.
        lamp.members().get("Channel", {3});
        ADD_FAILURE() << "no error";
    } catch (const DispatchError& error) {
        EXPECT_EQ(error.code(), 0x800A0009u);
        // Still the member's own source and not kSource, so the table has not rewritten the error.
        EXPECT_EQ(error.source(), "LampCtrl");
        EXPECT_EQ(error.description(), "Subscript out of range");
    }
    EXPECT_THROW(lamp.members().call("Fail"), DispatchError);
}

TEST(MemberTable, TakenOrMalformedMembersAreRefused)
{
    MemberTable table(kSource);
    const auto method = [](const QVariantList&) { return QVariant(); };
    const auto getter = [](const QVariantList&) { return QVariant(); };
    // Takes id 1 and the name "Start". The refusals that follow are a taken id, a name differing
    // only in case, a minimum of 2 above a maximum of 1, a property with neither accessor, and a
    // negative index count.
    table.addMethod(1, "Start", method);
    EXPECT_THROW(table.addMethod(1, "Stop", method), std::invalid_argument);
    EXPECT_THROW(table.addMethod(2, "START", method), std::invalid_argument);
    EXPECT_THROW(table.addMethod(3, "Few", method, 2, 1), std::invalid_argument);
    EXPECT_THROW(table.addProperty(4, "Nothing", {}, {}), std::invalid_argument);
    EXPECT_THROW(table.addProperty(5, "Negative", getter, {}, -1), std::invalid_argument);
    EXPECT_EQ(table.idOf("start"), 1);
    // The refused "Stop" must not have left its name behind.
    EXPECT_THROW(table.idOf("Stop"), DispatchError);
}

TEST(MemberTable, ConvertsArgumentsToAutomationTypes)
{
    // Integers must fit and be whole: 40000 exceeds the I2 limit of 32767, and 3.5 is refused, not
    // rounded. True becomes -1 as a number. For a colour the bits count, so -2147483643 becomes
    // 0x80000005. 1e40 is beyond the range of a float. As Bool, true, 1 and -1 give true, while 2,
    // "1" and an empty value give false without failing.
    const struct {
        QVariant value;
        VarType type;
        QVariant expected;  // invalid: not convertible
    } cases[] = {
        {7, VarType::I2, QVariant::fromValue<std::int16_t>(7)},
        {QStringLiteral("-12"), VarType::I2, QVariant::fromValue<std::int16_t>(-12)},
        {3.0, VarType::I2, QVariant::fromValue<std::int16_t>(3)},
        {3.5, VarType::I2, QVariant()},
        {40000, VarType::I2, QVariant()},
        {QStringLiteral("ten"), VarType::I4, QVariant()},
        {QVariant(), VarType::I4, QVariant()},
        {true, VarType::I4, QVariant::fromValue<std::int32_t>(-1)},
        {-2147483643, VarType::OleColor, QVariant::fromValue<std::uint32_t>(0x80000005u)},
        {0xFFFFFFFFu, VarType::OleColor, QVariant::fromValue<std::uint32_t>(0xFFFFFFFFu)},
        {2, VarType::R4, QVariant::fromValue(2.0f)},
        {1e40, VarType::R4, QVariant()},
        {QStringLiteral("0.25"), VarType::R8, QVariant::fromValue(0.25)},
        {true, VarType::Bool, true},
        {1, VarType::Bool, true},
        {-1, VarType::Bool, true},
        {2, VarType::Bool, false},
        {QStringLiteral("1"), VarType::Bool, false},
        {QVariant(), VarType::Bool, false},
        {12, VarType::BStr, QStringLiteral("12")},
        {QVariant(), VarType::BStr, QVariant()},
    };
    for (const auto& c : cases) {
        const std::optional<QVariant> converted = MemberTable::convert(c.value, c.type);
        if (!c.expected.isValid()) {
            EXPECT_FALSE(converted) << c.value.toString().toStdString();
            // A refused conversion holds no value, so the checks below must not dereference it.
            continue;
        }
        ASSERT_TRUE(converted) << c.value.toString().toStdString();
        // Compared separately because QVariant equality converts between numeric types: an int 7
        // would equal a 16-bit 7.
        EXPECT_EQ(converted->metaType(), c.expected.metaType()) << c.value.toString().toStdString();
        EXPECT_EQ(*converted, c.expected) << c.value.toString().toStdString();
    }
}

TEST(MemberTable, TypedMembersDescribeThemselvesAndCheckBeforeRunning)
{
    MemberTable table(kSource);
    std::int16_t level = 0;
    int runs = 0;
    // Typed members may be declared before they are built: Reading has no accessor and Pulse no
    // function, and they fail only when used. addProperty, by contrast, refuses a property with
    // neither accessor.
    table.addTypedProperty(1, "Level", VarType::I2, {},
             [&](const QVariantList&) { return QVariant::fromValue(level); },
             [&](const QVariantList&, const QVariant& value) {
                 // Counts the writes that get past the table's checks.
                 ++runs;
                 level = value.value<std::int16_t>();
             },
             false)
        .addTypedProperty(2, "Reading", VarType::R4, {VarType::I2}, {}, {}, true)
        .addTypedMethod(3, "Pulse", {VarType::I4, VarType::Bool}, VarType::I2, {});

    // The table turns the string into a 16-bit integer before the setter sees it.
    table.set("level", QStringLiteral("5"));
    EXPECT_EQ(level, 5);
    // Kinds form a bit mask. Reading takes a parameter and is read-only, so it offers the indexed
    // read alone; Level offers plain read and write.
    EXPECT_EQ(table.info(2).kinds, unsigned{EntryKind::IndexedGet});
    EXPECT_TRUE(table.info(2).readOnly);
    EXPECT_EQ(table.info(1).kinds, unsigned{EntryKind::Get | EntryKind::Put});
    EXPECT_EQ(table.info(3).params, (std::vector<VarType>{VarType::I4, VarType::Bool}));
    EXPECT_EQ(table.members().size(), 3u);

    // Several cases break two rules and so fix their order. Writing Reading without its index
    // reports read-only, not the count. Pulse with one argument of two reports the count, though
    // it has no function either; with both arguments it gets as far as not implemented.
    const std::vector<FailureCase> cases = {
        {"not convertible", [](const MemberTable& m) { m.set("Level", "x"); }, kTypeMismatch},
        {"read-only before the count", [](const MemberTable& m) { m.set(2, 1.0); }, kSetNotSupported},
        {"declared, not built", [](const MemberTable& m) { m.get(2, {0}); }, kNotImplemented},
        {"exact argument count", [](const MemberTable& m) { m.call(3, {1}); }, kBadParamCount},
        {"method not built", [](const MemberTable& m) { m.call(3, {1, true}); }, kNotImplemented},
    };
    for (const FailureCase& c : cases) {
        try {
            c.attempt(table);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DispatchError& error) {
            EXPECT_EQ(error.code(), c.expected.code) << c.what;
            // The number is the low 16 bits of the code: 0x800A0009, for instance, gives 9.
            EXPECT_EQ(error.number(), static_cast<int>(c.expected.code & 0xFFFF)) << c.what;
        }
    }
    // Only the write of "5" reached the setter; the unconvertible "x" was stopped before it.
    EXPECT_EQ(runs, 1);
}
