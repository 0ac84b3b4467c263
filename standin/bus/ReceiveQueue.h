#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace standin {

// Bytes on their way from the instrument to the host, each run with the simulated time at
// which it arrives. Runs arrive in the order they were sent, like bytes on a serial line:
// a run never overtakes a delayed one before it. On a paced link a run's bytes arrive one
// after another at the link's rate, from its arrival or from the end of the run before it,
// whichever is later; unpaced (rate 0) a run arrives whole.
class ReceiveQueue {
public:
    // Bytes per simulated millisecond; 0 for an unpaced link.
    void setRate(double bytesPerMs);

    // A burst run arrives whole even on a paced link (bytes already waiting in the driver).
    void push(std::vector<std::uint8_t> bytes, double arrivalMs, bool burst = false);

    std::size_t arrived(double nowMs) const;
    // Every byte not yet taken, arrived or still on the way.
    std::size_t pending() const;
    // When count bytes will have arrived, or the last byte on the way when fewer are queued;
    // nothing when no more will arrive after nowMs.
    std::optional<double> arrivalOf(std::size_t count, double nowMs) const;

    // Moves up to out.size() arrived bytes into out; returns how many.
    std::size_t take(std::span<std::uint8_t> out, double nowMs);

    // Throws away what has arrived; returns how many bytes that was.
    std::size_t discardArrived(double nowMs);
    void clear();

private:
    struct Run {
        double startMs;
        double bytesPerMs;
        std::vector<std::uint8_t> bytes;
        std::size_t consumed = 0;

        std::size_t remaining() const { return bytes.size() - consumed; }
        // Bytes of the run that have reached the host by nowMs, taken or not.
        std::size_t delivered(double nowMs) const;
        double endMs() const;
        double arrivalOfByte(std::size_t index) const;
    };

    void forgetSettled() const;
    void noteTakenFromFront(std::size_t count);
    void notePopped();

    double rate_ = 0.0;
    std::deque<Run> runs_;
    // A reader far behind leaves thousands of whole runs waiting; counting them again at every
    // read made each read slower the further behind it was. The leading runs wholly arrived by
    // settledAt_ and their bytes not yet taken are kept instead.
    mutable std::size_t settledRuns_ = 0;
    mutable std::size_t settledBytes_ = 0;
    mutable double settledAt_ = 0.0;
};

}  // namespace standin
