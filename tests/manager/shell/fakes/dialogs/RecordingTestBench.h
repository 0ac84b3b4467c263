#pragma once

#include "manager/shell/ports/TestBenchPort.h"
#include "tests/manager/shell/fakes/windows/RecordingNeighbour.h"

namespace shelltest {

class RecordingTestBench final : public shell::TestBenchPort, public RecordingNeighbour {
public:
    void initTest() override { record(QStringLiteral("initTest()")); }
    void showAndFocus() override { record(QStringLiteral("showAndFocus()")); }
    void addTestLine(const QString& text) override { record(QStringLiteral("addTestLine(%1)").arg(text)); }
    void printError(int code) override { record(QStringLiteral("printError(%1)").arg(code)); }
    void untickFullTest() override { record(QStringLiteral("untickFullTest()")); }
};

}  // namespace shelltest
