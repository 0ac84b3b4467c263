/*
 * Counters move only when the open flag changes, so a close noted before the first open adds
 * nothing, and closes equal opens or trail them by one.
 */
#include "standin/serial/ConnectionTally.h"

namespace standin {

void ConnectionTally::noteOpen()
{
    const std::lock_guard guard(lock_);
    if (!open_)
        ++opens_;
    open_ = true;
}

void ConnectionTally::noteClosed()
{
    const std::lock_guard guard(lock_);
    if (open_)
        ++closes_;
    open_ = false;
}

int ConnectionTally::opens() const
{
    const std::lock_guard guard(lock_);
    return opens_;
}

int ConnectionTally::closes() const
{
    const std::lock_guard guard(lock_);
    return closes_;
}

bool ConnectionTally::isOpen() const
{
    const std::lock_guard guard(lock_);
    return open_;
}

}  // namespace standin
