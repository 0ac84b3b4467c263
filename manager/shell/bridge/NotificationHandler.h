#pragma once

#include <QString>

#include <cstdint>

namespace shell {

class ShellContext;

// What the main window does with each notification the bridge posts to it.
class NotificationHandler {
public:
    explicit NotificationHandler(ShellContext& context) : context_(context) {}

    void handle(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);

private:
    void devices(std::int64_t listed, std::int64_t open);
    void windowWaiting(std::int64_t window, std::int64_t code);
    void alarmProgress(std::int64_t window, std::int64_t position);
    void clockSet(std::int64_t done);
    void status(std::int64_t wParam, std::int64_t lParam);
    void moduleNotResponding(std::int64_t module);
    void modulesNotResponding(std::int64_t count);
    void phaseError(std::int64_t channel);
    void showStatus(const QString& text);

    // The whole context: the bridge's notices reach the log, messages, globals, record, main
    // window, device windows, device list, schedule and test bench.
    ShellContext& context_;
};

}  // namespace shell
