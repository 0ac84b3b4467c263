#pragma once

#include "manager/shell/LogSink.h"

#include <QStringList>

namespace shelltest {

// Keeps every logged line.
class RecordingLog final : public shell::LogSink {
public:
    void addLogLine(const QString& text) override { lines.append(text); }

    QStringList lines;
};

}  // namespace shelltest
