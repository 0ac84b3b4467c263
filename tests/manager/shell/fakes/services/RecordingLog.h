#pragma once

#include "manager/shell/log/LogSink.h"

#include <QStringList>

namespace shelltest {

// Keeps every logged line and every debug line.
class RecordingLog final : public shell::LogSink {
public:
    void addLogLine(const QString& text) override { lines.append(text); }
    void addDebugLine(const QString& text) override { debugLines.append(text); }

    QStringList lines;
    QStringList debugLines;
};

}  // namespace shelltest
