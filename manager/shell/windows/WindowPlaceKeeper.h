#pragma once

#include "manager/shell/windows/FormGeometry.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <map>

namespace shell {

class DeviceWindowPort;
class ShellContext;

// A bound window's place reaches its stored configuration a moment after the window is moved or
// sized, not only when it closes: after an abnormal end the next start reopens each window where
// it last stood. A minimised window keeps the place it had before.
class WindowPlaceKeeper final : public QObject {
public:
    static constexpr std::chrono::milliseconds kSettleTime{500};

    explicit WindowPlaceKeeper(ShellContext& context);

    // From now on the window's moves and sizes are stored while it is bound.
    void watch(DeviceWindowPort& window);
    // Stores the places that changed since they were last stored.
    void storeChangedPlaces();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void storePlace(DeviceWindowPort& window, std::size_t index);

    ShellContext& context_;
    QTimer settle_;
    // By window index: the place last written.
    std::map<std::size_t, FormGeometry> stored_;
};

}  // namespace shell
