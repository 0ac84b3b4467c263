/*
 * Holds the properties and methods of a late-bound object under a number and a case-insensitive
 * name, and carries out reads, writes and calls on them. The add functions fill the table; access
 * by name first finds the number and then takes the same path as access by number. For typed
 * members, arguments are converted to the declared types before the getter, setter or method runs,
 * and results afterwards; untyped members get and return values as they are. Failures of a lookup
 * or an argument check leave as a DispatchError carrying the table's source.
 */
#include "platform/dispatch/MemberTable.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace platform::dispatch {

namespace {

// A whole number carried by the variant: integers, whole floating-point values and numeric
// texts; a boolean is -1 or 0 as automation stores it.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // The upper half of the unsigned range has no qint64 value and would turn negative in the
        // cast.
        if (number > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QString: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Above 2^53 a double can no longer hold every integer, so the value might not be the
        // number that was meant. Within it, 12.0 and "12" give 12, while 1.5 is refused.
        constexpr double kExact = 9007199254740992.0;  // 2^53
        if (!ok || !std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > kExact)
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> realNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    // A byte array is refused by type, because QVariant would otherwise parse its bytes as the
    // text of a number.
    if (!value.isValid() || value.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// The type returned by the last argument decides the type inside the variant, so an I2 result
// really holds a 16-bit integer. A missing number passes through as a failure.
std::optional<QVariant> inRange(const std::optional<qint64>& number, qint64 low, qint64 high, auto as)
{
    if (!number || *number < low || *number > high)
        return std::nullopt;
    return QVariant::fromValue(as(*number));
}

}  // namespace

MemberTable::MemberTable(const QString& source) : source_(source) {}

MemberTable& MemberTable::addProperty(DispId id, const QString& name, Getter get, Setter set, int indexCount)
{
    // An untyped property without getter and setter could do nothing, so it is refused when the
    // table is built.
    if ((!get && !set) || indexCount < 0)
        throw std::invalid_argument("malformed property: " + name.toStdString());
    Member member;
    member.name = name;
    member.get = std::move(get);
    member.set = std::move(set);
    member.minArgs = member.maxArgs = indexCount;
    add(id, std::move(member));
    return *this;
}

// Unlike addProperty, this accepts missing accessors: the member is still listed, and using it
// fails with kNotImplemented after its arguments are checked. Whether it can be written depends on
// readOnly, not on the presence of a setter.
MemberTable& MemberTable::addTypedProperty(DispId id, const QString& name, VarType type,
    std::vector<VarType> indexTypes, Getter get, Setter set, bool readOnly)
{
    Member member;
    member.name = name;
    member.get = std::move(get);
    member.set = std::move(set);
    member.minArgs = member.maxArgs = static_cast<int>(indexTypes.size());
    member.typed = true;
    member.readOnly = readOnly;
    member.type = type;
    member.params = std::move(indexTypes);
    add(id, std::move(member));
    return *this;
}

MemberTable& MemberTable::addTypedMethod(DispId id, const QString& name, std::vector<VarType> params,
    VarType result, Method method)
{
    Member member;
    member.name = name;
    member.method = std::move(method);
    // Typed methods have no optional arguments; the parameter list fixes the exact count.
    member.minArgs = member.maxArgs = static_cast<int>(params.size());
    member.isMethod = true;
    member.typed = true;
    member.type = result;
    member.params = std::move(params);
    add(id, std::move(member));
    return *this;
}

// An empty optional means that the value does not fit the type; callers decide whether that is an
// error.
std::optional<QVariant> MemberTable::convert(const QVariant& value, VarType type)
{
    switch (type) {
    case VarType::I2:
        // Out-of-range values are refused, never wrapped: 40000 is no I2.
        return inRange(wholeNumber(value), std::numeric_limits<std::int16_t>::min(),
            std::numeric_limits<std::int16_t>::max(), [](qint64 n) { return static_cast<std::int16_t>(n); });
    case VarType::I4:
        return inRange(wholeNumber(value), std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max(), [](qint64 n) { return static_cast<std::int32_t>(n); });
    case VarType::OleColor:
        // The range covers both the signed and the unsigned reading of the same 32 bits:
        // -2147483633 and 2147483663 both become 0x8000000F.
        return inRange(wholeNumber(value), std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::uint32_t>::max(), [](qint64 n) { return static_cast<std::uint32_t>(n); });
    case VarType::R4: {
        const std::optional<double> number = realNumber(value);
        // A magnitude beyond float's range, such as 1e39, is refused because casting it would be
        // undefined.
        if (!number || std::fabs(*number) > std::numeric_limits<float>::max())
            return std::nullopt;
        return QVariant::fromValue(static_cast<float>(*number));
    }
    case VarType::R8: {
        const std::optional<double> number = realNumber(value);
        return number ? std::optional<QVariant>(QVariant::fromValue(*number)) : std::nullopt;
    }
    case VarType::Bool: {
        if (value.typeId() == QMetaType::Bool)
            return value;
        // This conversion never fails: 1 and -1 give true, and everything else that is not already
        // a boolean gives false, including 2 and the text "1".
        const std::optional<qint64> number =
            value.typeId() == QMetaType::QString ? std::nullopt : wholeNumber(value);
        return QVariant::fromValue(number && (*number == 1 || *number == -1));
    }
    case VarType::BStr:
        if (!value.isValid() || !value.canConvert<QString>())
            return std::nullopt;
        return QVariant::fromValue(value.toString());
    // These types pass the value through untouched, so a reference parameter reaches the method as
    // the caller gave it.
    case VarType::Empty:
    case VarType::Variant:
    case VarType::Object:
    case VarType::I4Ref:
    case VarType::R4Ref:
    case VarType::R8Ref:
        return value;
    }
    return std::nullopt;
}

MemberInfo MemberTable::info(DispId id) const
{
    return infoOf(id, memberOf(id));
}

std::vector<MemberInfo> MemberTable::members() const
{
    std::vector<MemberInfo> result;
    result.reserve(byId_.size());
    for (const auto& [id, member] : byId_)
        result.push_back(infoOf(id, member));
    return result;
}

MemberInfo MemberTable::infoOf(DispId id, const Member& member) const
{
    if (member.isMethod)
        return {id, member.name, EntryKind::Method, member.params, member.type, false};
    const bool indexed = member.maxArgs > 0;
    // A typed property counts as readable even without a getter, in line with read(), which
    // reports that case as not implemented and not as write-only. A writable typed property with
    // one index thus yields IndexedGet | IndexedPut.
    const bool readable = member.typed || member.get;
    const bool writable = member.typed ? !member.readOnly : static_cast<bool>(member.set);
    const unsigned kinds = (readable ? (indexed ? EntryKind::IndexedGet : EntryKind::Get) : 0u)
        | (writable ? (indexed ? EntryKind::IndexedPut : EntryKind::Put) : 0u);
    return {id, member.name, kinds, member.params, member.type, !writable};
}

MemberTable& MemberTable::addMethod(DispId id, const QString& name, Method method, int minArgs, int maxArgs)
{
    if (!method || minArgs < 0 || maxArgs < minArgs)
        throw std::invalid_argument("malformed method: " + name.toStdString());
    Member member;
    member.name = name;
    member.method = std::move(method);
    member.minArgs = minArgs;
    member.maxArgs = maxArgs;
    member.isMethod = true;
    add(id, std::move(member));
    return *this;
}

void MemberTable::add(DispId id, Member member)
{
    const QString folded = member.name.toCaseFolded();
    // Both keys are checked before either is inserted, so a refused member leaves the table
    // unchanged. Names differing only in case, like "Width" and "WIDTH", collide.
    if (byId_.contains(id) || idByFoldedName_.contains(folded))
        throw std::invalid_argument("member already in the table: " + member.name.toStdString());
    idByFoldedName_.insert(folded, id);
    byId_.emplace(id, std::move(member));
}

DispId MemberTable::idOf(const QString& name) const
{
    const auto found = idByFoldedName_.constFind(name.toCaseFolded());
    if (found == idByFoldedName_.cend())
        fail(kUnknownName);
    return found.value();
}

QString MemberTable::nameOf(DispId id) const
{
    return memberOf(id).name;
}

QVariant MemberTable::get(DispId id, const QVariantList& index) const
{
    const Member& member = memberOf(id);
    if (member.isMethod)
        fail(kMemberNotFound);
    return read(member, index);
}

QVariant MemberTable::get(const QString& name, const QVariantList& index) const
{
    return get(idOf(name), index);
}

void MemberTable::set(DispId id, const QVariant& value, const QVariantList& index) const
{
    const Member& member = memberOf(id);
    if (member.isMethod)
        fail(kMemberNotFound);
    // The order of checks decides which error a caller sees: read-only first, then the argument
    // count, then the types, and a missing setter last.
    if (member.typed ? member.readOnly : !member.set)
        fail(kSetNotSupported);
    requireCount(member, index);
    const QVariantList convertedIndex = converted(member, index);
    const QVariant convertedValue = member.typed ? convertedOrFail(value, member.type) : value;
    // Only a typed member can get here without a setter; an untyped one has already failed as
    // read-only.
    if (!member.set)
        fail(kNotImplemented);
    member.set(convertedIndex, convertedValue);
}

void MemberTable::set(const QString& name, const QVariant& value, const QVariantList& index) const
{
    set(idOf(name), value, index);
}

QVariant MemberTable::call(DispId id, const QVariantList& args) const
{
    const Member& member = memberOf(id);
    // Calling a property reads it, with the arguments as its index; get() in contrast refuses a
    // method.
    if (!member.isMethod)
        return read(member, args);
    requireCount(member, args);
    const QVariantList convertedArgs = converted(member, args);
    if (!member.method)
        fail(kNotImplemented);
    const QVariant result = member.method(convertedArgs);
    if (!member.typed || member.type == VarType::Empty)
        return result;
    // A result that does not convert to the declared type is handed back as it is, since the
    // caller's arguments were not at fault.
    return convert(result, member.type).value_or(result);
}

QVariant MemberTable::call(const QString& name, const QVariantList& args) const
{
    return call(idOf(name), args);
}

const MemberTable::Member& MemberTable::memberOf(DispId id) const
{
    const auto found = byId_.find(id);
    if (found == byId_.end())
        fail(kMemberNotFound);
    return found->second;
}

QVariant MemberTable::read(const Member& member, const QVariantList& index) const
{
    // Only untyped members stop here; a typed one without a getter first has its index checked.
    if (!member.typed && !member.get)
        fail(kGetNotSupported);
    requireCount(member, index);
    const QVariantList convertedIndex = converted(member, index);
    if (!member.get)
        fail(kNotImplemented);
    const QVariant value = member.get(convertedIndex);
    return member.typed ? convert(value, member.type).value_or(value) : value;
}

void MemberTable::requireCount(const Member& member, const QVariantList& args) const
{
    // For properties the two limits are equal, so the count must match exactly; only untyped
    // methods can have a span.
    if (args.size() < member.minArgs || args.size() > member.maxArgs)
        fail(kBadParamCount);
}

QVariantList MemberTable::converted(const Member& member, const QVariantList& args) const
{
    if (!member.typed)
        return args;
    QVariantList result;
    result.reserve(args.size());
    for (qsizetype i = 0; i < args.size(); ++i)
        result.append(convertedOrFail(args.at(i), member.params.at(static_cast<size_t>(i))));
    return result;
}

QVariant MemberTable::convertedOrFail(const QVariant& value, VarType type) const
{
    std::optional<QVariant> result = convert(value, type);
    if (!result)
        fail(kTypeMismatch);
    return *std::move(result);
}

// Always throws, and callers rely on it: they go on to use iterators, optionals and functions that
// would be invalid if it returned.
void MemberTable::fail(const StandardError& error) const
{
    throw DispatchError(error, source_);
}

}  // namespace platform::dispatch
