#pragma once

#include "platform/files/File.h"
#include "shared/ZvkHeader.h"
#include "shared/ZvkModuleBlock.h"

#include <array>
#include <cstdint>
#include <string>

namespace bridge {

class DeviceLists;
class LogWriter;

// The readers of alarm records by sample range and their per-slot buffers. No part of the
// system calls them; they are kept with bounds: the off-line buffer receives at most
// kOffLineWords words and every scan ends at the end of the file.
class AlarmReaders {
public:
    static constexpr int kSlots = 64;
    static constexpr std::size_t kOffLineWords = 65536;

    AlarmReaders(const DeviceLists& lists, LogWriter& log);

    // The name's length plus 1; 0 for NULL or an empty name, which keeps the previous one.
    std::int32_t setFileNameZVK(const char* name);
    // Words of record data, or -36 no name, -35 not an alarm file, -1 not opened.
    std::int32_t openZVKFileZV(int slot);
    // Records with first word in [from, to) copied to the slot's off-line buffer.
    std::int32_t getAlarmFileZV(std::int32_t slot, std::int32_t from, std::int32_t to);
    std::int32_t updateRangeInfoAlarmZV(const char* serial, std::int32_t from, std::int32_t to);
    void setRangeViewAlarm(void* record);
    void setBufferAlarms(std::int32_t slot, void* buffer);
    void setBufferAlarmsPrec(std::int32_t slot, void* buffer);
    void setBufferAlarmsOffLine(std::int32_t slot, void* buffer);
    std::int32_t unlockPlot(std::int32_t slot) const;
    void* setInfoAlm(void* record);

    void closeAlarmReader(int slot);
    // initDLL: the readers close, the names stay.
    void closeAllReaders();
    // destroyDLL: the buffer tables are emptied.
    void clearBuffers();

    const std::string& fileName(int slot) const;

private:
    static bool valid(std::int32_t slot);
    void setRange(std::int32_t from, std::int32_t to, std::int32_t third) const;
    void closeReaderLogged(int slot);
    void scanRange(const platform::File& file, const shared::ZVKHeader& header, const shared::ZvkModuleBlock& block,
                   std::int32_t from, std::int32_t to) const;

    const DeviceLists& lists_;
    LogWriter& log_;
    std::array<std::string, kSlots> names_;
    std::array<platform::File, kSlots> readers_;
    std::array<void*, kSlots> current_{};
    std::array<void*, kSlots> previous_{};
    std::array<void*, kSlots> offLine_{};
    void* rangeRecord_ = nullptr;
    void* infoRecord_ = nullptr;
};

}  // namespace bridge
