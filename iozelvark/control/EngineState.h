#pragma once

#include "iozelvark/naming/FileNames.h"
#include "iozelvark/naming/FileTime.h"
#include "iozelvark/protocol/DeviceState.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace iozelvark {

// What the control's interface shows of its state. Scalars are atomics because workers write
// them while the GUI thread reads; the instrument record is written only by link-thread jobs
// that a GUI-thread member waits for, or while nothing else runs.
struct EngineState {
    static constexpr std::int32_t kDefaultPageSize = 1024;
    // Samples start right after a header whose POLY DATA sector is 64.
    static constexpr std::uint64_t kDefaultDataOffset = 0xC000;

    EngineState();

    // The state of a control that has nothing open. The host's own values (program kind,
    // container version, implementations) and the alarm levels of the last mask reading stay.
    void reset();

    // The link state computed from the flags rather than remembered from the last event.
    std::int32_t statusLink() const;

    // Texts and records read from the instrument, and the inputs of its default header.
    protocol::DeviceState instrument;

    std::atomic<std::int32_t> indexUSB;
    std::atomic<bool> linked;
    std::atomic<std::int16_t> model;
    std::atomic<std::int16_t> kindOfChannels;
    std::atomic<std::int32_t> channels;
    std::atomic<std::int32_t> duration;
    std::atomic<bool> radio;
    std::atomic<std::int32_t> siteNumber;
    std::atomic<std::int32_t> siteNumberTotal;
    std::atomic<std::int32_t> activeModules;
    std::atomic<std::int32_t> moduleLinked;
    std::atomic<std::int32_t> sizeSlot;
    std::atomic<std::int32_t> currentSamples;

    std::atomic<bool> acquiring;
    std::atomic<bool> transmittingToDisplay;
    std::atomic<bool> savingOnFile;
    std::atomic<bool> savingOnZelvark;
    // The recording into memory was running before this control joined it.
    std::atomic<bool> joinedRecording;
    std::atomic<bool> exportTrace;
    std::atomic<bool> defaultName;
    std::atomic<bool> readyToClose;

    // Set by Open from the instrument's records and header, or from a trace file.
    std::atomic<bool> fileMode;
    std::atomic<std::uint64_t> dataOffset;
    std::atomic<std::int64_t> bytesRecorded;

    std::atomic<double> totalLengthTime;
    std::atomic<double> lostSamples;
    std::atomic<double> lostTime;

    std::atomic<std::int32_t> samplesForPage;
    std::atomic<std::int32_t> pixelForPage;

    // Set by the host or by mask readings; a reset leaves them.
    std::atomic<std::uint16_t> maxAlarms{0};
    std::atomic<std::int32_t> implementations{0};
    std::array<std::int16_t, 4> containerVersion{};

    // Local times, set when the control is made; the recording start also when a recording
    // starts or a trace file is opened. The start has no value while its high half is 0.
    std::atomic<FileTime> creationTime{0};
    std::atomic<FileTime> startFileTime{0};

    // Emptied by every reset.
    FileNames fileNames{*this};
};

}  // namespace iozelvark
