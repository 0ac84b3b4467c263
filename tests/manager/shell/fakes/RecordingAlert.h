#pragma once

#include "manager/shell/ports/AlertPort.h"
#include "tests/manager/shell/fakes/RecordingNeighbour.h"

namespace shelltest {

class RecordingAlert final : public shell::AlertPort, public RecordingNeighbour {
public:
    void setAlert(bool alert) override { record(alert ? QStringLiteral("setAlert(true)") : QStringLiteral("setAlert(false)")); }
    void load() override { record(QStringLiteral("load()")); }
    void unload() override { record(QStringLiteral("unload()")); }
};

}  // namespace shelltest
