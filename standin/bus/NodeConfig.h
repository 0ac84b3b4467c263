#pragma once

#include "standin/instrument/ParameterStore.h"
#include "standin/stream/SampleSignal.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace standin {

// One node of the bus: the FTDI interface and the instrument behind it.
struct NodeConfig {
    static constexpr std::size_t kUsbSerialMax = 15;
    static constexpr std::size_t kUsbDescriptionMax = 63;
    static constexpr std::size_t kFirmwareWidth = 40;
    static constexpr std::size_t kSerialWidth = 16;
    static constexpr std::size_t kNameWidth = 22;

    std::string usbSerial;
    std::string usbDescription;
    std::uint32_t location = 0;
    std::uint32_t type = 0;
    std::uint32_t id = 0;

    // An FTDI product that is not an instrument: its own description and serial, and nothing
    // behind it answers.
    bool foreign = false;
    // Open in another process: listed as opened with no handle, every open refused.
    bool heldElsewhere = false;
    // Acquiring since the simulation began, as a host left it: the stream answers 20,1.
    bool acquiring = false;

    int model = 0;
    std::string firmware;
    std::string serial;
    std::string site;
    std::string alias;
    std::string group;
    std::string code;

    // 2 GiB of recording memory unless configured.
    static constexpr std::uint32_t kDefaultMemorySectors = 1u << 22;
    std::uint32_t memorySectors = kDefaultMemorySectors;
    // Recording partitions set by the configuration, in sectors: S, A, B and W as the header
    // region holds them; the others keep the model's default.
    struct Partition {
        std::uint32_t base = 0;
        std::uint32_t written = 0;
        std::uint32_t length = 0;
        std::uint32_t wrap = 0;
    };
    std::map<int, Partition> partitions;
    // Words 0-22 of the InfoBlock and the StatusBlock set by the configuration.
    std::map<int, std::uint16_t> infoWords;
    std::map<int, std::uint16_t> statusWords;
    // The radio modules get ready during an acquisition start: the InfoBlock read that many
    // reads after 10,1 is the first whose word 21 has its low byte cleared; 0 never.
    std::uint32_t radioReadyPolls = 0;

    // What the instrument's alarms work on: thresholds and alarm masks in effect per module,
    // and the signal it samples (its own shape, seeded by the node's place on the bus, with
    // quiet channels, sines by channel and spikes).
    struct Threshold {
        int module = 1;
        int slot = 1;
        ParameterStore::Slot values;
    };
    std::vector<Threshold> thresholds;
    std::map<int, std::uint16_t> alarmMasks;
    SampleSignal::Shape signal = SampleSignal::Shape::Waves;
    std::uint32_t signalSeed = 0;
    std::uint32_t quietChannels = 0;
    std::vector<SampleSignal::Spike> spikes;
    std::map<int, SampleSignal::Sine> sines;

    static bool validModel(int model);
    static int defaultModel(int index);
    static NodeConfig defaults(int index, int model);
    void makeForeign(int index);
};

}  // namespace standin
