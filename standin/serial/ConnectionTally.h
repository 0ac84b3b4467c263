#pragma once

#include <mutex>

namespace standin {

// How often a peer's far side opened and closed its end, and whether it is open now. The peer's
// thread notes the changes, tests read them from their own; a repeated note counts once.
class ConnectionTally {
public:
    void noteOpen();
    void noteClosed();

    int opens() const;
    int closes() const;
    bool isOpen() const;

private:
    mutable std::mutex lock_;
    bool open_ = false;
    int opens_ = 0;
    int closes_ = 0;
};

}  // namespace standin
