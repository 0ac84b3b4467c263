#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// The thresholds and alarm masks of an instrument and of each radio module of its network
// (modules 1 to the number of active modules). Parameters 20 (b5 0: stage the mask, b5 2:
// take the staged values into use), 21 (count and mode of slot b5) and 22 (level and active
// flag of slot b5) write; parameter 1 with b5 19 reads the values in effect: index b8 0 the
// mask, 1..6 a slot. b4 addresses the linked module (0), remote module b3 + 1 (2), or every
// module (+64).
class ParameterStore {
public:
    static constexpr int kSlots = 6;
    static constexpr int kMostModules = 64;

    struct Slot {
        std::uint8_t count = 0;
        std::uint8_t mode = 0;
        std::uint16_t level = 0;
        bool active = false;
    };
    // How the acknowledgement of a packet addressed to a module goes wrong.
    enum class AckFault { None = 0, TailSwapped = 1, Short = 2 };

    struct Outcome {
        // The data bytes of a query's answer.
        std::optional<std::array<std::uint8_t, 4>> answer;
        AckFault fault = AckFault::None;
        std::string note;
    };

    // Applies one 11-byte packet in a network of this many modules with this one on the cable.
    Outcome apply(const std::vector<std::uint8_t>& packet, int modules, int linked);

    void setSlot(int module, int slot, const Slot& values);
    std::optional<Slot> slot(int module, int slot) const;
    void setMask(int module, std::uint16_t mask);
    std::optional<std::uint16_t> mask(int module) const;
    void setAckFault(int module, AckFault fault, bool persistent);

private:
    struct Module {
        std::array<Slot, kSlots> staged{};
        std::array<Slot, kSlots> inEffect{};
        std::uint16_t stagedMask = 0;
        std::uint16_t mask = 0;
    };
    struct ArmedFault {
        AckFault fault;
        bool persistent;
    };

    static bool valid(int module) { return module >= 1 && module <= kMostModules; }
    Module& module(int number) { return modules_[static_cast<std::size_t>(number - 1)]; }
    void write(Module& target, const std::vector<std::uint8_t>& packet);
    std::array<std::uint8_t, 4> query(const Module& source, int index) const;
    AckFault takeFault(int module);

    std::array<Module, kMostModules> modules_{};
    std::map<int, ArmedFault> faults_;
};

}  // namespace standin
