#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;

namespace platform {

// While it lives, user input addressed to objects of the GUI thread is kept back instead of
// delivered; when it goes, the input is posted again in its original order. Input coming from
// the window system is already kept in its queue by QEventLoop::ExcludeUserInputEvents; this
// also covers input events posted to widgets. Nested hold-backs pass their input on to the outer
// one, so it comes out when the outermost ends.
class InputHoldBack final : public QObject {
public:
    InputHoldBack();
    ~InputHoldBack() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldEvent {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    void postHeldEvents();

    std::vector<HeldEvent> held_;
};

}  // namespace platform
