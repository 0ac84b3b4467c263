#pragma once

#include "platform/dispatch/MemberTable.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <vector>

namespace plotter {

class PlotterCore;

// The plotter's late-bound face: every member of its automation interface by name and DISPID,
// and its events.
class PlotterDispatch {
public:
    enum class Invoke { Get, Put, Call };

    struct EventInfo {
        platform::dispatch::DispId id;
        QString name;
        std::vector<platform::dispatch::VarType> params;
    };

    explicit PlotterDispatch(PlotterCore& core);

    // A put takes the index values (if any) followed by the new value.
    QVariant invoke(const QString& member, Invoke kind, const QVariantList& args = {}) const;
    QVariant invoke(platform::dispatch::DispId member, Invoke kind,
                    const QVariantList& args = {}) const;

    const platform::dispatch::MemberTable& members() const;
    static const std::vector<EventInfo>& events();

private:
    void registerMembers();

    PlotterCore& core_;
    platform::dispatch::MemberTable members_;
};

}  // namespace plotter
