/*
 * Gives names and types to the fixed offsets of a stored trace header. One buffer holds
 * everything; the short accessors go through u16At and w32At, the texts through readSwapped and
 * writeSwapped, and the rest copy raw bytes or hand out spans. Reading a region from the
 * instrument overwrites the fields it covers in one go, so values the host sets itself, such as
 * the model, must be written afterwards.
 */
#pragma once

#include "iozelvark/protocol/BcdTime.h"
#include "iozelvark/protocol/SectorEntry.h"
#include "iozelvark/protocol/WireRecords.h"
#include "shared/IdentityMarker.h"
#include "shared/NameData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace iozelvark::protocol {

// The 0xC000-byte trace header: zero below 0x4000, then the instrument's 64-sector header
// region. Accessors read and write the fields in their stored encodings; texts come and go
// in reading order.
class HeaderImage {
public:
    // Must equal shared::kTraceHeaderBytes; the source file asserts it at compile time.
    static constexpr std::size_t kSize = 0xC000;
    static constexpr std::size_t kRegionOffset = 0x4000;
    static constexpr std::size_t kRegionSectors = 64;
    // Upper bound for the row passed to sectorEntry and setSectorEntry, which do not check it.
    static constexpr std::size_t kSectorTableRows = 7;
    static constexpr std::size_t kSiteTitleOffset = 0x4800;
    // From here to the site title at 0x4800 there are 1024 bytes; a larger ChannelTable would run
    // into the title.
    static constexpr std::size_t kChannelTableOffset = 0x4400;

    // Starts with every byte zero, so an image not yet filled carries 0 in its number fields.
    HeaderImage();

    void clear();
    // The spans borrow the buffer and must not outlive the image. Copying an image copies all
    // 49152 bytes.
    std::span<std::uint8_t> bytes() { return bytes_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // 32768 bytes long; code that reads from the wire into it must limit the size itself.
    std::span<std::uint8_t> region() { return bytes().subspan(kRegionOffset); }
    std::span<const std::uint8_t> region() const { return bytes().subspan(kRegionOffset); }

    std::span<const std::uint8_t, shared::kIdentityMarkerSize> identity() const;
    // The fixed extent puts the length in the type, so an array of another size does not compile.
    void setIdentity(std::span<const char, shared::kIdentityMarkerSize> identity);
    bool carriesIdentityMarker() const;
    // The identity marker, or the identity text of a default header: a header of a trace file,
    // from the instrument or from this system.
    bool carriesTraceIdentity() const;

    BcdTime startTime() const;
    void setStartTime(const BcdTime& time);

    std::uint16_t channels() const { return u16At(kChannels); }
    // Stored fields are 16 bits wide, so a wider number is cut on the way in: 65536 would be
    // stored as 0.
    void setChannels(std::uint16_t value) { setU16At(kChannels, value); }
    std::uint16_t rate() const { return u16At(kRate); }
    void setRate(std::uint16_t value) { setU16At(kRate, value); }
    std::uint16_t blockSize() const { return u16At(kBlockSize); }
    void setBlockSize(std::uint16_t value) { setU16At(kBlockSize, value); }
    std::uint16_t calibrationFlag() const { return u16At(kCalibrationFlag); }
    void setCalibrationFlag(std::uint16_t value) { setU16At(kCalibrationFlag, value); }
    std::uint16_t model() const { return u16At(kModel); }
    void setModel(std::uint16_t value) { setU16At(kModel, value); }

    // Fields only a default header sets: its format number, the host's version bytes and
    // whether the tester program built it.
    std::uint16_t formatNumber() const { return u16At(kFormatNumber); }
    void setFormatNumber(std::uint16_t value) { setU16At(kFormatNumber, value); }
    // Four raw bytes without any byte-order conversion, while DeviceState::hostVersion has three;
    // whoever fills the field must supply the fourth.
    std::array<std::uint8_t, 4> programVersion() const;
    void setProgramVersion(const std::array<std::uint8_t, 4>& version);
    std::uint16_t testerFlag() const { return u16At(kTesterFlag); }
    void setTesterFlag(std::uint16_t value) { setU16At(kTesterFlag, value); }

    // Returns a copy; a changed entry takes effect only through setSectorEntry.
    SectorEntry sectorEntry(std::size_t row) const;
    void setSectorEntry(std::size_t row, const SectorEntry& entry);
    std::uint32_t polyDataSector() const { return w32At(kPolyDataSector); }
    void setPolyDataSector(std::uint32_t sector) { setW32At(kPolyDataSector, sector); }

    // Up to the first NUL of the 16 stored characters.
    std::string serialNumber() const;
    void setSerialNumber(std::string_view serial);

    std::uint32_t lostSamples() const { return w32At(kLostSamples); }
    void setLostSamples(std::uint32_t value) { setW32At(kLostSamples, value); }

    // The fields a recording's end fills in.
    std::uint32_t sectorsWritten() const { return w32At(kSectorsWritten); }
    void setSectorsWritten(std::uint32_t value) { setW32At(kSectorsWritten, value); }
    std::uint16_t finishedFlag() const { return u16At(kFinishedFlag); }
    void setFinishedFlag(std::uint16_t value) { setU16At(kFinishedFlag, value); }
    std::uint32_t samplesPerChannel() const { return w32At(kSamplesPerChannel); }
    void setSamplesPerChannel(std::uint32_t value) { setW32At(kSamplesPerChannel, value); }
    BcdTime endTime() const;
    void setEndTime(const BcdTime& time);
    std::uint32_t ringCapacity() const { return w32At(kRingCapacity); }
    void setRingCapacity(std::uint32_t value) { setW32At(kRingCapacity, value); }
    std::uint32_t wrapSector() const { return w32At(kWrapSector); }
    void setWrapSector(std::uint32_t value) { setW32At(kWrapSector, value); }

    // A live view: writing through it changes the header. Its extent matches ChannelTable, so a
    // whole table can be copied in without a length check.
    std::span<std::uint8_t, sizeof(ChannelTable)> channelTable();
    std::span<const std::uint8_t, sizeof(ChannelTable)> channelTable() const;

    std::string siteTitle() const;
    void setSiteTitle(std::string_view title);
    // Returns a copy in reading order; changes go back through setNameData.
    shared::NameData nameData() const;
    void setNameData(const shared::NameData& names);

private:
    // Equal to kRegionOffset, so the identity is the first thing a region brings. A check made
    // after a complete read therefore sees the new identity, not an earlier one.
    static constexpr std::size_t kIdentity = 0x4000;
    static constexpr std::size_t kStartTime = 0x4020;
    static constexpr std::size_t kChannels = 0x402C;
    static constexpr std::size_t kRate = 0x402E;
    static constexpr std::size_t kBlockSize = 0x403A;
    static constexpr std::size_t kCalibrationFlag = 0x405A;
    static constexpr std::size_t kFormatNumber = 0x40E2;
    static constexpr std::size_t kProgramVersion = 0x40E4;
    static constexpr std::size_t kTesterFlag = 0x40E8;
    static constexpr std::size_t kSectorTable = 0x4100;
    static constexpr std::size_t kPolyDataSector = 0x4194;
    static constexpr std::size_t kModel = 0x419A;
    static constexpr std::size_t kSerialNumber = 0x41F0;
    // 0x41F0 plus 16 is 0x4200, where kSectorsWritten begins, so a longer text would overwrite
    // that count.
    static constexpr std::size_t kSerialSize = 16;
    // This field and the next two lie without gaps: 0x4200 plus four bytes is 0x4204, plus two is
    // 0x4206.
    static constexpr std::size_t kSectorsWritten = 0x4200;
    static constexpr std::size_t kFinishedFlag = 0x4204;
    // Not a multiple of 4, so the value must not be read through a cast 32-bit pointer.
    static constexpr std::size_t kSamplesPerChannel = 0x4206;
    static constexpr std::size_t kLostSamples = 0x420C;
    // 12 bytes lie between this and kRingCapacity, as between kStartTime and kChannels, so BcdTime
    // must not grow past 12 bytes.
    static constexpr std::size_t kEndTime = 0x4220;
    static constexpr std::size_t kRingCapacity = 0x422C;
    static constexpr std::size_t kWrapSector = 0x4230;
    static constexpr std::size_t kSiteTitleSize = 22;
    // Directly behind the title: 0x4800 plus 22 is 0x4816.
    static constexpr std::size_t kNameData = 0x4816;

    std::uint16_t u16At(std::size_t offset) const;
    void setU16At(std::size_t offset, std::uint16_t value);
    // Use these for every 32-bit field, so that reading and writing keep the same stored order.
    std::uint32_t w32At(std::size_t offset) const;
    void setW32At(std::size_t offset, std::uint32_t value);
    // Word-swapped text fields, read and written in reading order.
    void readSwapped(std::size_t offset, std::span<char> out) const;
    void writeSwapped(std::size_t offset, std::span<const char> text);

    // Must keep kSize bytes: the accessors add offsets to its data pointer without checking.
    std::vector<std::uint8_t> bytes_;
};

}  // namespace iozelvark::protocol
