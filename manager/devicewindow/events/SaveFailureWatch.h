#pragma once

#include "manager/shell/ports/DeviceWindowPort.h"

#include <QObject>
#include <QString>

namespace devicewindow {

class WindowEnginePort;

// Counts the Saves that the window's engine reports failed, with the reason the engine logged
// just before each, for those that wait for a Save to begin: a planned recording at its start.
class SaveFailureWatch {
public:
    explicit SaveFailureWatch(WindowEnginePort& engine);

    shell::DeviceWindowPort::SaveFailures seen() const { return seen_; }

private:
    void noteLogLine(const QString& line);
    void noteMessage(qint32 msg);

    shell::DeviceWindowPort::SaveFailures seen_;
    QString reason_;
    // The connections' context: they end with it.
    QObject context_;
};

}  // namespace devicewindow
