#pragma once

#include "iozelvark/IOZelvark.h"

#include <QFile>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zvtest {

using MinuteRecords = std::vector<std::vector<std::uint32_t>>;

inline std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> fileBytes(const QString& path)
{
    return fileBytes(QFile::encodeName(path).toStdString());
}

template <typename T>
T recordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The minute records of three alarm channels (four words) from the events area on.
inline MinuteRecords minuteRecordsOf(const std::vector<std::uint8_t>& bytes, std::size_t eventsOffset)
{
    MinuteRecords records;
    for (std::size_t at = eventsOffset; at + 16 <= bytes.size(); at += 16)
        records.push_back({recordAt<std::uint32_t>(bytes, at), recordAt<std::uint32_t>(bytes, at + 4),
                           recordAt<std::uint32_t>(bytes, at + 8), recordAt<std::uint32_t>(bytes, at + 12)});
    return records;
}

// Names the recording's alarm file on the link thread, as its creation does: "Alarms" and the
// code under the site's folder.
inline QString formAlarmFilePath(iozelvark::IOZelvark& control)
{
    iozelvark::EngineState& state = control.state();
    const shared::NameData& names = state.instrument.nameData;
    control.runSynchronous([&] {
        state.fileNames.buildFilePath(iozelvark::FileNames::kAlarmFile, iozelvark::FileNames::field(names.site), "Alarms",
                                      iozelvark::FileNames::field(names.code));
        return iozelvark::IOZelvark::JobOutcome{};
    });
    return state.fileNames.alarmFilePath();
}

}  // namespace zvtest
