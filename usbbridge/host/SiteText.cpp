/*
 * Holds the site text in a fixed, zero-filled buffer.
 */
#include "usbbridge/host/SiteText.h"

#include <cstring>

namespace bridge {

namespace {

constexpr char kDefaultSite[] = "Site Default";

}  // namespace

std::int32_t SiteText::set(const char* text)
{
    // Clears first, so a shorter text leaves no remains and ends in a zero.
    clear();
    const char* source = text ? text : kDefaultSite;
    const std::size_t length = ::strnlen(source, kSize);
    std::memcpy(bytes_.data(), source, length);
    // 223 characters return 223; 224 or more return 0 and leave no terminator.
    return length < kSize ? static_cast<std::int32_t>(length) : 0;
}

void SiteText::copyTo(char* out) const
{
    if (out)
        std::memcpy(out, bytes_.data(), bytes_.size());
}

void SiteText::clear()
{
    bytes_.fill(0);
}

}  // namespace bridge
