#pragma once

#include "platform/dispatch/DispatchError.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <map>

namespace platform::dispatch {

using DispId = std::int32_t;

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
    };

    void add(DispId id, Member member);
    const Member& memberOf(DispId id) const;
    QVariant read(const Member& member, const QVariantList& index) const;
    void requireCount(const Member& member, const QVariantList& args) const;
    [[noreturn]] void fail(const StandardError& error) const;

    const QString source_;
    std::map<DispId, Member> byId_;
    QHash<QString, DispId> idByFoldedName_;
};

}  // namespace platform::dispatch
