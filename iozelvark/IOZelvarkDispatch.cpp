/*
 * Builds the two tables through which late-bound callers use the control: one for properties and
 * methods, one for events. A member entry joins a number, a name and declared types to a callable
 * that unpacks a QVariant list, calls into IOZelvark and packs the answer. The group functions
 * fill the table through one shared TableBuilder, which exists only while the table is built. The
 * callables refer to the control by its address, so the control must outlive the table and must
 * not move. Event entries carry descriptions only, with nothing to call.
 */
#include "iozelvark/IOZelvarkDispatch.h"

#include "iozelvark/IOZelvark.h"
#include "platform/dispatch/DispatchError.h"
#include "platform/variant/SafeArrayRef.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <type_traits>
#include <utility>

namespace iozelvark {

namespace {

using platform::dispatch::DispId;
using platform::dispatch::MemberTable;
using platform::dispatch::VarType;
using Getter = MemberTable::Getter;
using Setter = MemberTable::Setter;
using Method = MemberTable::Method;

// Short names keep a table row readable as number, name and types.
constexpr VarType I2 = VarType::I2;
constexpr VarType I4 = VarType::I4;
constexpr VarType R8 = VarType::R8;
constexpr VarType BOOL = VarType::Bool;
constexpr VarType BSTR = VarType::BStr;
// Stands for "no result": the methods declared with it return a default-constructed QVariant,
// which is empty as well.
constexpr VarType VOID = VarType::Empty;

// Late-bound getSamples: the array travels by reference and carries its own length, which
// bounds the copy; a slot longer than the array fills the array.
bool samplesIntoArray(IOZelvark& control, const QVariantList& args)
{
    // The type check comes before any copying. A missing array, elements other than R4, or an
    // array that is not whole raises a type mismatch under the control's source name, so the
    // caller sees an error and not a plain false.
    platform::SafeArray* const array = platform::safeArrayOut(args[2]);
    if (!array || array->elementType() != platform::SafeArray::R4 || !array->isWhole())
        throw platform::dispatch::DispatchError(platform::dispatch::kTypeMismatch, kDispatchSource);
    // The smaller of the two lengths wins. With a slot of 512 samples, an array of 2000 elements
    // gets 512 and one of 100 gets 100. An array that cannot tell its length counts as 0 and ends
    // in false below.
    const std::int64_t count = std::min<std::int64_t>(array->elementCount().value_or(0), control.sizeSlot());
    if (count <= 0)
        return false;
    // Samples are fetched into a local buffer first, so the caller's array stays untouched when
    // getSamples fails. The cast of count back to qint32 below loses nothing, because count never
    // exceeds sizeSlot(), itself a qint32.
    std::vector<float> samples(static_cast<std::size_t>(count));
    if (!control.getSamples(args[0].value<qint32>(), args[1].value<qint32>(), samples.data(), static_cast<qint32>(count)))
        return false;
    // Elements are written one at a time, converted from the float buffer. Elements from count
    // onwards keep what the caller had in them.
    for (std::int64_t i = 0; i < count; ++i)
        array->setAt(i, samples[static_cast<std::size_t>(i)]);
    return true;
}

// Adds members to the table, their callables bound to one control.
class TableBuilder {
public:
    // Owns neither argument, and both must stay alive while entries are being added. The callables
    // it makes need only the control afterwards.
    TableBuilder(MemberTable& table, IOZelvark& control) : table_(table), control_(control) {}

    // Registers a property from a pointer to its read member. The index list and the setter stay
    // empty, and the last argument marks the entry as read-only.
    template <typename Read>
    void readOnly(DispId id, const char* name, VarType type, Read read)
    {
        table_.addTypedProperty(id, name, type, {}, getter(read), {}, true);
    }

    // The declared VarType and the C++ types of the two members are given separately, and nothing
    // here compares them. Whoever adds a row has to keep them in step, for example I2 with qint16
    // and I4 with qint32.
    template <typename Read, typename Write>
    void readWrite(DispId id, const char* name, VarType type, Read read, Write write)
    {
        table_.addTypedProperty(id, name, type, {}, getter(read), setter<Write>(write), false);
    }

    // Takes a finished Getter instead of a member pointer, because the callable has to pick its
    // index out of the argument list itself.
    void indexedReadOnly(DispId id, const char* name, VarType type, std::vector<VarType> index, Getter read)
    {
        table_.addTypedProperty(id, name, type, std::move(index), std::move(read), {}, true);
    }

    // Leaving out the call registers the method with an empty callable, so its number, name and
    // types are still listed.
    void method(DispId id, const char* name, std::vector<VarType> params, VarType result, Method call = {})
    {
        table_.addTypedMethod(id, name, std::move(params), result, std::move(call));
    }

    // Lets the group functions write their own lambdas when a member's arguments do not fit the
    // property helpers.
    IOZelvark& control() { return control_; }

private:
    template <typename Read>
    Getter getter(Read read)
    {
        // The capture binds to the control itself and not to this builder. That matters because
        // the builder is a local of buildMemberTable and is gone by the time a property is read.
        // The argument list is ignored, as these properties have no index.
        return [&control = control_, read](const QVariantList&) { return QVariant::fromValue((control.*read)()); };
    }

    template <typename Write>
    Setter setter(Write write)
    {
        // The variant is converted to the parameter type of the write member, stripped of const
        // and reference: setAlias takes const QString&, so Value is QString, while for
        // setFrequency it is qint32. A variant that cannot be converted yields a default value,
        // such as 0 or an empty string, and the member is still called with it.
        return [&control = control_, write](const QVariantList&, const QVariant& value) {
            using Value = std::remove_cvref_t<typename ArgumentOf<Write>::type>;
            (control.*write)(value.value<Value>());
        };
    }

    // Declared without a body, so only the specialisation below can be used. A write member that
    // is const, returns something or takes more than one argument fails to compile instead of
    // being bound wrongly.
    template <typename>
    struct ArgumentOf;
    template <typename Value>
    struct ArgumentOf<void (IOZelvark::*)(Value)> {
        using type = Value;
    };

    MemberTable& table_;
    IOZelvark& control_;
};

// The numbers are the contract with callers that have bound by DISPID, so an existing one must not
// be reused or shifted. They run from 1 to 44 without 7, and 97 stands apart as the one indexed
// property.
void addProperties(TableBuilder& add)
{
    add.readOnly(1, "ErrorNumber", I4, &IOZelvark::ErrorNumber);
    add.readOnly(2, "ErrorDescription", BSTR, &IOZelvark::ErrorDescription);
    add.readOnly(3, "IndexUSB", I4, &IOZelvark::IndexUSB);
    add.readOnly(4, "linked", BOOL, &IOZelvark::linked);
    add.readOnly(5, "serialNumber", BSTR, &IOZelvark::serialNumber);
    add.readOnly(6, "versionStr", BSTR, &IOZelvark::versionStr);
    add.readOnly(8, "maxAlarms", I4, &IOZelvark::maxAlarms);
    // Reading this one can also write: frequency() applies the default rate when none is set,
    // which is why it is not a const member.
    add.readWrite(9, "frequency", I4, &IOZelvark::frequency, &IOZelvark::setFrequency);
    add.readWrite(10, "kindOfChannels", I2, &IOZelvark::kindOfChannels, &IOZelvark::setKindOfChannels);
    add.readWrite(11, "alias", BSTR, &IOZelvark::alias, &IOZelvark::setAlias);
    add.readWrite(12, "radio", BOOL, &IOZelvark::radio, &IOZelvark::setRadio);
    add.readWrite(13, "siteNumber", I4, &IOZelvark::siteNumber, &IOZelvark::setSiteNumber);
    add.readOnly(14, "siteNumberTotal", I4, &IOZelvark::siteNumberTotal);
    add.readWrite(15, "savingOnFile", BOOL, &IOZelvark::savingOnFile, &IOZelvark::setSavingOnFile);
    add.readWrite(16, "savingOnZelvark", BOOL, &IOZelvark::savingOnZelvark, &IOZelvark::setSavingOnZelvark);
    add.readOnly(17, "channels", I4, &IOZelvark::channels);
    add.readOnly(18, "duration", I4, &IOZelvark::duration);
    add.readWrite(19, "site", BSTR, &IOZelvark::site, &IOZelvark::setSite);
    add.readWrite(20, "acquiring", BOOL, &IOZelvark::acquiring, &IOZelvark::setAcquiring);
    add.readOnly(21, "statusLink", I4, &IOZelvark::statusLink);
    add.readOnly(22, "activeModules", I4, &IOZelvark::activeModules);
    add.readOnly(23, "moduleLinked", I4, &IOZelvark::moduleLinked);
    add.readWrite(24, "transmittingToDisplay", BOOL, &IOZelvark::transmittingToDisplay,
                  &IOZelvark::setTransmittingToDisplay);
    add.readOnly(25, "sizeSlot", I4, &IOZelvark::sizeSlot);
    add.readWrite(26, "pathFile", BSTR, &IOZelvark::pathFile, &IOZelvark::setPathFile);
    add.readOnly(27, "currentSamples", I4, &IOZelvark::currentSamples);
    add.readOnly(28, "fileNameALM", BSTR, &IOZelvark::fileNameALM);
    add.readOnly(29, "partPath", BSTR, &IOZelvark::partPath);
    add.readWrite(30, "saving", BOOL, &IOZelvark::saving, &IOZelvark::setSaving);
    add.readWrite(31, "exportTrace", BOOL, &IOZelvark::exportTrace, &IOZelvark::setExportTrace);
    add.readOnly(32, "totalLengthTime", R8, &IOZelvark::totalLengthTime);
    add.readOnly(33, "code", BSTR, &IOZelvark::code);
    add.readOnly(34, "group", BSTR, &IOZelvark::group);
    add.readOnly(35, "nameTRC", BSTR, &IOZelvark::nameTRC);
    add.readWrite(36, "defaultName", BOOL, &IOZelvark::defaultName, &IOZelvark::setDefaultName);
    add.readWrite(37, "samplesForPage", I4, &IOZelvark::samplesForPage, &IOZelvark::setSamplesForPage);
    add.readWrite(38, "pixelForPage", I4, &IOZelvark::pixelForPage, &IOZelvark::setPixelForPage);
    add.readOnly(39, "firmwareStr", BSTR, &IOZelvark::firmwareStr);
    add.readOnly(40, "versionDevice", I4, &IOZelvark::versionDevice);
    add.readOnly(41, "device", I2, &IOZelvark::device);
    add.readWrite(42, "implementations", I4, &IOZelvark::implementations, &IOZelvark::setImplementations);
    add.readOnly(43, "lostSamples", R8, &IOZelvark::lostSamples);
    add.readOnly(44, "lostTime", R8, &IOZelvark::lostTime);
    // index.value(0) gives an invalid variant when the list is empty, which converts to 0, so a
    // read without an index asks for entry 0 instead of running off the list.
    add.indexedReadOnly(97, "getAlarmMax", I4, {I2}, [control = &add.control()](const QVariantList& index) {
        return QVariant(control->getAlarmMax(index.value(0).value<qint16>()));
    });
}

void addBuiltMethods(TableBuilder& add)
{
    // The lambdas copy this pointer, not the builder reference, and so stay valid after the
    // builder has gone.
    IOZelvark* const control = &add.control();
    add.method(45, "Close", {}, BOOL, [control](const QVariantList&) { return QVariant(control->Close()); });
    // The args[n] accesses here and in the other methods do no length check of their own. They
    // rely on the list holding as many entries as the row declares, here four.
    add.method(50, "setVersion", {I2, I2, I2, I2}, VOID, [control](const QVariantList& args) {
        control->setVersion(args[0].value<qint16>(), args[1].value<qint16>(), args[2].value<qint16>(),
                           args[3].value<qint16>());
        return QVariant();
    });
    add.method(75, "debug", {}, VOID, [control](const QVariantList&) {
        control->debug();
        return QVariant();
    });
    add.method(84, "endPlotTraces", {}, VOID, [control](const QVariantList&) {
        control->endPlotTraces();
        return QVariant();
    });
    add.method(85, "endPlotAlarm", {}, VOID, [control](const QVariantList&) {
        control->endPlotAlarm();
        return QVariant();
    });
    add.method(92, "setProgram", {I4, I4}, VOID, [control](const QVariantList& args) {
        control->setProgram(args[0].value<qint32>(), args[1].value<qint32>());
        return QVariant();
    });
    add.method(48, "read2Plot", {I4}, I4, [control](const QVariantList& args) {
        return QVariant(control->read2Plot(args[0].value<qint32>()));
    });
    add.method(83, "plot2Read", {I4}, I4, [control](const QVariantList& args) {
        return QVariant(control->plot2Read(args[0].value<qint32>()));
    });
    add.method(89, "read2PlotUnit", {I4}, BSTR, [control](const QVariantList& args) {
        return QVariant(control->read2PlotUnit(args[0].value<qint32>()));
    });
    // The third parameter is declared by reference because the samples go back through it. The
    // BOOL result tells only whether samples were copied, while an unsuitable array surfaces as a
    // DispatchError.
    add.method(49, "getSamples", {I4, I4, VarType::R4Ref}, BOOL, [control](const QVariantList& args) {
        return QVariant(samplesIntoArray(*control, args));
    });
    add.method(95, "readyToClose", {}, BOOL, [control](const QVariantList&) { return QVariant(control->readyToClose()); });
    add.method(94, "exportTRC2DAT", {BSTR, R8, R8}, I4, [control](const QVariantList& args) {
        return QVariant(control->exportTRC2DAT(args[0].toString(), args[1].toDouble(), args[2].toDouble()));
    });
    add.method(77, "plotTraceFrame", {R8, R8}, VOID, [control](const QVariantList& args) {
        control->plotTraceFrame(args[0].toDouble(), args[1].toDouble());
        return QVariant();
    });
}

void addLinkMethods(TableBuilder& add)
{
    IOZelvark* const control = &add.control();
    // Turns a void member without parameters into a callable. The inner lambda copies both the
    // control pointer and the member pointer, so it does not depend on this helper once the
    // function returns.
    const auto noArguments = [control](void (IOZelvark::*member)()) {
        return [control, member](const QVariantList&) {
            (control->*member)();
            return QVariant();
        };
    };
    add.method(46, "setLocalTime", {}, VOID, noArguments(&IOZelvark::setLocalTime));
    add.method(47, "setDuration", {I4, I4}, VOID, [control](const QVariantList& args) {
        control->setDuration(args[0].value<qint32>(), args[1].value<qint32>());
        return QVariant();
    });
    add.method(78, "Open", {BSTR, I4}, I4, [control](const QVariantList& args) {
        return QVariant(control->Open(args[0].toString(), args[1].value<qint32>()));
    });
    add.method(79, "ButtonLeft", {}, VOID, noArguments(&IOZelvark::ButtonLeft));
    add.method(80, "ButtonRight", {}, VOID, noArguments(&IOZelvark::ButtonRight));
    add.method(81, "ButtonUp", {}, VOID, noArguments(&IOZelvark::ButtonUp));
    add.method(82, "ButtonDown", {}, VOID, noArguments(&IOZelvark::ButtonDown));
    add.method(90, "beep", {}, VOID, noArguments(&IOZelvark::beep));
    // The record travels by reference, as the address of the host's packed record.
    add.method(91, "getDevicesInfoLink", {VarType::I4Ref}, VOID, [](const QVariantList& args) {
        // A null address, or a variant that holds no pointer, skips the call, and the caller still
        // gets the normal empty result. The member is static, so this callable captures no
        // control. The cast checks nothing: the host must pass the address of a record with
        // exactly this layout.
        if (auto* const record = static_cast<shared::DevicesInfoLink*>(args[0].value<void*>()))
            IOZelvark::getDevicesInfoLink(*record);
        return QVariant();
    });
}

// The threshold entries and the exchanges that read and write them.
void addThresholdMethods(TableBuilder& add)
{
    IOZelvark* const control = &add.control();
    // Reads one argument as the 16-bit type that the I2 columns declare. It has no state, so the
    // lambdas below capture it by value along with the control.
    const auto i2 = [](const QVariantList& args, int at) { return args[at].value<qint16>(); };
    add.method(51, "getAlarmActiveChannel", {I2, I2}, BOOL, [control, i2](const QVariantList& args) {
        return QVariant(control->getAlarmActiveChannel(i2(args, 0), i2(args, 1)));
    });
    add.method(52, "getAlarmMode", {I2, I2}, I2, [control, i2](const QVariantList& args) {
        return QVariant::fromValue(control->getAlarmMode(i2(args, 0), i2(args, 1)));
    });
    add.method(53, "setAlarmMode", {I2, I2, I2}, VOID, [control, i2](const QVariantList& args) {
        control->setAlarmMode(i2(args, 0), i2(args, 1), i2(args, 2));
        return QVariant();
    });
    add.method(54, "getAlarmCount", {I2, I2}, I4, [control, i2](const QVariantList& args) {
        return QVariant(control->getAlarmCount(i2(args, 0), i2(args, 1)));
    });
    // The first two arguments are I2 like those of the matching getter, but the count is I4 and is
    // read as qint32. Reading it through i2 would lose values above 32767.
    add.method(55, "setAlarmCount", {I2, I2, I4}, VOID, [control, i2](const QVariantList& args) {
        control->setAlarmCount(i2(args, 0), i2(args, 1), args[2].value<qint32>());
        return QVariant();
    });
    add.method(56, "getAlarmLevel", {I2, I2}, I4, [control, i2](const QVariantList& args) {
        return QVariant(control->getAlarmLevel(i2(args, 0), i2(args, 1)));
    });
    add.method(57, "setAlarmLevel", {I2, I2, I4}, VOID, [control, i2](const QVariantList& args) {
        control->setAlarmLevel(i2(args, 0), i2(args, 1), args[2].value<qint32>());
        return QVariant();
    });
    add.method(58, "setAlarmActiveChannel", {I2, I2, I2}, VOID, [control, i2](const QVariantList& args) {
        control->setAlarmActiveChannel(i2(args, 0), i2(args, 1), i2(args, 2));
        return QVariant();
    });
    add.method(59, "readThreshold", {I2}, BOOL, [control, i2](const QVariantList& args) {
        return QVariant(control->readThreshold(i2(args, 0)));
    });
    add.method(60, "saveThreshold", {I2}, VOID, [control, i2](const QVariantList& args) {
        control->saveThreshold(i2(args, 0));
        return QVariant();
    });
    add.method(61, "getAlarmMask", {I2}, I4, [control, i2](const QVariantList& args) {
        return QVariant(control->getAlarmMask(i2(args, 0)));
    });
    add.method(72, "updateAlarmMask", {}, VOID, [control](const QVariantList&) {
        control->updateAlarmMask();
        return QVariant();
    });
}

// Alarm texts and counters.
void addAlarmTextMethods(TableBuilder& add)
{
    IOZelvark* const control = &add.control();
    // The parameter type fixes the signature to a const member from qint16 to qint16, so a counter
    // of any other shape is rejected when compiling.
    const auto counter = [control](qint16 (IOZelvark::*member)(qint16) const) {
        return [control, member](const QVariantList& args) {
            // fromValue keeps the result a qint16, matching the declared I2. Passing it to the
            // QVariant constructor would promote it to int.
            return QVariant::fromValue((control->*member)(args[0].value<qint16>()));
        };
    };
    add.method(62, "getCurrentAlarms", {I2}, I2, counter(&IOZelvark::getCurrentAlarms));
    add.method(63, "getPrecAlarms", {I2}, I2, counter(&IOZelvark::getPrecAlarms));
    add.method(64, "getOffLineAlarms", {I2}, I2, counter(&IOZelvark::getOffLineAlarms));
    // The block travels by reference, as the address of the host's 88-byte record.
    add.method(73, "setInfoAlarmToSend", {VarType::I4Ref}, VOID, [control](const QVariantList& args) {
        // The block is only read, hence the const cast. A null address leaves the control's
        // settings as they are and still returns the empty result.
        if (const auto* const block = static_cast<const shared::AlarmSettingsBlock*>(args[0].value<void*>()))
            control->setInfoAlarmToSend(*block);
        return QVariant();
    });
    add.method(74, "getCurrentAlarmTotal", {}, I4,
               [control](const QVariantList&) { return QVariant(control->getCurrentAlarmTotal()); });
    add.method(96, "clearAllAlarmsFile", {}, VOID, [control](const QVariantList&) {
        control->clearAllAlarmsFile();
        return QVariant();
    });
}

void addTimeAndNameMethods(TableBuilder& add)
{
    IOZelvark* const control = &add.control();
    // The parameter is generic because the members return different types: text for the time and
    // date, a number for the others. Each return type must be one that a QVariant can be
    // constructed from. An argument that is not numeric arrives as 0.0.
    const auto ofSeconds = [control](auto member) {
        return [control, member](const QVariantList& args) { return QVariant((control->*member)(args[0].toDouble())); };
    };
    add.method(66, "getTimeFromStart", {R8}, BSTR, ofSeconds(&IOZelvark::getTimeFromStart));
    add.method(67, "getDateFromStart", {R8}, BSTR, ofSeconds(&IOZelvark::getDateFromStart));
    add.method(68, "getDayOfWeekFromStart", {R8}, I2, ofSeconds(&IOZelvark::getDayOfWeekFromStart));
    add.method(86, "getAbsoluteTime", {R8}, R8, ofSeconds(&IOZelvark::getAbsoluteTime));
    add.method(87, "getRelativeTime", {R8}, R8, ofSeconds(&IOZelvark::getRelativeTime));
    add.method(88, "setFileNameTRC", {BSTR, BSTR}, BOOL, [control](const QVariantList& args) {
        return QVariant(control->setFileNameTRC(args[0].toString(), args[1].toString()));
    });
}

// The download from instrument memory and the stops of every transfer.
void addDownloadMethods(TableBuilder& add)
{
    IOZelvark* const control = &add.control();
    // Has no result to return. Contrast aborting below, which hands back the member's qint32.
    add.method(70, "startDownload", {I2}, VOID, [control](const QVariantList& args) {
        control->startDownload(args[0].value<qint16>());
        return QVariant();
    });
    add.method(71, "abortDownload", {}, VOID, [control](const QVariantList&) {
        control->abortDownload();
        return QVariant();
    });
    add.method(93, "aborting", {I4}, I4, [control](const QVariantList& args) {
        return QVariant(control->aborting(args[0].value<qint32>()));
    });
}

void addAlarmFileMethods(TableBuilder& add)
{
    IOZelvark* const control = &add.control();
    add.method(65, "exportZVKFile", {BSTR}, VOID, [control](const QVariantList& args) {
        control->exportZVKFile(args[0].toString());
        return QVariant();
    });
    add.method(69, "readyToExit", {}, BOOL, [control](const QVariantList&) { return QVariant(control->readyToExit()); });
    add.method(76, "plotAlarmFrame", {R8, R8, R8}, VOID, [control](const QVariantList& args) {
        control->plotAlarmFrame(args[0].toDouble(), args[1].toDouble(), args[2].toDouble());
        return QVariant();
    });
}

}  // namespace

// The builder lives only inside this function, while the returned table keeps callables that point
// at the control. Every entry states its own number, so the order of these calls assigns nothing,
// and a new member may go into whichever group suits it.
MemberTable buildMemberTable(IOZelvark& control)
{
    MemberTable table(kDispatchSource);
    TableBuilder add(table, control);
    addProperties(add);
    addBuiltMethods(add);
    addLinkMethods(add);
    addDownloadMethods(add);
    addThresholdMethods(add);
    addTimeAndNameMethods(add);
    addAlarmTextMethods(add);
    addAlarmFileMethods(add);
    return table;
}

// Event numbers form their own series, 1 to 13, and overlap the member numbers: 1 is durationLoop
// here and ErrorNumber in the member table. Types and parameter names are parallel lists, so both
// must have the same length and order.
EventTable buildEventTable()
{
    EventTable table(kDispatchSource);
    // Shared shape of the four file progress events. It refers to the local table and is used only
    // before that table is returned.
    const auto fileStatus = [&table](DispId id, const char* name) {
        table.add({id, name, {I4, I4}, {"status", "data"}});
    };
    table.add({1, "durationLoop", {I4}, {"duration"}});
    table.add({2, "infoError", {I4, I4}, {"error_", "type_"}});
    table.add({3, "traceReady", {I4, I4}, {"channel", "point"}});
    table.add({4, "statusChange", {I4, I4}, {"statusLink_", "status_"}});
    table.add({5, "debug", {I4, I4}, {"wParam", "lParam"}});
    fileStatus(6, "importFileStatus");
    table.add({7, "sendMailReady", {I4, R8}, {"evento", "alarms"}});
    // Seven types pair with seven names by position: I4 for index, I2 for modulo and channel, and
    // R8 for start, leng, total and peak.
    table.add({8, "alarmReady", {I4, I2, I2, R8, R8, R8, R8},
               {"index", "modulo", "channel", "start", "leng", "total", "peak"}});
    fileStatus(9, "exportFileStatus");
    fileStatus(10, "plotFileStatus");
    fileStatus(11, "synchronizeFileStatus");
    table.add({12, "message", {I4, I4}, {"msg", "value"}});
    table.add({13, "log", {BSTR, I2}, {"msg", "debugMode"}});
    return table;
}

}  // namespace iozelvark
