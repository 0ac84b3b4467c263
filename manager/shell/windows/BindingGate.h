#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace shell {

// Whether a device window binds, and what waits until none does. A binding lets events
// through while the instrument answers, and a second binding started meanwhile would race it
// for the instruments, so whatever arrives then can wait here instead.
class BindingGate {
public:
    // A binding from its start to its end, however it ends.
    class Scope {
    public:
        explicit Scope(BindingGate& gate);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BindingGate& gate_;
    };

    bool isBinding() const { return depth_ > 0; }
    // Runs from the event loop once no window binds (at the next turn when none does now);
    // nothing runs when the receiver has gone by then.
    void whenNotBinding(QObject& receiver, std::function<void()> run);

private:
    struct Waiting {
        QPointer<QObject> receiver;
        std::function<void()> run;
    };

    void leave();
    static void post(const Waiting& waiting);

    int depth_ = 0;
    std::vector<Waiting> waiting_;
};

}  // namespace shell
