#pragma once

#include "platform/dispatch/MemberTable.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace iozelvark {

// One event of a control's event interface as a late-bound host sees it.
struct EventInfo {
    platform::dispatch::DispId id;
    QString name;
    std::vector<platform::dispatch::VarType> params;
    QStringList paramNames;
};

// A control's events by DISPID and by name (case-insensitive). Lookups that fail throw the
// dispatch errors of member lookups: unknown name, unknown DISPID.
class EventTable {
public:
    explicit EventTable(const QString& source);

    EventTable& add(EventInfo event);

    const EventInfo& info(platform::dispatch::DispId id) const;
    platform::dispatch::DispId idOf(const QString& name) const;
    std::vector<EventInfo> events() const;

private:
    const QString source_;
    std::map<platform::dispatch::DispId, EventInfo> byId_;
    QHash<QString, platform::dispatch::DispId> idByFoldedName_;
};

}  // namespace iozelvark
