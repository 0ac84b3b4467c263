#pragma once

#include <functional>

class QObject;

namespace platform {

// Tells whether what runs now runs inside a wait: a pump that code receiving an event started and
// is stuck in until it returns, as a member waiting for its link thread is. That code still holds
// the windows and controls it works on, so whatever closes a window or ends the program must not
// run there: it waits until the outermost such pump has returned. A modal loop (a box waiting for
// its answer) counts as a pump; one at the top of a thread (start-up before the event loop, a
// test's own wait) is no such wait.
class NestedWaits {
public:
    // One delivery of an event on this thread, for its duration; the application marks every one.
    class Delivery {
    public:
        Delivery();
        ~Delivery();
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
    };

    // What a loop waits for: work that ends by itself in a moment (a member's link thread, a
    // window's binding), or an operator's answer, which may take any time.
    enum class For { Work, Answer };

    // One pump or modal loop on this thread, for its duration; a wait when it starts inside a
    // delivery.
    class Loop {
    public:
        explicit Loop(For what = For::Work);
        ~Loop();
        Loop(const Loop&) = delete;
        Loop& operator=(const Loop&) = delete;

    private:
        const bool wait_;
        const bool forWork_;
    };

    static bool inside();
    // Inside a wait for work: what must not run inside another's wait and cannot wait for an
    // operator's answer is held until it has returned.
    static bool insideWorkWait();
    // Runs run on the receiver's thread from the event loop, outside any wait for work on this
    // thread: once the outermost has returned, or soon when none is under way; never once the
    // receiver is gone.
    static void whenWorkWaitsEnd(QObject& receiver, std::function<void()> run);
};

}  // namespace platform
