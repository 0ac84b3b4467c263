/*
 * Offers a PlotterCore to late-bound callers as a set of numbered members. One table declares the
 * id, name, shape and types of each member, a second one gives the same ids their callables, and
 * the constructor joins the two by id into the member table. From then on invoke passes a request
 * to that table, whose callables unpack the variants, call the core and wrap the result in a
 * variant again. The callables refer to the core without owning it, so it must outlive the
 * dispatcher. A new member needs a row in both tables, with matching types.
 */
#include "plotter/dispatch/PlotterDispatch.h"

#include "plotter/core/PlotterCore.h"

#include "platform/variant/SafeArrayRef.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <type_traits>

namespace plotter {

namespace {

using platform::dispatch::DispId;
using platform::dispatch::MemberTable;
using platform::dispatch::VarType;

// Registration only asks whether a member is a Method. Property and Indexed take the same path
// there and differ by their parameter list, which is empty for the one and holds the index type
// for the other.
enum class Shape { Property, Indexed, Method };

// One member of the automation interface: for a property its value type (and for an indexed
// one, its I2 index); for a method its parameter and result types.
struct Declaration {
    // Joins the declaration to its Binding and must be unique in the table: registration moves the
    // callables out, so a second row with the same id would find them already taken.
    DispId id;
    // Points at a string literal, is not owned and is read as Latin-1 on registration.
    const char* name;
    Shape shape;
    // The value type of a property or the result type of a method; NONE for a method that returns
    // nothing.
    VarType type;
    // Leaves out the value of a put, which is described by type: an indexed property lists its
    // index here and nothing more.
    std::vector<VarType> params;
    // Has to agree with the binding: the members marked here are the ones bound without a setter.
    bool readOnly = false;
};

constexpr VarType I2 = VarType::I2;
constexpr VarType I4 = VarType::I4;
constexpr VarType R4 = VarType::R4;
constexpr VarType BOOL = VarType::Bool;
constexpr VarType BSTR = VarType::BStr;
constexpr VarType COLOR = VarType::OleColor;
// As a result type it marks a method without a result, which is why method() takes it as its
// default.
constexpr VarType NONE = VarType::Empty;
// Enumerations travel as 32-bit values.
constexpr VarType ENUM = VarType::I4;

// A readable and writable property without an index; readOnly keeps its default of false.
Declaration prop(DispId id, const char* name, VarType type) {
    return {id, name, Shape::Property, type, {}};
}
// The read-only counterpart of prop, to be paired with a readOnly binding.
Declaration status(DispId id, const char* name, VarType type) {
    return {id, name, Shape::Property, type, {}, true};
}
// The single I2 declared here is what the indexed callables read as index.at(0). With readOnly
// set, the row belongs with an indexedReadOnly binding.
Declaration indexed(DispId id, const char* name, VarType type, bool readOnly = false) {
    return {id, name, Shape::Indexed, type, {I2}, readOnly};
}
// The parameters stand in call order, because the callables pick their arguments by position.
Declaration method(DispId id, const char* name, std::vector<VarType> params = {}, VarType result = NONE) {
    return {id, name, Shape::Method, result, std::move(params)};
}

// Built on the first call and shared by all dispatchers afterwards, since nothing in it depends on
// a core. Its order is the order of registration. The negative ids are the stock ids of OLE
// controls; the control's own members count up from 1. Late-bound clients may have stored an id,
// so a new member should take a free number rather than shift the existing ones.
const std::vector<Declaration>& declarations() {
    static const std::vector<Declaration> table = {
        method(-552, "AboutBox"),
        prop(-520, "Appearance", ENUM),
        prop(-512, "Font", VarType::Object),
        prop(-504, "BorderStyle", I2),
        prop(1, "ShowTraceLabels", BOOL),
        prop(2, "TraceLabelPosition", ENUM),
        prop(3, "TraceOverLabel", BOOL),
        prop(4, "BackColor", COLOR),
        prop(5, "GridDivisionX", I2),
        prop(6, "GridDivisionY", I2),
        prop(7, "GridVisible", BOOL),
        prop(8, "SubGridDivisionX", I2),
        prop(9, "SubGridDivisionY", I2),
        prop(10, "GridColor", COLOR),
        prop(11, "SubGridColor", COLOR),
        prop(12, "SubGridVisible", BOOL),
        prop(13, "Vertical", BOOL),
        prop(14, "Panning", BOOL),
        prop(15, "EmptyBarTransparent", BOOL),
        prop(16, "EmptyBarColor", COLOR),
        prop(17, "TimeGainChange", I4),
        prop(18, "TraceAutoPosition", BOOL),
        prop(19, "GainType", ENUM),
        status(20, "TimeDrawing", R4),
        status(21, "TimeDataWriting", R4),
        status(22, "NumTraces", I2),
        status(23, "MaxTraces", I2),
        status(24, "TraceRectLeft", I4),
        status(25, "TraceRectTop", I4),
        status(26, "TraceRectWidth", I4),
        status(27, "TraceRectHeight", I4),
        status(28, "TraceRectRight", I4),
        status(29, "TraceRectBottom", I4),
        prop(30, "GridStyle", ENUM),
        prop(31, "SubGridStyle", ENUM),
        status(32, "NumLabels", I2),
        status(33, "NumSimpleCursors", I2),
        status(34, "NumSymmetricCursors", I2),
        status(35, "NumBands", I2),
        status(36, "NumTracesVisible", I2),
        method(37, "AddSamples", {I4, VarType::R4Ref, I4}, BOOL),
        method(38, "ClearSamples"),
        method(39, "Redraw"),
        method(40, "DrawSlot"),
        method(41, "DeleteTraces"),
        method(42, "AddTrace", {I4}, I2),
        method(43, "DeleteObjects"),
        method(44, "HideAllObjects"),
        method(45, "ShowAllObjects"),
        method(46, "HideAllCursorSimple"),
        method(47, "ShowAllCursorSimple"),
        method(48, "HideAllCursorSymmetric"),
        method(49, "ShowAllCursorSymmetric"),
        method(50, "ShowAllBand"),
        method(51, "HideAllBand"),
        method(52, "TraceOrderUp", {I2}),
        method(53, "TraceOrderDown", {I2}),
        method(54, "TraceOrderFront", {I2}),
        method(55, "TraceOrderBack", {I2}),
        method(56, "TraceOrder", {I2, I2}),
        method(57, "AddBand", {I2}, I2),
        method(58, "AddCursorSimple", {I2}, I2),
        method(59, "AddCursorSymmetric", {I2}, I2),
        method(60, "SnapshotToClipboard"),
        method(61, "AddLabel", {BSTR}, I2),
        method(62, "GetTraceMinMax",
               {I2, I4, I4, VarType::R8Ref, VarType::R8Ref, VarType::I4Ref, VarType::I4Ref}),
        method(63, "DeleteBands"),
        method(64, "DeleteSimpleCursors"),
        method(65, "DeleteSymmetricCursors"),
        method(66, "DeleteLabels"),
        method(67, "AddCursorMarker", {R4}, I2),
        method(68, "RemoveCursorMarkers", {}, I2),
        method(69, "AddSamplesArray", {I4, VarType::Variant}, BOOL),
        method(70, "AddPage", {VarType::Variant}),
        method(71, "AddSlot", {VarType::Variant}),
        indexed(72, "TraceOffset", R4),
        indexed(73, "TraceBaselinePosition", R4),
        indexed(74, "TraceGain", R4),
        indexed(75, "TraceLabelText", BSTR),
        indexed(76, "CursorSimpleOffset", R4),
        indexed(77, "CursorSimpleOrientation", ENUM, true),
        indexed(78, "CursorSymmetricOffset", R4),
        indexed(79, "CursorSymmetricDelta", R4),
        indexed(80, "CursorSymmetricOrientation", ENUM, true),
        indexed(81, "BandOffset", R4),
        indexed(82, "BandSize", R4),
        indexed(83, "BandSizable", BOOL),
        indexed(84, "BandVisible", BOOL),
        indexed(85, "CursorSimpleVisible", BOOL),
        indexed(86, "CursorSymmetricVisible", BOOL),
        indexed(87, "BandOrientation", I2, true),
        indexed(88, "TraceType", ENUM),
        indexed(89, "CursorSimpleOffsetMin", R4),
        indexed(90, "CursorSimpleOffsetMax", R4),
        indexed(91, "CursorSymmetricDeltaMin", R4),
        indexed(92, "CursorSymmetricDeltaMax", R4),
        indexed(93, "CursorSimpleColor", COLOR),
        indexed(94, "CursorSymmetricColor", COLOR),
        indexed(95, "BandColor", COLOR),
        indexed(96, "BandOffsetMin", R4),
        indexed(97, "BandOffsetMax", R4),
        indexed(98, "BandMovable", BOOL),
        indexed(99, "CursorSimpleMovable", BOOL),
        indexed(100, "CursorSymmetricMovable", BOOL),
        indexed(101, "TraceVisible", BOOL),
        indexed(102, "TraceLabelFontItalic", BOOL),
        indexed(103, "TraceLabelFontBold", BOOL),
        indexed(104, "TraceLabelFontSize", I2),
        indexed(105, "TraceLabelFontUnderline", BOOL),
        indexed(106, "TraceLabelColor", COLOR),
        indexed(107, "LabelColor", COLOR),
        indexed(108, "LabelFontBold", BOOL),
        indexed(109, "LabelFontItalic", BOOL),
        indexed(110, "LabelFontUnderline", BOOL),
        indexed(111, "LabelFontSize", I2),
        indexed(112, "LabelFontName", BSTR),
        indexed(113, "LabelOffsetX", R4),
        indexed(114, "LabelOffsetY", R4),
        indexed(115, "LabelVisible", BOOL),
        indexed(116, "BandOpacity", R4),
        indexed(117, "CursorSimpleOpacity", R4),
        indexed(118, "CursorSymmetricOpacity", R4),
        indexed(119, "LabelOpacity", R4),
        indexed(120, "TraceLabelOpacity", R4),
        indexed(121, "LabelPixelFromOffsetX", I4),
        indexed(122, "LabelPixelFromOffsetY", I4),
        indexed(123, "LabelPositionX", I4),
        indexed(124, "LabelPositionY", I4),
        indexed(125, "LabelPositionType", ENUM),
        indexed(126, "LabelTextOrientation", I2),
        indexed(127, "LabelTextAlignmentHor", ENUM),
        indexed(128, "LabelTextAlignmentVer", ENUM),
        indexed(129, "LabelText", BSTR),
        indexed(130, "TraceThickness", I2),
        indexed(131, "TraceColor", COLOR),
        indexed(132, "LabelBackStyle", ENUM),
        indexed(133, "LabelBackColor", COLOR),
        indexed(134, "LabelTimeFadeIn", I4),
        indexed(135, "LabelTimeFadeOut", I4),
    };
    return table;
}

// The callables behind one member.
struct Binding {
    // A property fills get, and set where it can be written; a method fills only method. What does
    // not apply stays an empty callable. The getter receives the list of indices, which is empty
    // for a plain property.
    MemberTable::Getter get;
    // Receives the indices first and the new value apart from them, as invoke splits them for a
    // put.
    MemberTable::Setter set;
    // Receives all arguments in declared order and returns an invalid QVariant where there is no
    // result.
    MemberTable::Method method;
};

// T is deduced from the getter and the setter together, so both must use exactly the same type. A
// setter taking a const reference does not match this template and needs a binding written by
// hand.
template <typename T>
Binding property(PlotterCore& core, T (PlotterCore::*get)() const, void (PlotterCore::*set)(T)) {
    // The member pointers are captured by value, because these parameters are gone once the
    // function returns. Capturing core by reference refers to the object itself, so it stays valid
    // for as long as the core lives. On a put, value<T>() yields a default T if the variant cannot
    // be converted.
    return {[&core, get](const QVariantList&) { return QVariant::fromValue((core.*get)()); },
            [&core, set](const QVariantList&, const QVariant& value) {
                (core.*set)(value.value<T>());
            },
            {}};
}

// The empty setter goes with a declaration made by status(), which marks the member read-only for
// the table as well.
template <typename T>
Binding readOnly(PlotterCore& core, T (PlotterCore::*get)() const) {
    return {[&core, get](const QVariantList&) { return QVariant::fromValue((core.*get)()); }, {}, {}};
}

// Styles travel as 32-bit values; one beyond 16 bits stays out of range instead of wrapping.
Binding gridStyle(PlotterCore& core, int16_t (PlotterCore::*get)() const,
                  void (PlotterCore::*set)(int16_t)) {
    return {[&core, get](const QVariantList&) { return QVariant::fromValue((core.*get)()); },
            [&core, set](const QVariantList&, const QVariant& value) {
                // The clamp has to come before the narrowing cast: 65537 would wrap to 1 and pass
                // for a real style, whereas clamped it becomes 32767. Whether a style within 16
                // bits is acceptable is left to the core's setter.
                const int style = std::clamp(value.toInt(), int{INT16_MIN}, int{INT16_MAX});
                (core.*set)(static_cast<int16_t>(style));
            },
            {}};
}

// The type travels as a 32-bit value; one beyond 16 bits stays out of range instead of wrapping.
Binding traceType(PlotterCore& core) {
    // Written by hand because indexedProperty would convert the value straight to the setter's
    // 16-bit type, without the clamp. The getter needs no such care, as a 16-bit value always fits
    // the declared 32 bits.
    return {[&core](const QVariantList& index) {
                return QVariant::fromValue(core.TraceType(index.at(0).value<int16_t>()));
            },
            [&core](const QVariantList& index, const QVariant& value) {
                // For example 65538 becomes 32767 instead of wrapping to 2, and -70000 becomes
                // -32768.
                const int type = std::clamp(value.toInt(), int{INT16_MIN}, int{INT16_MAX});
                // The index and the type are both passed on as they are, so an index that names no
                // trace is reported by the core and not here.
                core.setTraceType(index.at(0).value<int16_t>(), static_cast<int16_t>(type));
            },
            {}};
}

// A property of one object of a family: the I2 index comes first.
template <typename T, typename Value>
Binding indexedProperty(PlotterCore& core, T (PlotterCore::*get)(int16_t) const,
                        void (PlotterCore::*set)(int16_t, Value)) {
    using Stored = std::decay_t<Value>;
    // The getter's T and the setter's Value are deduced separately, so that a getter returning
    // QString can be paired with a setter taking const QString&. Stored strips the const and the
    // reference, because the variant has to be read as a plain value type.
    return {[&core, get](const QVariantList& index) {
                // QList::at needs an existing position, so the list must hold the index by the
                // time it gets here. Its range is not looked at: the core raises the error for an
                // index that names no object.
                return QVariant::fromValue((core.*get)(index.at(0).value<int16_t>()));
            },
            [&core, set](const QVariantList& index, const QVariant& value) {
                (core.*set)(index.at(0).value<int16_t>(), value.value<Stored>());
            },
            {}};
}

// For indexed members that can be read but not put, such as the orientations of cursors and bands.
// The matching declaration passes true for readOnly.
template <typename T>
Binding indexedReadOnly(PlotterCore& core, T (PlotterCore::*get)(int16_t) const) {
    return {[&core, get](const QVariantList& index) {
                return QVariant::fromValue((core.*get)(index.at(0).value<int16_t>()));
            },
            {},
            {}};
}

// For methods that take one I2 and return one I2, which here are the ones that add a band or a
// cursor.
Binding shortMethod(PlotterCore& core, int16_t (PlotterCore::*call)(int16_t)) {
    return {{}, {}, [&core, call](const QVariantList& args) {
                return QVariant::fromValue((core.*call)(args.at(0).value<int16_t>()));
            }};
}

// A by-reference argument arrives as the address of the caller's variable; a null one is skipped.
template <typename T>
void writeThrough(const QVariant& reference, T value) {
    // Nothing checks the cast from void*, so T must be the type the member was declared with:
    // double for R8Ref and int32_t for I4Ref. T follows from the value passed in, so changing the
    // type of a local in the caller changes what is written to the client's memory. A variant that
    // holds no pointer reads as null and is skipped too.
    if (auto* const target = static_cast<T*>(reference.value<void*>())) {
        *target = value;
    }
}

// The core fills local variables first and the caller's variables are written only after it has
// returned. If the core raises an error, the caller's variables therefore keep their old values. A
// caller interested in the minimum alone may pass null for the other references.
Binding getTraceMinMax(PlotterCore& core) {
    return {{}, {}, [&core](const QVariantList& args) {
                double valueMin = 0.0;
                double valueMax = 0.0;
                int32_t indexMin = 0;
                int32_t indexMax = 0;
                core.GetTraceMinMax(args.at(0).value<int16_t>(), args.at(1).value<int32_t>(),
                                    args.at(2).value<int32_t>(), valueMin, valueMax, indexMin,
                                    indexMax);
                // Positions 3 to 6 follow the declaration: two R8 references for the values, then
                // two I4 references for the indices. Reordering them in one place only would write
                // through a pointer of the wrong type.
                writeThrough(args.at(3), valueMin);
                writeThrough(args.at(4), valueMax);
                writeThrough(args.at(5), indexMin);
                writeThrough(args.at(6), indexMax);
                return QVariant();
            }};
}

// For methods with neither arguments nor result; the invalid QVariant stands for the NONE of the
// declaration. A method that does return something needs its own lambda, as RemoveCursorMarkers
// has below.
Binding plainMethod(PlotterCore& core, void (PlotterCore::*call)()) {
    return {{}, {}, [&core, call](const QVariantList&) {
                (core.*call)();
                return QVariant();
            }};
}

// Like plainMethod, but with one I2 argument, as the trace order methods for a single trace take
// it.
Binding indexMethod(PlotterCore& core, void (PlotterCore::*call)(int16_t)) {
    return {{}, {}, [&core, call](const QVariantList& args) {
                (core.*call)(args.at(0).value<int16_t>());
                return QVariant();
            }};
}

// The COM code E_INVALIDARG with its usual system text, raised by addSamples when the count goes
// beyond the array.
constexpr platform::dispatch::StandardError kInvalidArgument{0x80070057,
                                                              "The parameter is incorrect."};

// No array at all, or a reference that designates none: the member reports the null pointer.
bool isNullPointer(const QVariant& value) {
    // An empty variant and a null one both count as no array.
    if (!value.isValid() || value.isNull()) {
        return true;
    }
    // The type is compared first, so that a value of another kind, such as a plain number, is not
    // taken for a null pointer. It goes on to the type mismatch in addSamples instead.
    return value.metaType() == QMetaType::fromType<platform::SafeArrayRef>() &&
           platform::safeArrayIn(value) == nullptr;
}

// Late-bound, pSamples is an array of R4 (or a reference to one) and numSamples may not
// exceed its length: nothing is read past what the caller handed over.
Binding addSamples(PlotterCore& core) {
    // The checks run from the coarsest to the finest: a missing array, then a wrong element type,
    // then a count that is too large. The first two must come before the count, because the length
    // can only be asked of an array that exists.
    return {{}, {}, [&core](const QVariantList& args) {
                const auto traceIndex = args.at(0).value<int32_t>();
                const auto numSamples = args.at(2).value<int32_t>();
                if (isNullPointer(args.at(1))) {
                    // The null pointer is passed on with the other arguments unchanged, so a
                    // late-bound caller gets the core's own answer to it.
                    return QVariant::fromValue(core.AddSamples(traceIndex, nullptr, numSamples));
                }
                const platform::SafeArray* const array = platform::safeArrayIn(args.at(1));
                // Elements of another type are refused and not converted: an array of doubles is a
                // type mismatch here, even if each of its values would fit a float.
                if (array == nullptr || array->elementType() != platform::SafeArray::R4 ||
                    !array->isWhole()) {
                    throw platform::dispatch::DispatchError(platform::dispatch::kTypeMismatch,
                                                            QStringLiteral("Plotter"));
                }
                // With 100 elements a count of 100 passes and 101 is refused. An array that cannot
                // tell its length counts as empty, so any count above 0 is refused. Zero and
                // negative counts pass, since judging them is left to the core.
                if (numSamples > array->elementCount().value_or(0)) {
                    throw platform::dispatch::DispatchError(kInvalidArgument,
                                                            QStringLiteral("Plotter"));
                }
                // Never empty, so that a count below 1 reaches the member as such.
                std::vector<float> samples(static_cast<size_t>(std::max(numSamples, 1)));
                // For a count of 0 or below the loop does not run, and the core receives a valid
                // pointer to a single 0.0 together with the count as it was given.
                for (int32_t i = 0; i < numSamples; ++i) {
                    samples[static_cast<size_t>(i)] = array->at<float>(i);
                }
                // The pointer is good only during this call, because the vector is destroyed when
                // the lambda returns.
                return QVariant::fromValue(core.AddSamples(traceIndex, samples.data(), numSamples));
            }};
}

// Built anew for each dispatcher, because the callables are tied to its core. The order of the
// rows has no effect, as they are looked up by id, but of two rows with the same id the map would
// keep the first and drop the second without notice. The compiler does not compare a row with its
// declaration either: binding TraceOffset under 74 would build and then answer to the name
// TraceGain.
std::map<DispId, Binding> bindings(PlotterCore& core) {
    using C = PlotterCore;
    return {
        {-552, {{}, {}, [&core](const QVariantList&) {
                    core.AboutBox();
                    return QVariant();
                }}},
        {-520, property(core, &C::Appearance, &C::setAppearance)},
        {-512, {[&core](const QVariantList&) { return QVariant::fromValue(core.Font()); },
                [&core](const QVariantList&, const QVariant& value) { core.setFont(value.value<QFont>()); },
                {}}},
        {-504, property(core, &C::BorderStyle, &C::setBorderStyle)},
        {1, property(core, &C::ShowTraceLabels, &C::setShowTraceLabels)},
        {2, property(core, &C::TraceLabelPosition, &C::setTraceLabelPosition)},
        {3, property(core, &C::TraceOverLabel, &C::setTraceOverLabel)},
        {4, property(core, &C::BackColor, &C::setBackColor)},
        {5, property(core, &C::GridDivisionX, &C::setGridDivisionX)},
        {6, property(core, &C::GridDivisionY, &C::setGridDivisionY)},
        {7, property(core, &C::GridVisible, &C::setGridVisible)},
        {8, property(core, &C::SubGridDivisionX, &C::setSubGridDivisionX)},
        {9, property(core, &C::SubGridDivisionY, &C::setSubGridDivisionY)},
        {10, property(core, &C::GridColor, &C::setGridColor)},
        {11, property(core, &C::SubGridColor, &C::setSubGridColor)},
        {12, property(core, &C::SubGridVisible, &C::setSubGridVisible)},
        {13, property(core, &C::Vertical, &C::setVertical)},
        {14, property(core, &C::Panning, &C::setPanning)},
        {15, property(core, &C::EmptyBarTransparent, &C::setEmptyBarTransparent)},
        {16, property(core, &C::EmptyBarColor, &C::setEmptyBarColor)},
        {17, property(core, &C::TimeGainChange, &C::setTimeGainChange)},
        {18, property(core, &C::TraceAutoPosition, &C::setTraceAutoPosition)},
        {19, property(core, &C::GainType, &C::setGainType)},
        {20, readOnly(core, &C::TimeDrawing)},
        {21, readOnly(core, &C::TimeDataWriting)},
        {22, readOnly(core, &C::NumTraces)},
        {23, readOnly(core, &C::MaxTraces)},
        {24, readOnly(core, &C::TraceRectLeft)},
        {25, readOnly(core, &C::TraceRectTop)},
        {26, readOnly(core, &C::TraceRectWidth)},
        {27, readOnly(core, &C::TraceRectHeight)},
        {28, readOnly(core, &C::TraceRectRight)},
        {29, readOnly(core, &C::TraceRectBottom)},
        {33, readOnly(core, &C::NumSimpleCursors)},
        {34, readOnly(core, &C::NumSymmetricCursors)},
        {35, readOnly(core, &C::NumBands)},
        {36, readOnly(core, &C::NumTracesVisible)},
        {41, plainMethod(core, &C::DeleteTraces)},
        {43, plainMethod(core, &C::DeleteObjects)},
        {44, plainMethod(core, &C::HideAllObjects)},
        {45, plainMethod(core, &C::ShowAllObjects)},
        {46, plainMethod(core, &C::HideAllCursorSimple)},
        {47, plainMethod(core, &C::ShowAllCursorSimple)},
        {48, plainMethod(core, &C::HideAllCursorSymmetric)},
        {49, plainMethod(core, &C::ShowAllCursorSymmetric)},
        {50, plainMethod(core, &C::ShowAllBand)},
        {51, plainMethod(core, &C::HideAllBand)},
        {57, shortMethod(core, &C::AddBand)},
        {58, shortMethod(core, &C::AddCursorSimple)},
        {59, shortMethod(core, &C::AddCursorSymmetric)},
        {62, getTraceMinMax(core)},
        {63, plainMethod(core, &C::DeleteBands)},
        {64, plainMethod(core, &C::DeleteSimpleCursors)},
        {65, plainMethod(core, &C::DeleteSymmetricCursors)},
        {72, indexedProperty(core, &C::TraceOffset, &C::setTraceOffset)},
        {73, indexedProperty(core, &C::TraceBaselinePosition, &C::setTraceBaselinePosition)},
        {74, indexedProperty(core, &C::TraceGain, &C::setTraceGain)},
        {75, indexedProperty(core, &C::TraceLabelText, &C::setTraceLabelText)},
        {76, indexedProperty(core, &C::CursorSimpleOffset, &C::setCursorSimpleOffset)},
        {77, indexedReadOnly(core, &C::CursorSimpleOrientation)},
        {78, indexedProperty(core, &C::CursorSymmetricOffset, &C::setCursorSymmetricOffset)},
        {79, indexedProperty(core, &C::CursorSymmetricDelta, &C::setCursorSymmetricDelta)},
        {80, indexedReadOnly(core, &C::CursorSymmetricOrientation)},
        {81, indexedProperty(core, &C::BandOffset, &C::setBandOffset)},
        {82, indexedProperty(core, &C::BandSize, &C::setBandSize)},
        {83, indexedProperty(core, &C::BandSizable, &C::setBandSizable)},
        {84, indexedProperty(core, &C::BandVisible, &C::setBandVisible)},
        {85, indexedProperty(core, &C::CursorSimpleVisible, &C::setCursorSimpleVisible)},
        {86, indexedProperty(core, &C::CursorSymmetricVisible, &C::setCursorSymmetricVisible)},
        {87, indexedReadOnly(core, &C::BandOrientation)},
        {88, traceType(core)},
        {89, indexedProperty(core, &C::CursorSimpleOffsetMin, &C::setCursorSimpleOffsetMin)},
        {90, indexedProperty(core, &C::CursorSimpleOffsetMax, &C::setCursorSimpleOffsetMax)},
        {91, indexedProperty(core, &C::CursorSymmetricDeltaMin, &C::setCursorSymmetricDeltaMin)},
        {92, indexedProperty(core, &C::CursorSymmetricDeltaMax, &C::setCursorSymmetricDeltaMax)},
        {93, indexedProperty(core, &C::CursorSimpleColor, &C::setCursorSimpleColor)},
        {94, indexedProperty(core, &C::CursorSymmetricColor, &C::setCursorSymmetricColor)},
        {95, indexedProperty(core, &C::BandColor, &C::setBandColor)},
        {96, indexedProperty(core, &C::BandOffsetMin, &C::setBandOffsetMin)},
        {97, indexedProperty(core, &C::BandOffsetMax, &C::setBandOffsetMax)},
        {98, indexedProperty(core, &C::BandMovable, &C::setBandMovable)},
        {99, indexedProperty(core, &C::CursorSimpleMovable, &C::setCursorSimpleMovable)},
        {100, indexedProperty(core, &C::CursorSymmetricMovable, &C::setCursorSymmetricMovable)},
        {101, indexedProperty(core, &C::TraceVisible, &C::setTraceVisible)},
        {102, indexedProperty(core, &C::TraceLabelFontItalic, &C::setTraceLabelFontItalic)},
        {103, indexedProperty(core, &C::TraceLabelFontBold, &C::setTraceLabelFontBold)},
        {104, indexedProperty(core, &C::TraceLabelFontSize, &C::setTraceLabelFontSize)},
        {105, indexedProperty(core, &C::TraceLabelFontUnderline, &C::setTraceLabelFontUnderline)},
        {106, indexedProperty(core, &C::TraceLabelColor, &C::setTraceLabelColor)},
        {116, indexedProperty(core, &C::BandOpacity, &C::setBandOpacity)},
        {117, indexedProperty(core, &C::CursorSimpleOpacity, &C::setCursorSimpleOpacity)},
        {118, indexedProperty(core, &C::CursorSymmetricOpacity, &C::setCursorSymmetricOpacity)},
        {120, indexedProperty(core, &C::TraceLabelOpacity, &C::setTraceLabelOpacity)},
        {130, indexedProperty(core, &C::TraceThickness, &C::setTraceThickness)},
        {131, indexedProperty(core, &C::TraceColor, &C::setTraceColor)},
        {30, gridStyle(core, &C::GridStyle, &C::setGridStyle)},
        {31, gridStyle(core, &C::SubGridStyle, &C::setSubGridStyle)},
        {32, readOnly(core, &C::NumLabels)},
        {37, addSamples(core)},
        {38, plainMethod(core, &C::ClearSamples)},
        {39, plainMethod(core, &C::Redraw)},
        {40, plainMethod(core, &C::DrawSlot)},
        {42, {{}, {}, [&core](const QVariantList& args) {
                  // The argument is an I4 and the result an I2, so shortMethod, which reads an I2,
                  // does not fit: a page of 40000 samples would not survive the narrowing.
                  return QVariant::fromValue(core.AddTrace(args.at(0).value<int32_t>()));
              }}},
        {60, plainMethod(core, &C::SnapshotToClipboard)},
        {61, {{}, {}, [&core](const QVariantList& args) {
                  // The text is read with toString, so a variant that is convertible to a string
                  // is accepted as well.
                  return QVariant::fromValue(core.AddLabel(args.at(0).toString()));
              }}},
        {66, plainMethod(core, &C::DeleteLabels)},
        {67, {{}, {}, [&core](const QVariantList& args) {
                  // The marker takes a float and returns an I2, a pairing that none of the helpers
                  // above covers.
                  return QVariant::fromValue(core.AddCursorMarker(args.at(0).value<float>()));
              }}},
        {68, {{}, {}, [&core](const QVariantList&) {
                  // Has no arguments but does have a result, which plainMethod would discard.
                  return QVariant::fromValue(core.RemoveCursorMarkers());
              }}},
        {69, {{}, {}, [&core](const QVariantList& args) {
                  // The variant with the array goes to the core untouched, and so do questions of
                  // element type and length. This differs from AddSamples, whose array is checked
                  // and copied before the core sees it.
                  return QVariant::fromValue(core.AddSamplesArray(args.at(0).value<int32_t>(), args.at(1)));
              }}},
        {70, {{}, {}, [&core](const QVariantList& args) {
                  // As with AddSamplesArray the core unpacks the variant; there is no trace index
                  // here, only the data.
                  core.AddPage(args.at(0));
                  return QVariant();
              }}},
        {71, {{}, {}, [&core](const QVariantList& args) {
                  // Takes its data in the same way as AddPage.
                  core.AddSlot(args.at(0));
                  return QVariant();
              }}},
        {107, indexedProperty(core, &C::LabelColor, &C::setLabelColor)},
        {108, indexedProperty(core, &C::LabelFontBold, &C::setLabelFontBold)},
        {109, indexedProperty(core, &C::LabelFontItalic, &C::setLabelFontItalic)},
        {110, indexedProperty(core, &C::LabelFontUnderline, &C::setLabelFontUnderline)},
        {111, indexedProperty(core, &C::LabelFontSize, &C::setLabelFontSize)},
        {112, indexedProperty(core, &C::LabelFontName, &C::setLabelFontName)},
        {113, indexedProperty(core, &C::LabelOffsetX, &C::setLabelOffsetX)},
        {114, indexedProperty(core, &C::LabelOffsetY, &C::setLabelOffsetY)},
        {115, indexedProperty(core, &C::LabelVisible, &C::setLabelVisible)},
        {119, indexedProperty(core, &C::LabelOpacity, &C::setLabelOpacity)},
        {121, indexedProperty(core, &C::LabelPixelFromOffsetX, &C::setLabelPixelFromOffsetX)},
        {122, indexedProperty(core, &C::LabelPixelFromOffsetY, &C::setLabelPixelFromOffsetY)},
        {123, indexedProperty(core, &C::LabelPositionX, &C::setLabelPositionX)},
        {124, indexedProperty(core, &C::LabelPositionY, &C::setLabelPositionY)},
        {125, indexedProperty(core, &C::LabelPositionType, &C::setLabelPositionType)},
        {126, indexedProperty(core, &C::LabelTextOrientation, &C::setLabelTextOrientation)},
        {127, indexedProperty(core, &C::LabelTextAlignmentHor, &C::setLabelTextAlignmentHor)},
        {128, indexedProperty(core, &C::LabelTextAlignmentVer, &C::setLabelTextAlignmentVer)},
        {129, indexedProperty(core, &C::LabelText, &C::setLabelText)},
        {132, indexedProperty(core, &C::LabelBackStyle, &C::setLabelBackStyle)},
        {133, indexedProperty(core, &C::LabelBackColor, &C::setLabelBackColor)},
        {134, indexedProperty(core, &C::LabelTimeFadeIn, &C::setLabelTimeFadeIn)},
        {135, indexedProperty(core, &C::LabelTimeFadeOut, &C::setLabelTimeFadeOut)},
        {52, indexMethod(core, &C::TraceOrderUp)},
        {53, indexMethod(core, &C::TraceOrderDown)},
        {54, indexMethod(core, &C::TraceOrderFront)},
        {55, indexMethod(core, &C::TraceOrderBack)},
        {56, {{}, {}, [&core](const QVariantList& args) {
                  // The two I2 arguments are passed in declared order. They have the same type, so
                  // swapping them would go unnoticed by the compiler.
                  core.TraceOrder(args.at(0).value<int16_t>(), args.at(1).value<int16_t>());
                  return QVariant();
              }}},
    };
}

}  // namespace

// Everything is registered here, so the member table is complete before the first invoke can reach
// it.
PlotterDispatch::PlotterDispatch(PlotterCore& core)
    : core_(core), members_(QStringLiteral("Plotter")) {
    registerMembers();
}

// Walks the declarations and takes the callables for each id out of the map. The declarations
// lead: a binding without a declaration would never be registered.
void PlotterDispatch::registerMembers() {
    std::map<DispId, Binding> bound = bindings(core_);
    for (const Declaration& d : declarations()) {
        // The subscript adds an empty Binding when an id has none, so a row missing from
        // bindings() does not stop the registration; the member would be registered with empty
        // callables.
        Binding& binding = bound[d.id];
        const QString name = QString::fromLatin1(d.name);
        // The two calls order their types differently: a method gives its parameters and then its
        // result, a property its value type and then its indices.
        if (d.shape == Shape::Method) {
            members_.addTypedMethod(d.id, name, d.params, d.type, std::move(binding.method));
        } else {
            // The callables are moved because the map is local and is discarded after the loop.
            // For a read-only member the setter passed on is empty and the flag is true.
            members_.addTypedProperty(d.id, name, d.type, d.params, std::move(binding.get),
                                      std::move(binding.set), d.readOnly);
        }
    }
}

// Turns the name into its id and leaves the rest to the overload below, so both ways of calling
// behave alike.
QVariant PlotterDispatch::invoke(const QString& member, Invoke kind, const QVariantList& args) const {
    return invoke(members_.idOf(member), kind, args);
}

// The kind decides how args is read: as indices for a get, as indices followed by the new value
// for a put, and as the full argument list for a call.
QVariant PlotterDispatch::invoke(DispId member, Invoke kind, const QVariantList& args) const {
    switch (kind) {
    case Invoke::Get:
        return members_.get(member, args);
    case Invoke::Put:
        // Must come before args.last(), which needs a list that is not empty. Only the missing
        // value is caught here; the number of indices is not compared with the declaration.
        if (args.isEmpty()) {
            throw platform::dispatch::DispatchError(platform::dispatch::kBadParamCount,
                                                    QStringLiteral("Plotter"));
        }
        // The value comes last. Setting TraceGain of trace 2 to 1.5 arrives as the list 2, 1.5 and
        // is split into the value 1.5 and the index list 2. For a plain property, one argument
        // leaves an empty index list.
        members_.set(member, args.last(), args.mid(0, args.size() - 1));
        return {};
    case Invoke::Call:
        return members_.call(member, args);
    }
    // Reached only for a kind that none of the cases names; the result is then an invalid
    // QVariant.
    return {};
}

// The reference is valid only as long as the dispatcher itself.
const MemberTable& PlotterDispatch::members() const { return members_; }

// Describes the events by id, name and parameter types; nothing is fired from here. The ids are
// numbered separately from those of the members: event 1 is MouseOverTraceArea, while member 1 is
// ShowTraceLabels. The table is built once and shared, so the returned reference stays valid for
// the rest of the program.
const std::vector<PlotterDispatch::EventInfo>& PlotterDispatch::events() {
    // The parameter list shared by the events that report an object's index along with two I4
    // values. The rows copy it, so the table does not depend on this local. MouseDownOnTraceLabel
    // has a second I2 and therefore spells out its own list.
    const std::vector<VarType> indexAndPosition = {I2, I4, I4};
    static const std::vector<EventInfo> table = {
        {1, "MouseOverTraceArea", {R4, R4}},
        {2, "MouseOverCursorSimple", indexAndPosition},
        {3, "EndMovingCursorSimple", {I2}},
        {4, "StartMovingCursorSimple", indexAndPosition},
        {5, "MouseOverCursorSymmetric", indexAndPosition},
        {6, "MouseOverBand", indexAndPosition},
        {7, "MouseOverLabel", indexAndPosition},
        {8, "StartMovingCursorSymmetric", indexAndPosition},
        {9, "StartMovingBand", indexAndPosition},
        {10, "StartMovingLabel", indexAndPosition},
        {11, "EndMovingCursorSymmetric", {I2}},
        {12, "EndMovingBand", {I2}},
        {13, "EndMovingLabel", {I2}},
        {14, "StartSizingBand", indexAndPosition},
        {15, "EndSizingBand", {I2}},
        {16, "MouseOverTraceLabel", indexAndPosition},
        {17, "MouseDownOnTraceLabel", {I2, I2, I4, I4}},
        {18, "MouseOverTrace", indexAndPosition},
        {19, "MouseEnterTrace", indexAndPosition},
        {20, "MouseLeaveTrace", indexAndPosition},
        {21, "MouseHover", indexAndPosition},
        {22, "CursorMarker", {I2, R4}},
        {23, "StartMovingTraces", {}},
        {24, "EndMovingTraces", {}},
    };
    return table;
}

}  // namespace plotter
