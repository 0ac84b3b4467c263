/*
 * Turns "key = value" text into a SimConfig and gathers errors by line number instead of stopping
 * at the first. Global keys apply at once, while node entries wait until the node count is final;
 * each node is then built from its defaults and its own entries. A rejected entry changes nothing,
 * so the default or an earlier valid value stays. The error list belongs to the latest parse or
 * file read alone.
 */
#include "standin/SimConfigParser.h"

#include "standin/SimClock.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

namespace standin {

namespace {

// The member pointer lets one loop in applyNodeField set each of these fields; maxLength counts
// bytes, and a text of exactly that length is accepted.
struct TextField {
    std::string_view name;
    std::string NodeConfig::*member;
    std::size_t maxLength;
};

struct NumberField {
    std::string_view name;
    std::uint32_t NodeConfig::*member;
};

constexpr TextField kTextFields[] = {
    {"serial", &NodeConfig::serial, NodeConfig::kSerialWidth},
    {"firmware", &NodeConfig::firmware, NodeConfig::kFirmwareWidth},
    {"site", &NodeConfig::site, NodeConfig::kNameWidth},
    {"alias", &NodeConfig::alias, NodeConfig::kNameWidth},
    {"group", &NodeConfig::group, NodeConfig::kNameWidth},
    {"code", &NodeConfig::code, NodeConfig::kNameWidth},
    {"usb.serial", &NodeConfig::usbSerial, NodeConfig::kUsbSerialMax},
    {"usb.description", &NodeConfig::usbDescription, NodeConfig::kUsbDescriptionMax},
};

constexpr NumberField kNumberFields[] = {
    {"usb.location", &NodeConfig::location},
    {"usb.type", &NodeConfig::type},
    {"usb.id", &NodeConfig::id},
    {"memory", &NodeConfig::memorySectors},
};

constexpr std::string_view kInfoWordPrefix = "info.";
constexpr std::string_view kStatusWordPrefix = "status.";
// Words 0 to 22 can be set; word 23 is the record's sum, computed on sending.
constexpr std::uint32_t kRecordWords = 23;

constexpr std::string_view kNodePrefix = "node.";

// Dropping \r as well lets files with CRLF line ends parse like those with plain newlines.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole text must be a number that fits 32 bits: "31" and "0x1F" both give 31, while "", "0x",
// "-1", "12a" and "4294967296" give nothing.
std::optional<std::uint32_t> parseNumber(std::string_view text)
{
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// from_chars also reads "inf" and "nan", so the caller has to check the range.
std::optional<double> parseDouble(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without the cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace

SimConfig SimConfigParser::parse(std::string_view text)
{
    errors_.clear();
    SimConfig config;
    int nodeCount = SimConfig::kDefaultNodes;
    std::vector<Entry> nodeEntries;
    for (Entry& entry : entries(text)) {
        if (entry.key.starts_with(kNodePrefix))
            nodeEntries.push_back(std::move(entry));
        else
            applyGlobal(entry, nodeCount, config);
    }

    // Node entries are sorted out only now because a "nodes" line may stand below them; the last
    // valid one decides the count.
    std::vector<std::vector<Entry>> perNode(static_cast<std::size_t>(nodeCount));
    for (Entry& entry : nodeEntries) {
        // Only the first dot after the index splits, so "node.3.usb.id" goes to node 3 with the
        // key "usb.id".
        const std::string_view rest = std::string_view(entry.key).substr(kNodePrefix.size());
        const auto dot = rest.find('.');
        const auto index = parseNumber(rest.substr(0, dot));
        if (dot == std::string_view::npos || !index) {
            fail(entry.line, "expected node.<index>.<field>: " + entry.key);
        } else if (*index >= perNode.size()) {
            fail(entry.line, "no node " + std::to_string(*index) + " on a bus of "
                     + std::to_string(nodeCount));
        } else {
            // The new string is built before the assignment, which matters because rest points
            // into the key being replaced.
            entry.key = std::string(rest.substr(dot + 1));
            perNode[*index].push_back(std::move(entry));
        }
    }
    // Nodes without entries are built too, from their defaults alone.
    for (int i = 0; i < nodeCount; ++i)
        config.nodes.push_back(buildNode(i, perNode[static_cast<std::size_t>(i)]));

    // Errors were added pass by pass and node by node; sorting puts the first malformed line at
    // the front.
    std::stable_sort(errors_.begin(), errors_.end(),
                     [](const Error& a, const Error& b) { return a.line < b.line; });
    return config;
}

SimConfig SimConfigParser::fromFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        errors_ = {Error{0, "cannot read " + path}};
        return SimConfig::defaults();
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

const std::vector<SimConfigParser::Error>& SimConfigParser::errors() const
{
    return errors_;
}

// Blank and comment lines are skipped but still counted, so the numbers match the text. A '#'
// starts a comment only at the front of a line, and only the first '=' splits: "site = a=b # c"
// keeps "a=b # c" as its value. An empty value is allowed here; each field decides whether it
// accepts one.
std::vector<SimConfigParser::Entry> SimConfigParser::entries(std::string_view text)
{
    std::vector<Entry> entries;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        const auto equals = line.find('=');
        const std::string_view key = trimmed(line.substr(0, equals));
        if (equals == std::string_view::npos || key.empty()) {
            fail(lineNumber, "expected key = value");
            continue;
        }
        entries.push_back(Entry{lineNumber, std::string(key), std::string(trimmed(line.substr(equals + 1)))});
    }
    return entries;
}

void SimConfigParser::applyGlobal(const Entry& entry, int& nodeCount, SimConfig& config)
{
    if (entry.key == "nodes") {
        const auto count = parseNumber(entry.value);
        // The bound is checked on the unsigned value before the cast to int; 0 is valid and gives
        // an empty bus.
        if (count && *count <= SimConfig::kMaxNodes)
            nodeCount = static_cast<int>(*count);
        else
            fail(entry.line, "nodes must be 0.." + std::to_string(SimConfig::kMaxNodes));
    } else if (entry.key == "time_scale") {
        const auto scale = parseDouble(entry.value);
        if (scale && SimClock::validScale(*scale))
            config.timeScale = *scale;
        else
            fail(entry.line, "time_scale must be a number from 0.001 to 1e9");
    } else {
        fail(entry.line, "unknown key " + entry.key);
    }
}

// Works in three passes so that the order of lines within a node doesn't matter: the model first,
// because the defaults depend on it, then "foreign", then the plain fields, which therefore
// override whatever the first two set. Among repeated plain fields the last valid one wins.
NodeConfig SimConfigParser::buildNode(int index, const std::vector<Entry>& entries)
{
    int model = NodeConfig::defaultModel(index);
    for (const Entry& entry : entries) {
        if (entry.key != "model")
            continue;
        const auto value = parseNumber(entry.value);
        if (value && NodeConfig::validModel(static_cast<int>(*value)))
            model = static_cast<int>(*value);
        else
            fail(entry.line, "model must be 192, 194 or 200");
    }
    NodeConfig node = NodeConfig::defaults(index, model);
    for (const Entry& entry : entries) {
        if (entry.key == "foreign" && switchedOn(entry))
            node.makeForeign(index);
    }
    for (const Entry& entry : entries) {
        if (entry.key == "held_elsewhere")
            node.heldElsewhere = switchedOn(entry);
        else if (entry.key != "model" && entry.key != "foreign")
            applyNodeField(entry, entry.key, node);
    }
    return node;
}

// Tries the text table, the number table and then the record word prefixes. A name found in a
// table returns even when its value is rejected, so one entry never reports a second, "unknown"
// error.
void SimConfigParser::applyNodeField(const Entry& entry, std::string_view field, NodeConfig& node)
{
    for (const TextField& text : kTextFields) {
        if (text.name != field)
            continue;
        if (entry.value.size() > text.maxLength)
            fail(entry.line, std::string(field) + " is longer than " + std::to_string(text.maxLength));
        else if (hasControlCharacter(entry.value))
            fail(entry.line, std::string(field) + " holds a control character");
        else
            node.*text.member = entry.value;
        return;
    }
    for (const NumberField& number : kNumberFields) {
        if (number.name != field)
            continue;
        if (const auto value = parseNumber(entry.value))
            node.*number.member = *value;
        else
            fail(entry.line, std::string(field) + " must be a 32-bit number");
        return;
    }
    if (field.starts_with(kInfoWordPrefix) || field.starts_with(kStatusWordPrefix)) {
        applyRecordWord(entry, field, node);
        return;
    }
    fail(entry.line, "unknown node field " + std::string(field));
}

// Stores an override for one record word: "info.22 = 200" puts 200 at index 22 of infoWords.
// parseNumber reads the index too, so "status.0x0F" means word 15. Index and value are both
// checked before either is narrowed by a cast.
void SimConfigParser::applyRecordWord(const Entry& entry, std::string_view field, NodeConfig& node)
{
    const bool info = field.starts_with(kInfoWordPrefix);
    const auto word = parseNumber(field.substr(info ? kInfoWordPrefix.size() : kStatusWordPrefix.size()));
    const auto value = parseNumber(entry.value);
    if (!word || *word >= kRecordWords || !value || *value > 0xFFFF) {
        fail(entry.line, "record words are info.0 ... info.22 and status.0 ... status.22, values 0-65535");
        return;
    }
    (info ? node.infoWords : node.statusWords)[static_cast<int>(*word)] = static_cast<std::uint16_t>(*value);
}

// Anything but "1" counts as off; values other than "0" are reported as well.
bool SimConfigParser::switchedOn(const Entry& entry)
{
    if (entry.value == "1")
        return true;
    if (entry.value != "0")
        fail(entry.line, entry.key + " must be 0 or 1");
    return false;
}

void SimConfigParser::fail(int line, std::string message)
{
    errors_.push_back(Error{line, std::move(message)});
}

}  // namespace standin
