/*
 * Checks that the control's late-bound interface, reached by name or DISPID, agrees with the typed
 * API of the same core. The first tests compare the member, event and enumeration tables with
 * fixed expectations; the later ones invoke members and compare values, error codes and side
 * effects. errorOf turns a thrown DispatchError into a value that can be compared. For the sweep
 * over the member table, callsOf builds calls from a member's declared types with sampleOf, and
 * outcomeOf runs each call on a new control from populated, so no call sees the effects of
 * another.
 */
#include "plotter/core/PlotterCore.h"
#include "plotter/dispatch/PlotterDispatch.h"

#include "platform/dispatch/DispatchError.h"

#include <gtest/gtest.h>

#include <QMetaEnum>
#include <QSet>

#include <functional>
#include <optional>

namespace plotter {
namespace {

using platform::dispatch::DispatchError;
using platform::dispatch::DispId;
using platform::dispatch::VarType;
using Invoke = PlotterDispatch::Invoke;

// COM's E_NOTIMPL. The sweep below compares against it to find members that are listed in the
// table but have no implementation behind them.
constexpr uint32_t kNotImplemented = 0x80004001;

// Gives the DispatchError that the attempt throws, or nullopt when it returns normally. Exceptions
// of another type pass through and fail the test, so they are not mistaken for success.
std::optional<DispatchError> errorOf(const std::function<void()>& attempt) {
    try {
        attempt();
    } catch (const DispatchError& error) {
        return error;
    }
    return std::nullopt;
}

// The vector's size is compared along with the sets built from it: a set drops duplicates, so 139
// entries that yield 139 distinct ids and names prove that none repeats.
TEST(PlotterDispatch, TableHoldsEveryMemberOnce) {
    PlotterCore core;
    const PlotterDispatch dispatch(core);
    const std::vector<platform::dispatch::MemberInfo> members = dispatch.members().members();
    ASSERT_EQ(members.size(), 139u);
    QSet<DispId> ids;
    // Names are folded because lookup by name ignores case; two names that differ in case alone
    // would be ambiguous.
    QSet<QString> foldedNames;
    QSet<DispId> readOnly;
    for (const auto& member : members) {
        ids.insert(member.id);
        foldedNames.insert(member.name.toCaseFolded());
        if (member.readOnly) {
            readOnly.insert(member.id);
        }
    }
    // Four negative ids and the unbroken range 1 to 135 make up the 139 members.
    QSet<DispId> expectedIds = {-552, -520, -512, -504};
    for (DispId id = 1; id <= 135; ++id) {
        expectedIds.insert(id);
    }
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(foldedNames.size(), 139);
    // These eight ids and the ten from 20 to 29 give 18 read-only members. A member that gains or
    // loses its put must be changed here too.
    QSet<DispId> expectedReadOnly = {32, 33, 34, 35, 36, 77, 80, 87};
    for (DispId id = 20; id <= 29; ++id) {
        expectedReadOnly.insert(id);
    }
    EXPECT_EQ(readOnly, expectedReadOnly);
}

// The params of a member hold its index or call arguments, while type is the property's value or
// the method's result. TraceGain thus has one I2 index and an R4 value, and a put passes both.
TEST(PlotterDispatch, MembersCarryTheirShapesAndTypes) {
    PlotterCore core;
    const PlotterDispatch dispatch(core);
    const auto& table = dispatch.members();
    const auto addSamples = table.info(37);
    EXPECT_EQ(addSamples.params, std::vector<VarType>({VarType::I4, VarType::R4Ref, VarType::I4}));
    EXPECT_EQ(addSamples.type, VarType::Bool);
    // The lower-case spelling shows that idOf ignores case.
    const auto traceGain = table.info(table.idOf("tracegain"));
    EXPECT_EQ(traceGain.id, 74);
    EXPECT_EQ(traceGain.params, std::vector<VarType>({VarType::I2}));
    EXPECT_EQ(traceGain.type, VarType::R4);
    EXPECT_EQ(table.info(30).readOnly, false) << "grid styles have get and put";
    EXPECT_EQ(table.info(31).readOnly, false);
}

// Event ids follow the position in the list, counted from 1, so the order of the list is part of
// the interface: events[16] is id 17, the id that fireMouseDownOnTraceLabel sends in the next
// test.
TEST(PlotterDispatch, EventTableListsTheEventsWithTheirParameterTypes) {
    const auto& events = PlotterDispatch::events();
    ASSERT_EQ(events.size(), 24u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].id, static_cast<DispId>(i + 1));
    }
    EXPECT_EQ(events[0].params, std::vector<VarType>({VarType::R4, VarType::R4}));
    EXPECT_EQ(events[16].name, "MouseDownOnTraceLabel");
    EXPECT_EQ(events[16].params,
              std::vector<VarType>({VarType::I2, VarType::I2, VarType::I4, VarType::I4}));
    EXPECT_EQ(events[21].params, std::vector<VarType>({VarType::I2, VarType::R4}));
    EXPECT_TRUE(events[23].params.empty());
}

// A fire method emits two signals: its own typed one and eventFired, which carries the id and the
// arguments as variants. Both are observed on the same core here.
TEST(PlotterDispatch, EveryEventFiresTheTypedAndTheGenericSignal) {
    PlotterCore core;
    std::vector<std::pair<int32_t, QVariantList>> generic;
    QObject::connect(&core, &PlotterCore::eventFired,
            [&generic](int32_t id, const QVariantList& args) { generic.emplace_back(id, args); });
    int typed = 0;
    QObject::connect(&core, &PlotterCore::CursorMarker, [&typed](int16_t index, float offset) {
        // Adds 1 only when both arguments are right, so a final count of 1 also rules out a second
        // emission. The float compares exactly because 0.5 has an exact binary form.
        typed += index == 3 && offset == 0.5f;
    });
    core.fireCursorMarker(3, 0.5f);
    core.fireMouseDownOnTraceLabel(1, 2, 30, 40);
    core.fireEndMovingTraces();
    EXPECT_EQ(typed, 1);
    ASSERT_EQ(generic.size(), 3u);
    EXPECT_EQ(generic[0].first, 22);
    // The index is wrapped as int16_t explicitly, since QVariant(3) would hold an int.
    EXPECT_EQ(generic[0].second, QVariantList({QVariant::fromValue<int16_t>(3), QVariant(0.5f)}));
    EXPECT_EQ(generic[1].first, 17);
    EXPECT_EQ(generic[1].second.size(), 4);
    // An event without parameters still reaches the generic signal, with an empty list.
    EXPECT_EQ(generic[2], std::make_pair(24, QVariantList()));
}

// Takes one key from each of the 13 enumerations, so together with the count a new enumeration
// needs a row here.
TEST(PlotterDispatch, EnumerationsHaveTheirPublishedValues) {
    const QMetaObject& meta = PlotterEnums::staticMetaObject;
    EXPECT_EQ(meta.enumeratorCount(), 13);
    const struct {
        const char* enumeration;
        const char* key;
        int value;
    } cases[] = {{"ENUM_GAINTYPE", "RELATIVE", 1},       {"ENUM_BUTTON", "BUTTON_RIGHT", 2},
                 {"ENUM_BACKSTYLE", "OPAQUE", 1},        {"EnumAppearance", "_3D", 1},
                 {"TEXT_ORIENTATION", "TEXT_ROTATE_90CCW", 2},
                 {"TEXT_ALIGNMENT_HOR", "TEXT_ALIGN_CENTER_HOR", 2},
                 {"TEXT_ALIGNMENT_VER", "TEXT_ALIGN_BOTTOM", 1},
                 {"LABEL_LINKTYPE", "TO_AXES", 1},       {"OBJECT_ORIENTATION", "Y_AXIS", 1},
                 {"LABEL_POSITION", "PAGE_END", 1},      {"TRACE_TYPE", "TRACE_WIGGLE_DOWN", 3},
                 {"ENUM_GRID_STYLE", "CIRCLE", 4},       {"ENUM_GRID_TYPE", "LOG10", 1}};
    for (const auto& c : cases) {
        const int index = meta.indexOfEnumerator(c.enumeration);
        // indexOfEnumerator gives -1 for an unknown name, so the test must stop before using the
        // index. keyToValue also gives -1 for an unknown key, which matches no expected value.
        ASSERT_GE(index, 0) << c.enumeration;
        EXPECT_EQ(meta.enumerator(index).keyToValue(c.key), c.value) << c.key;
    }
}

// A plain property: the value a put stores and what the typed getter reads.
struct PropertyCase {
    const char* name;
    DispId id;
    QVariant value;
    // Reads the same property past the dispatch layer, straight from the core that received the
    // put.
    std::function<QVariant(const PlotterCore&)> typed;
};

TEST(PlotterDispatch, PlainPropertiesByNameAndDispidMatchTheTypedApi) {
    const PropertyCase cases[] = {
        {"ShowTraceLabels", 1, true, [](const PlotterCore& c) { return QVariant(c.ShowTraceLabels()); }},
        {"TraceLabelPosition", 2, 1, [](const PlotterCore& c) { return QVariant(c.TraceLabelPosition()); }},
        {"TraceOverLabel", 3, -1, [](const PlotterCore& c) { return QVariant(c.TraceOverLabel()); }},
        {"BackColor", 4, 0x80000005u, [](const PlotterCore& c) { return QVariant(c.BackColor()); }},
        {"GridDivisionX", 5, 7, [](const PlotterCore& c) { return QVariant(c.GridDivisionX()); }},
        {"GridDivisionY", 6, 3.0, [](const PlotterCore& c) { return QVariant(c.GridDivisionY()); }},
        {"GridVisible", 7, false, [](const PlotterCore& c) { return QVariant(c.GridVisible()); }},
        {"SubGridDivisionX", 8, 2, [](const PlotterCore& c) { return QVariant(c.SubGridDivisionX()); }},
        {"SubGridDivisionY", 9, 4, [](const PlotterCore& c) { return QVariant(c.SubGridDivisionY()); }},
        {"GridColor", 10, 0x123456, [](const PlotterCore& c) { return QVariant(c.GridColor()); }},
        {"SubGridColor", 11, 0x654321, [](const PlotterCore& c) { return QVariant(c.SubGridColor()); }},
        {"SubGridVisible", 12, false, [](const PlotterCore& c) { return QVariant(c.SubGridVisible()); }},
        {"Vertical", 13, true, [](const PlotterCore& c) { return QVariant(c.Vertical()); }},
        {"Panning", 14, 1, [](const PlotterCore& c) { return QVariant(c.Panning()); }},
        {"EmptyBarTransparent", 15, 2, [](const PlotterCore& c) { return QVariant(c.EmptyBarTransparent()); }},
        {"EmptyBarColor", 16, 0xFF, [](const PlotterCore& c) { return QVariant(c.EmptyBarColor()); }},
        {"TimeGainChange", 17, 250, [](const PlotterCore& c) { return QVariant(c.TimeGainChange()); }},
        {"TraceAutoPosition", 18, false, [](const PlotterCore& c) { return QVariant(c.TraceAutoPosition()); }},
        {"GainType", 19, 1, [](const PlotterCore& c) { return QVariant(c.GainType()); }},
        {"BorderStyle", -504, 1, [](const PlotterCore& c) { return QVariant(c.BorderStyle()); }},
        {"Appearance", -520, 1, [](const PlotterCore& c) { return QVariant(c.Appearance()); }},
    };
    for (const PropertyCase& c : cases) {
        // Runs each property twice, by name and by DISPID. The core is new for each pass, so a set
        // modified flag can only come from that pass.
        for (const bool byName : {true, false}) {
            PlotterCore core;
            const PlotterDispatch dispatch(core);
            const auto put = [&](const QVariant& v) {
                // The put spells the name in upper case and the get uses the declared spelling;
                // both must reach the same member.
                byName ? dispatch.invoke(QString(c.name).toUpper(), Invoke::Put, {v})
                       : dispatch.invoke(c.id, Invoke::Put, {v});
            };
            put(c.value);
            const QVariant got = byName ? dispatch.invoke(c.name, Invoke::Get)
                                        : dispatch.invoke(c.id, Invoke::Get);
            // Both sides are compared as integers because their variants may hold different types:
            // true becomes 1 and 3.0 becomes 3.
            EXPECT_EQ(got.toLongLong(), c.typed(core).toLongLong()) << c.name;
            EXPECT_TRUE(core.isModified()) << c.name;
        }
    }
}

// Arguments are converted to the member's declared type before they reach the core, and a value
// that cannot be converted raises an error instead of being stored.
TEST(PlotterDispatch, ConvertsArgumentsToTheDeclaredTypes) {
    PlotterCore core;
    const PlotterDispatch dispatch(core);
    const struct {
        QVariant value;
        bool expected;
    } bools[] = {{true, true}, {1, true}, {-1, true}, {2, false}, {0, false}, {"yes", false}};
    // Of the numbers tried, 1 and -1 count as true, while 2 and 0 do not, and text such as "yes"
    // gives false without an error. The put of 2 follows a true value, so a put that was silently
    // dropped would show here.
    for (const auto& c : bools) {
        dispatch.invoke("Vertical", Invoke::Put, {c.value});
        EXPECT_EQ(core.Vertical(), c.expected) << c.value.toString().toStdString();
    }
    dispatch.invoke("BackColor", Invoke::Put, {static_cast<int32_t>(0x80000005)});
    EXPECT_EQ(core.BackColor(), 0x80000005u) << "a negative long is a system colour";
    dispatch.invoke("GridDivisionX", Invoke::Put, {QStringLiteral("12")});
    EXPECT_EQ(core.GridDivisionX(), 12);
    // Three ways to fail: text that is no number, 40000, which exceeds the 16-bit maximum of
    // 32767, and an empty variant. The code expected for them is DISP_E_TYPEMISMATCH.
    for (const QVariant& bad : {QVariant(QStringLiteral("ten")), QVariant(40000), QVariant()}) {
        const auto error = errorOf([&] { dispatch.invoke("GridDivisionX", Invoke::Put, {bad}); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 0x80020005u);
    }
    // The value 12 came from the text "12" above; the failed puts must leave it in place.
    EXPECT_EQ(core.GridDivisionX(), 12);
}

// The trace order methods and the about box accept their arguments, even indexes such as -5 and
// 999 that name no trace, and neither raise an error nor mark the control as modified.
TEST(PlotterDispatch, StatusAndMethodsOfTheShellAnswerAsTheTypedApi) {
    PlotterCore core;
    const PlotterDispatch dispatch(core);
    EXPECT_EQ(dispatch.invoke("TimeDrawing", Invoke::Get), QVariant(core.TimeDrawing()));
    EXPECT_EQ(dispatch.invoke(21, Invoke::Get), QVariant(core.TimeDataWriting()));
    EXPECT_FALSE(errorOf([&] { dispatch.invoke("TraceOrder", Invoke::Call, {-5, 3}); }));
    EXPECT_FALSE(errorOf([&] { dispatch.invoke(52, Invoke::Call, {999}); }));
    EXPECT_FALSE(errorOf([&] { dispatch.invoke("traceorderback", Invoke::Call, {0}); }));
    EXPECT_FALSE(errorOf([&] { dispatch.invoke(-552, Invoke::Call); }));
    EXPECT_FALSE(core.isModified());
}

// The control is empty, yet a put to BandOrientation of band 0 reports a read-only member, so that
// error takes precedence over the missing band. DISPID 136 is the first past the positive range of
// the table.
TEST(PlotterDispatch, FailuresRaiseTheStandardCodes) {
    PlotterCore core;
    const PlotterDispatch dispatch(core);
    const struct {
        const char* what;
        std::function<void()> attempt;
        uint32_t code;
    } cases[] = {
        {"put of a read-only member", [&] { dispatch.invoke(20, Invoke::Put, {1.0f}); }, 0x800A017F},
        {"put of a read-only indexed member", [&] { dispatch.invoke("BandOrientation", Invoke::Put, {0, 1}); }, 0x800A017F},
        {"unknown name", [&] { dispatch.invoke("NoSuchMember", Invoke::Get); }, 0x80020006},
        {"unknown DISPID", [&] { dispatch.invoke(136, Invoke::Get); }, 0x80020003},
        {"too many arguments", [&] { dispatch.invoke("TraceOrder", Invoke::Call, {1, 2, 3}); }, 0x8002000E},
        {"too few arguments", [&] { dispatch.invoke("TraceOrderUp", Invoke::Call); }, 0x8002000E},
        {"index on a plain property", [&] { dispatch.invoke("BackColor", Invoke::Get, {1}); }, 0x8002000E},
        {"put without a value", [&] { dispatch.invoke("BackColor", Invoke::Put); }, 0x8002000E},
        {"argument not convertible", [&] { dispatch.invoke(56, Invoke::Call, {"a", 1}); }, 0x80020005},
    };
    for (const auto& c : cases) {
        const auto error = errorOf(c.attempt);
        // Stops before the dereference below when the attempt raised nothing.
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code(), c.code) << c.what;
    }
    // The number is the low word of the code: 0x800A017F ends in 0x017F, which is 383.
    EXPECT_EQ(errorOf(cases[0].attempt)->number(), 383);
}

// A value of the type that a member accepts in the populated control below.
QVariant sampleOf(VarType type) {
    switch (type) {
    case VarType::I2:
        // Zero doubles as a valid index, because populated creates at least one object of the
        // kinds that are looked up by index.
        return 0;
    case VarType::I4:
        return 100;
    case VarType::R4:
    case VarType::R8:
        return 0.5;
    case VarType::Bool:
        return true;
    case VarType::BStr:
        return QStringLiteral("x");
    case VarType::OleColor:
        return 0xFF;
    case VarType::Object:
        return QVariant::fromValue(QFont());
    case VarType::I4Ref:
    case VarType::R8Ref:
        // A null pointer takes the place of an output the caller does not ask for, as in the
        // GetTraceMinMax call further down.
        return QVariant::fromValue<void*>(nullptr);
    // These types have no sample and give an empty variant. They are listed instead of covered by
    // a default so that a compiler can warn when a new VarType is not handled.
    case VarType::Empty:
    case VarType::Variant:
    case VarType::R4Ref:
        break;
    }
    return {};
}

// Two traces and one object of every kind, on a composed 200 x 100 control.
std::unique_ptr<PlotterCore> populated() {
    auto core = std::make_unique<PlotterCore>();
    // Drawing first gives the buffers their 200 x 100 size before the objects are added.
    core->onDraw(QRect(0, 0, 200, 100));
    core->AddTrace(100);
    core->AddTrace(100);
    core->AddCursorSimple(0);
    core->AddCursorSymmetric(1);
    core->AddBand(0);
    core->AddLabel(QStringLiteral("L"));
    return core;
}

// What one late-bound call gives: its value, or its error's code and text.
struct Outcome {
    QVariant value;
    // Zero means that the call succeeded; value then holds its result and text stays empty.
    uint32_t code = 0;
    QString text;
    // Compares all three fields, so two failures match only when their descriptions match as well
    // as their codes.
    bool operator==(const Outcome&) const = default;
};

// Builds a new control for every call, so a call that deletes or changes objects cannot influence
// the next one, and the outcomes by name and by DISPID start from the same state.
Outcome outcomeOf(const std::function<QVariant(const PlotterDispatch&)>& call) {
    auto core = populated();
    const PlotterDispatch dispatch(*core);
    try {
        return {call(dispatch), 0, QString()};
    } catch (const DispatchError& error) {
        return {{}, error.code(), error.description()};
    }
}

// For a put, args holds the indexes first and the new value last.
struct LateCall {
    Invoke kind;
    QVariantList args;
};

// Valid calls and calls with an index or argument that names nothing, for one member.
std::vector<LateCall> callsOf(const platform::dispatch::MemberInfo& member) {
    // Example: TraceGain takes an I2 and holds an R4, so its gets carry {0} and {999}, and its
    // puts {0, 0.5} and {999, 0.5}.
    QVariantList args;
    for (const VarType type : member.params) {
        args << sampleOf(type);
    }
    QVariantList wrong = args;
    // A member without parameters has nothing to spoil, so its second call repeats the first.
    if (!wrong.isEmpty()) {
        wrong[0] = 999;
    }
    // kinds is a set of bits. A method is only called, never read or put, so it returns here
    // before the property calls are built.
    if (member.kinds & platform::dispatch::Method) {
        return {{Invoke::Call, args}, {Invoke::Call, wrong}};
    }
    std::vector<LateCall> calls = {{Invoke::Get, args}, {Invoke::Get, wrong}};
    if (!member.readOnly) {
        calls.push_back({Invoke::Put, args + QVariantList{sampleOf(member.type)}});
        calls.push_back({Invoke::Put, wrong + QVariantList{sampleOf(member.type)}});
    }
    return calls;
}

TEST(PlotterDispatch, EveryMemberAnswersAlikeByNameAndByDispidAndNoneIsMissing) {
    // This control serves only to list the members; the calls themselves run on the controls that
    // outcomeOf makes.
    auto core = populated();
    const PlotterDispatch dispatch(*core);
    // Values measured at run time, such as TimeDataWriting at 21, can differ between the two
    // controls compared, so these members are skipped.
    const QSet<DispId> measured = {20, 21};
    for (const auto& member : dispatch.members().members()) {
        if (measured.contains(member.id)) {
            continue;
        }
        for (const LateCall& call : callsOf(member)) {
            const Outcome byName = outcomeOf([&](const PlotterDispatch& d) {
                return d.invoke(member.name, call.kind, call.args);
            });
            const Outcome byId = outcomeOf([&](const PlotterDispatch& d) {
                return d.invoke(member.id, call.kind, call.args);
            });
            // Equality is required even when both calls fail, so checking byName alone against
            // kNotImplemented below covers both routes.
            EXPECT_EQ(byName, byId) << member.name.toStdString();
            EXPECT_NE(byName.code, kNotImplemented) << member.name.toStdString();
        }
    }
}

TEST(PlotterDispatch, FamilyMembersAnswerAsTheTypedApi) {
    auto core = populated();
    const PlotterDispatch dispatch(*core);
    // A trace colour keeps the low part of a system colour, 0x0F, whereas BackColor above kept
    // 0x80000005 whole.
    dispatch.invoke("TraceColor", Invoke::Put, {1, static_cast<int32_t>(0x8000000F)});
    EXPECT_EQ(core->TraceColor(1), 0x0Fu);
    EXPECT_EQ(dispatch.invoke(131, Invoke::Get, {1}).toUInt(), core->TraceColor(1));
    // The value 2 converts to false, as with Vertical above, which hides trace 0 and leaves one of
    // the two traces visible.
    dispatch.invoke("TraceVisible", Invoke::Put, {0, 2});
    EXPECT_FALSE(core->TraceVisible(0)) << "only TRUE shows";
    EXPECT_EQ(dispatch.invoke("NumTracesVisible", Invoke::Get).toInt(), 1);
    // The result is the index of the new cursor: populated already made cursor 0, so this one is
    // 1. The orientation 7 is stored as given.
    EXPECT_EQ(dispatch.invoke("AddCursorSimple", Invoke::Call, {7}).toInt(), 1);
    EXPECT_EQ(core->CursorSimpleOrientation(1), 7);
    EXPECT_EQ(dispatch.invoke(33, Invoke::Get).toInt(), 2);
    // The double 0.8 is narrowed to float on the way in, so the expected value must be 0.8f and
    // not 0.8.
    dispatch.invoke("BandOffset", Invoke::Put, {0, 0.8});
    EXPECT_EQ(core->BandOffset(0), 0.8f);
    EXPECT_EQ(dispatch.invoke("TraceRectWidth", Invoke::Get).toInt(), core->TraceRectWidth());
    // The outputs start at 9 so that a call that writes nothing is noticed. Trace -1 does not
    // exist, and the outputs that are passed still become 0, while the null ones are skipped. Both
    // variables must outlive the call because it receives their addresses.
    double valueMax = 9.0;
    int32_t indexMin = 9;
    dispatch.invoke("GetTraceMinMax", Invoke::Call,
                    {-1, 0, 10, QVariant::fromValue<void*>(nullptr),
                     QVariant::fromValue<void*>(&valueMax), QVariant::fromValue<void*>(&indexMin),
                     QVariant::fromValue<void*>(nullptr)});
    EXPECT_EQ(valueMax, 0.0);
    EXPECT_EQ(indexMin, 0);
    dispatch.invoke("DeleteObjects", Invoke::Call);
    EXPECT_EQ(dispatch.invoke("NumBands", Invoke::Get).toInt(), 0);
    // The orientation is given when the cursor is added, as above, and has no put afterwards.
    const auto error = errorOf([&] { dispatch.invoke("CursorSimpleOrientation", Invoke::Put, {0, 1}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 0x800A017Fu) << "read-only";
}

}  // namespace
}  // namespace plotter
