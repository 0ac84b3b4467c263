#include "platform/dispatch/MemberTable.h"

#include <stdexcept>
#include <utility>

namespace platform::dispatch {

MemberTable::MemberTable(const QString& source) : source_(source) {}

MemberTable& MemberTable::addProperty(DispId id, const QString& name, Getter get, Setter set, int indexCount)
{
    if ((!get && !set) || indexCount < 0)
        throw std::invalid_argument("malformed property: " + name.toStdString());
    add(id, Member{name, std::move(get), std::move(set), {}, indexCount, indexCount});
    return *this;
}

MemberTable& MemberTable::addMethod(DispId id, const QString& name, Method method, int minArgs, int maxArgs)
{
    if (!method || minArgs < 0 || maxArgs < minArgs)
        throw std::invalid_argument("malformed method: " + name.toStdString());
    add(id, Member{name, {}, {}, std::move(method), minArgs, maxArgs});
    return *this;
}

void MemberTable::add(DispId id, Member member)
{
    const QString folded = member.name.toCaseFolded();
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
    if (member.method)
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
    if (member.method)
        fail(kMemberNotFound);
    if (!member.set)
        fail(kSetNotSupported);
    requireCount(member, index);
    member.set(index, value);
}

void MemberTable::set(const QString& name, const QVariant& value, const QVariantList& index) const
{
    set(idOf(name), value, index);
}

QVariant MemberTable::call(DispId id, const QVariantList& args) const
{
    const Member& member = memberOf(id);
    if (!member.method)
        return read(member, args);
    requireCount(member, args);
    return member.method(args);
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
    if (!member.get)
        fail(kGetNotSupported);
    requireCount(member, index);
    return member.get(index);
}

void MemberTable::requireCount(const Member& member, const QVariantList& args) const
{
    if (args.size() < member.minArgs || args.size() > member.maxArgs)
        fail(kBadParamCount);
}

void MemberTable::fail(const StandardError& error) const
{
    throw DispatchError(error, source_);
}

}  // namespace platform::dispatch
