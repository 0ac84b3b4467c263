#pragma once

#include "tests/engine/recording/RecordingFixture.h"
#include "tests/support/SimMemory.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

inline constexpr qint32 kImportFileStatus = 6;

// One instrument whose partitions a control downloads into a temporary root folder.
class DownloadFixture : public RecordingFixture {
protected:
    // The current site is "Home", its alias "Current"; the instrument has four partitions.
    static constexpr const char* kInstrument =
        "nodes = 1\nnode.0.model = 192\nnode.0.serial = QMA/0001\nnode.0.site = Home\nnode.0.alias = Current\n";
    static constexpr int kPartition = 2;

    void SetUp() override;

    // Opens the instrument on a fresh control whose reads wait this long (simulated time).
    void openWithReadTimeout(std::chrono::milliseconds timeout);
    void setPartition(int partition, const SimMemory::Partition& geometry) const;

    // Starts a download and waits for its last event.
    void download(int partition);
    void start(int partition);
    bool waitForEnd(int downloads = 1);
    // The stand-in holds back the block after afterBlocks good ones; true once it does.
    bool holdBlock(int afterBlocks);
    bool waitUntilHeld() const;

    // The download events (message, statusChange, importFileStatus, infoError) in firing order.
    std::vector<EventRecorder::Fired> downloadEvents() const;
    bool fired(qint32 dispid, const QVariantList& args) const;
    std::vector<std::uint8_t> onlyFileBytes() const;
    static std::vector<std::uint8_t> bytesOf(const QString& path);
    std::vector<std::uint8_t> image(int partition) const { return memory_.partitionImage(0, partition); }
    // The frames and packets the instrument received from the first range request on.
    std::vector<std::string> rangeWire() const;

    using ControlOnSimFixture::fired;

    SimMemory memory_;
};

// "dispid(a, b)" per event, for failure messages.
std::string describe(const std::vector<EventRecorder::Fired>& events);
EventRecorder::Fired importStatus(qint32 status, qint32 data);
EventRecorder::Fired infoErrorEvent(qint32 error);
EventRecorder::Fired statusChangeEvent(qint32 code);
EventRecorder::Fired messageEvent(qint32 msg);

}  // namespace zvtest
