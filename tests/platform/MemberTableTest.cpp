#include "platform/dispatch/DispatchError.h"
#include "platform/dispatch/MemberTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace platform::dispatch;

namespace {

const QString kSource = QStringLiteral("Lamp.LampCtrl.1");

// A tiny control with one member of every kind, registered the way real controls do it.
class FakeLamp {
public:
    FakeLamp() : members_(kSource) { registerMembers(); }

    const MemberTable& members() const { return members_; }

    int brightness = 3;
    QString serial = "LMP-0042";
    QString note;
    std::vector<int> channels = {10, 20, 30};
    int blinks = 0;

private:
    void registerMembers()
    {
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
        const int channel = index.front().toInt();
        if (channel < 0 || channel >= static_cast<int>(channels.size()))
            throw DispatchError(0x800A0009, "LampCtrl", "Subscript out of range");
        return channel;
    }

    MemberTable members_;
};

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

    members.set("Channel", 99, {2});
    EXPECT_EQ(lamp.channels, (std::vector<int>{10, 20, 99}));
    EXPECT_EQ(members.get(4, {1}).toInt(), 20);
    EXPECT_EQ(members.call("channel", {2}).toInt(), 99) << "a call form reads a property";
}

TEST(MemberTable, MethodsTakeTheirOptionalArguments)
{
    FakeLamp lamp;
    EXPECT_EQ(lamp.members().call("Blink").toInt(), 1);
    EXPECT_EQ(lamp.members().call(5, {4}).toInt(), 5);
}

TEST(MemberTable, FailuresCarryTheirCodeSourceAndText)
{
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
    const FakeLamp untouched;
    for (const FailureCase& c : cases) {
        try {
            c.attempt(lamp.members());
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DispatchError& error) {
            EXPECT_EQ(error.code(), c.expected.code) << c.what;
            EXPECT_EQ(error.source(), kSource) << c.what;
            EXPECT_STREQ(error.what(), c.expected.description) << c.what;
            EXPECT_EQ(error.description(), QString::fromLatin1(c.expected.description)) << c.what;
        }
    }
    EXPECT_EQ(lamp.serial, untouched.serial);
    EXPECT_EQ(lamp.channels, untouched.channels);
    EXPECT_EQ(lamp.blinks, 0);
}

TEST(MemberTable, ErrorsOfTheMembersThemselvesPassThrough)
{
    const FakeLamp lamp;
    try {
        lamp.members().get("Channel", {3});
        ADD_FAILURE() << "no error";
    } catch (const DispatchError& error) {
        EXPECT_EQ(error.code(), 0x800A0009u);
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
    table.addMethod(1, "Start", method);
    EXPECT_THROW(table.addMethod(1, "Stop", method), std::invalid_argument);
    EXPECT_THROW(table.addMethod(2, "START", method), std::invalid_argument);
    EXPECT_THROW(table.addMethod(3, "Few", method, 2, 1), std::invalid_argument);
    EXPECT_THROW(table.addProperty(4, "Nothing", {}, {}), std::invalid_argument);
    EXPECT_THROW(table.addProperty(5, "Negative", getter, {}, -1), std::invalid_argument);
    EXPECT_EQ(table.idOf("start"), 1);
    EXPECT_THROW(table.idOf("Stop"), DispatchError);
}
