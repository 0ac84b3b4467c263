#pragma once

#include <QApplication>

namespace platform {

// The application of the program and of the tests: while it delivers a paint, resize, layout,
// show, hide, close or deferred delete, no pump runs (NoPumpScope), whatever the receiver calls;
// every delivery is marked, so that a pump its receiver starts is known as a wait (NestedWaits).
class GuardedApplication final : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
