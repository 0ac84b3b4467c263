#pragma once

#include <QString>
#include <QStringList>

namespace shelltest {

// What a fake neighbour was asked to do, as "member(arguments)" lines in order.
class RecordingNeighbour {
public:
    QStringList calls;

protected:
    void record(const QString& call) { calls.append(call); }
};

}  // namespace shelltest
