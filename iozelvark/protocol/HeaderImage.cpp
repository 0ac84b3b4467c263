/*
 * Keeps the trace header as one byte buffer and converts each field at the moment it is read or
 * written, so the buffer itself is at all times the stored form. Structures are copied with
 * memcpy, numbers go through the byte-order helpers and texts through a pair swap. Offsets count
 * from the start of the image, not of the region. Setters change their own field only, so keeping
 * related fields consistent is up to the caller.
 */
#include "iozelvark/protocol/HeaderImage.h"

#include "iozelvark/protocol/ByteOrder.h"
#include "shared/TraceIdentity.h"

#include <algorithm>
#include <cstring>

namespace iozelvark::protocol {

// 0x4000 plus 64 sectors must reach 0xC000, which holds for 512-byte sectors. The region reader
// relies on this when it allows 64 sectors.
static_assert(HeaderImage::kRegionOffset + HeaderImage::kRegionSectors * kSectorSize == HeaderImage::kSize);
static_assert(HeaderImage::kSize == shared::kTraceHeaderBytes);

HeaderImage::HeaderImage() : bytes_(kSize, 0) {}

void HeaderImage::clear()
{
    // Filling keeps the buffer's size and address, so spans handed out earlier stay valid.
    std::fill(bytes_.begin(), bytes_.end(), 0);
}

std::span<const std::uint8_t, shared::kIdentityMarkerSize> HeaderImage::identity() const
{
    return bytes().subspan(kIdentity).first<shared::kIdentityMarkerSize>();
}

void HeaderImage::setIdentity(std::span<const char, shared::kIdentityMarkerSize> identity)
{
    std::memcpy(bytes_.data() + kIdentity, identity.data(), identity.size());
}

bool HeaderImage::carriesIdentityMarker() const
{
    // Only the exact marker counts here; carriesTraceIdentity accepts more identities and is no
    // substitute where a default header must be told apart.
    return std::memcmp(bytes_.data() + kIdentity, shared::kIdentityMarker.data(), shared::kIdentityMarkerSize) == 0;
}

bool HeaderImage::carriesTraceIdentity() const
{
    return shared::isTraceIdentity(identity());
}

BcdTime HeaderImage::startTime() const
{
    BcdTime time{};
    // Copied rather than cast, because a byte buffer promises no alignment or object of this type.
    std::memcpy(&time, bytes_.data() + kStartTime, sizeof time);
    return time;
}

void HeaderImage::setStartTime(const BcdTime& time)
{
    std::memcpy(bytes_.data() + kStartTime, &time, sizeof time);
}

BcdTime HeaderImage::endTime() const
{
    BcdTime time{};
    std::memcpy(&time, bytes_.data() + kEndTime, sizeof time);
    return time;
}

void HeaderImage::setEndTime(const BcdTime& time)
{
    std::memcpy(bytes_.data() + kEndTime, &time, sizeof time);
}

std::array<std::uint8_t, 4> HeaderImage::programVersion() const
{
    std::array<std::uint8_t, 4> version{};
    std::memcpy(version.data(), bytes_.data() + kProgramVersion, version.size());
    return version;
}

void HeaderImage::setProgramVersion(const std::array<std::uint8_t, 4>& version)
{
    std::memcpy(bytes_.data() + kProgramVersion, version.data(), version.size());
}

SectorEntry HeaderImage::sectorEntry(std::size_t row) const
{
    SectorEntry entry{};
    // The row is not checked and must be below kSectorTableRows, or the copy takes in bytes of
    // other fields.
    std::memcpy(&entry, bytes_.data() + kSectorTable + row * sizeof(SectorEntry), sizeof entry);
    return entry;
}

void HeaderImage::setSectorEntry(std::size_t row, const SectorEntry& entry)
{
    std::memcpy(bytes_.data() + kSectorTable + row * sizeof(SectorEntry), &entry, sizeof entry);
}

std::string HeaderImage::serialNumber() const
{
    std::array<char, kSerialSize> text{};
    readSwapped(kSerialNumber, text);
    // A serial that fills all 16 characters has no NUL, so the length must be bounded by the
    // array.
    return std::string(text.data(), strnlen(text.data(), text.size()));
}

void HeaderImage::setSerialNumber(std::string_view serial)
{
    // The zeroed array clears the rest of a longer, earlier serial: 5 characters are stored with
    // 11 NULs after them. Beyond 16 characters the text is cut.
    std::array<char, kSerialSize> text{};
    std::copy_n(serial.begin(), std::min(serial.size(), text.size()), text.begin());
    writeSwapped(kSerialNumber, text);
}

std::span<std::uint8_t, sizeof(ChannelTable)> HeaderImage::channelTable()
{
    return bytes().subspan(kChannelTableOffset).first<sizeof(ChannelTable)>();
}

std::span<const std::uint8_t, sizeof(ChannelTable)> HeaderImage::channelTable() const
{
    return bytes().subspan(kChannelTableOffset).first<sizeof(ChannelTable)>();
}

std::string HeaderImage::siteTitle() const
{
    std::array<char, kSiteTitleSize> text{};
    readSwapped(kSiteTitleOffset, text);
    // Unlike the serial number, the title keeps its full 22 characters, padding included.
    return std::string(text.begin(), text.end());
}

void HeaderImage::setSiteTitle(std::string_view title)
{
    writeSwapped(kSiteTitleOffset, shared::NameData::makeText(title));
}

shared::NameData HeaderImage::nameData() const
{
    shared::NameData names{};
    // The whole structure is handled as one run of characters, which needs its texts to lie back
    // to back without padding.
    readSwapped(kNameData, std::span(reinterpret_cast<char*>(&names), sizeof names));
    return names;
}

void HeaderImage::setNameData(const shared::NameData& names)
{
    writeSwapped(kNameData, std::span(reinterpret_cast<const char*>(&names), sizeof names));
}

std::uint16_t HeaderImage::u16At(std::size_t offset) const
{
    return readU16Le(bytes_.data() + offset);
}

void HeaderImage::setU16At(std::size_t offset, std::uint16_t value)
{
    writeU16Le(bytes_.data() + offset, value);
}

std::uint32_t HeaderImage::w32At(std::size_t offset) const
{
    return readW32(bytes_.data() + offset);
}

void HeaderImage::setW32At(std::size_t offset, std::uint32_t value)
{
    writeW32(bytes_.data() + offset, value);
}

void HeaderImage::readSwapped(std::size_t offset, std::span<char> out) const
{
    // Copied before swapping, so the stored bytes keep their order.
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    swapTextPairs(out);
}

void HeaderImage::writeSwapped(std::size_t offset, std::span<const char> text)
{
    // Swapped inside the image, so the caller's text is untouched. The same swap serves both
    // directions because doing it twice restores the order.
    std::memcpy(bytes_.data() + offset, text.data(), text.size());
    swapTextPairs(std::span(bytes_).subspan(offset, text.size()));
}

}  // namespace iozelvark::protocol
