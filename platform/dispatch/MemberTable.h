#pragma once

#include "platform/dispatch/DispatchError.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace platform::dispatch {

using DispId = std::int32_t;

// Automation types of parameters, property values and results. Object is a dispatch object
// (such as a font) and the Ref types are by-reference parameters; both pass unconverted.
enum class VarType { Empty, I2, I4, R4, R8, Bool, BStr, OleColor, Variant, Object, I4Ref, R4Ref, R8Ref };

// The ways a member can be reached, as flags.
enum EntryKind : unsigned { Method = 1, Get = 2, Put = 4, IndexedGet = 8, IndexedPut = 16 };

// What a caller can know about a member without calling it. For a property, params are the
// types of its index values and type is its value type; for a method, its parameters and result.
struct MemberInfo {
    DispId id;
    QString name;
    unsigned kinds;
    std::vector<VarType> params;
    VarType type;
    bool readOnly;
};

// The late-bound face of one control: its properties and methods by name (case-insensitive)
// and by DISPID. A control fills its table in one function with callables bound to itself;
// callers then reach every member without knowing the control's C++ type.
//
// Every failure throws DispatchError with the table's source:
//   unknown name                               kUnknownName
//   unknown DISPID; get() or set() of a method kMemberNotFound
//   wrong number of arguments or indices       kBadParamCount
//   set() of a read-only property              kSetNotSupported
//   reading a write-only property              kGetNotSupported
//   an argument of a typed member that does not convert to its type   kTypeMismatch
//   a typed member declared without its callable   kNotImplemented
// Errors thrown by the members themselves pass through unchanged.
class MemberTable {
public:
    // Index values of a parameterised property come first, in declaration order.
    using Getter = std::function<QVariant(const QVariantList& index)>;
    using Setter = std::function<void(const QVariantList& index, const QVariant& value)>;
    using Method = std::function<QVariant(const QVariantList& args)>;

    explicit MemberTable(const QString& source);

    // A property with indexCount index parameters; an empty getter or setter makes it write- or
    // read-only. Throws std::invalid_argument for a name or DISPID already in the table, a
    // property with neither getter nor setter, or impossible argument counts.
    MemberTable& addProperty(DispId id, const QString& name, Getter get, Setter set = {}, int indexCount = 0);
    // A method taking minArgs to maxArgs arguments (the trailing ones optional).
    MemberTable& addMethod(DispId id, const QString& name, Method method, int minArgs = 0, int maxArgs = 0);

    // A typed property: index values and the put value are converted to their types before the
    // callables run, and a read is converted to the value type. A put of a read-only property
    // fails before anything runs; an empty callable stands for a member not built yet.
    MemberTable& addTypedProperty(DispId id, const QString& name, VarType type,
                                  std::vector<VarType> indexTypes, Getter get, Setter set, bool readOnly);
    // A typed method with exactly as many arguments as params, converted before it runs.
    MemberTable& addTypedMethod(DispId id, const QString& name, std::vector<VarType> params,
                                VarType result, Method method);

    // The value as the type expects it, or nothing when it does not convert. A BOOL is true for
    // true, 1 and -1 and false for anything else; an OLE_COLOR also takes a negative long.
    static std::optional<QVariant> convert(const QVariant& value, VarType type);

    MemberInfo info(DispId id) const;
    // Every member, by DISPID.
    std::vector<MemberInfo> members() const;

    DispId idOf(const QString& name) const;
    // The name as the table spells it.
    QString nameOf(DispId id) const;

    QVariant get(DispId id, const QVariantList& index = {}) const;
    QVariant get(const QString& name, const QVariantList& index = {}) const;
    void set(DispId id, const QVariant& value, const QVariantList& index = {}) const;
    void set(const QString& name, const QVariant& value, const QVariantList& index = {}) const;
    // Calls a method; on a property it reads it with args as the index, as a late-bound call
    // such as obj.Item(3) does.
    QVariant call(DispId id, const QVariantList& args = {}) const;
    QVariant call(const QString& name, const QVariantList& args = {}) const;

private:
    struct Member {
        QString name;
        Getter get;
        Setter set;
        Method method;
        int minArgs = 0;
        int maxArgs = 0;
        bool isMethod = false;
        bool typed = false;
        bool readOnly = false;
        VarType type = VarType::Variant;
        std::vector<VarType> params;
    };

    void add(DispId id, Member member);
    const Member& memberOf(DispId id) const;
    QVariant read(const Member& member, const QVariantList& index) const;
    void requireCount(const Member& member, const QVariantList& args) const;
    QVariantList converted(const Member& member, const QVariantList& args) const;
    QVariant convertedOrFail(const QVariant& value, VarType type) const;
    MemberInfo infoOf(DispId id, const Member& member) const;
    [[noreturn]] void fail(const StandardError& error) const;

    const QString source_;
    std::map<DispId, Member> byId_;
    QHash<QString, DispId> idByFoldedName_;
};

}  // namespace platform::dispatch
