#pragma once

#include <QObject>

#include <cstdint>
#include <mutex>
#include <vector>

class QThread;

// Records every posted message it receives, with the thread it arrived on.
class MessageRecorder : public QObject {
public:
    struct Received {
        std::uint32_t message;
        std::int64_t wParam;
        std::int64_t lParam;
        QThread* thread;
    };

    std::vector<Received> received() const;
    std::size_t count() const;

protected:
    void customEvent(QEvent* event) override;

private:
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};
