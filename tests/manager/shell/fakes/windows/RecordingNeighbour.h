#pragma once

#include <QString>
#include <QStringList>

namespace shelltest {

// What a fake neighbour was asked to do, as "member(arguments)" lines in order.
// A journal, when given, gets the same lines, so that calls to several neighbours show their
// order.
class RecordingNeighbour {
public:
    QStringList calls;
    QStringList* journal = nullptr;

protected:
    void record(const QString& call)
    {
        calls.append(call);
        if (journal)
            journal->append(call);
    }
};

}  // namespace shelltest
