#include "tools/zvhost/InfoVerb.h"

#include "platform/d2xx/D2xxLibrary.h"
#include "tools/zvhost/WireLink.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <utility>

namespace zvhost {

namespace {

using platform::d2xx::D2xxLibrary;

constexpr std::size_t kSerialLength = 16;
constexpr std::size_t kVersionLength = 40;
constexpr std::size_t kInfoBlockLength = 48;
constexpr std::size_t kInfoBlockSumWord = 23;
constexpr std::size_t kInfoBlockModelWord = 22;

}  // namespace

int InfoVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() > 1) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    const std::string wanted = arguments.empty() ? std::string() : arguments.front();
    const D2xxLibrary library;
    if (!library.loaded()) {
        err << "zvhost: D2XX library not loaded: " << D2xxLibrary::libraryName() << "\n";
        return 1;
    }
    out << "library: " << D2xxLibrary::libraryName() << "\n";
    const int nodes = listNodes(library, out);
    for (int node = 0; node < nodes; ++node) {
        const auto link = WireLink::open(library, node);
        if (!link)
            continue;
        const std::string serial = instrumentText(link->query(2, 2, kSerialLength));
        if (!serial.empty() && (wanted.empty() || serial == wanted))
            return describe(*link, node, serial, out, err);
    }
    err << "zvhost: no instrument answers" << (wanted.empty() ? "" : " with serial " + wanted) << "\n";
    return 1;
}

int InfoVerb::listNodes(const D2xxLibrary& library, std::ostream& out)
{
    DWORD count = 0;
    if (library.createDeviceInfoList(&count) != platform::d2xx::FT_OK)
        count = 0;
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
    if (count && library.getDeviceInfoList(nodes.data(), &count) != platform::d2xx::FT_OK)
        count = 0;
    nodes.resize(std::min<std::size_t>(count, nodes.size()));
    out << "devices: " << nodes.size() << "\n";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const FT_DEVICE_LIST_INFO_NODE& node = nodes[i];
        const std::string key = "device." + std::to_string(i) + ".";
        out << key << "serial: " << std::string(node.SerialNumber, strnlen(node.SerialNumber, sizeof node.SerialNumber)) << "\n"
            << key << "description: " << std::string(node.Description, strnlen(node.Description, sizeof node.Description)) << "\n"
            << key << "location: 0x" << std::hex << node.LocId << std::dec << "\n"
            << key << "open: " << ((node.Flags & platform::d2xx::kNodeFlagOpened) ? "yes" : "no") << "\n";
    }
    return static_cast<int>(nodes.size());
}

int InfoVerb::describe(const WireLink& link, int node, const std::string& serial, std::ostream& out,
                       std::ostream& err)
{
    const std::string firmware = instrumentText(link.query(2, 0, kVersionLength));
    const std::vector<std::uint8_t> info = link.query(1, 0, kInfoBlockLength);
    if (info.size() != kInfoBlockLength || !validWordSum(info)) {
        err << "zvhost: the instrument on node " << node << " sent no valid InfoBlock\n";
        return 1;
    }
    out << "node: " << node << "\n"
        << "serial: " << serial << "\n"
        << "model: " << word(info, kInfoBlockModelWord) << "\n"
        << "firmware: " << firmware << "\n";
    return 0;
}

// Instrument texts travel with the bytes of every word exchanged; NUL ends them, blanks pad them.
std::string InfoVerb::instrumentText(const std::vector<std::uint8_t>& reply)
{
    std::string text(reply.begin(), reply.end());
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        std::swap(text[i], text[i + 1]);
    text.resize(std::min(text.size(), text.find('\0')));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool InfoVerb::validWordSum(const std::vector<std::uint8_t>& record)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < kInfoBlockSumWord; ++i)
        sum = static_cast<std::uint16_t>(sum + word(record, i));
    return sum == word(record, kInfoBlockSumWord);
}

std::uint16_t InfoVerb::word(const std::vector<std::uint8_t>& record, std::size_t index)
{
    return static_cast<std::uint16_t>(record[2 * index] | record[2 * index + 1] << 8);
}

}  // namespace zvhost
