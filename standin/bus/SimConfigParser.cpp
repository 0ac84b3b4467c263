/*
 * Turns lines of key = value into a SimConfig, noting an error for a bad line and reading on, so
 * that one pass reports all of them. Bus-wide keys are applied as they are met, while node lines
 * are held back until the number of nodes is known. Each node is then built in layers: its model's
 * defaults, the foreign switch, the single fields, and last a check that its partitions fit its
 * memory. A refused value leaves in place what was there before, be it a default or an earlier
 * line's value.
 */
#include "standin/bus/SimConfigParser.h"

#include "standin/bus/SimClock.h"
#include "shared/LineText.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>

namespace standin {

namespace {

// One row per plain text key; the member pointer lets applyNodeField store the value without a
// branch for each key. maxLength counts bytes and is itself allowed.
struct TextField {
    std::string_view name;
    std::string NodeConfig::*member;
    std::size_t maxLength;
};

// Like TextField, for keys whose value may be any 32-bit number, so no range is kept.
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
    {"radio_ready", &NodeConfig::radioReadyPolls},
};

constexpr std::string_view kInfoWordPrefix = "info.";
constexpr std::string_view kStatusWordPrefix = "status.";
// An exclusive limit: the words run from 0 to 22.
constexpr std::uint32_t kRecordWords = 23;

constexpr std::string_view kNodePrefix = "node.";

// The alarm keys of a node: whitespace-separated whole numbers, each within its bounds.
struct Bounds {
    // Both ends are allowed. 64 bits hold the negative amplitudes as well as 0xFFFFFFFF.
    std::int64_t low;
    std::int64_t high;
};

// The number of entries here and in the arrays below also fixes how many numbers a line must give,
// and the code that reads the list picks values by the same positions.
constexpr Bounds kThresholdBounds[] = {
    {1, ParameterStore::kMostModules}, {1, ParameterStore::kSlots}, {0, 0x7FFF}, {0, 0xFF}, {0, 1}, {0, 1}};
constexpr Bounds kAlarmMaskBounds[] = {{1, ParameterStore::kMostModules}, {0, 0xFFFF}};
constexpr Bounds kQuietBounds[] = {{0, 0xFFFFFFFF}};
constexpr Bounds kSpikeBounds[] = {{0, 31}, {0, 0xFFFFFFFF}, {1, 0xFFFFFFFF}, {-32768, 32767}};
constexpr Bounds kPartitionBounds[] = {{0, 0xFFFFFFFF}, {0, 0xFFFFFFFF}, {1, 0xFFFFFFFF}, {0, 0xFFFFFFFF}};

// A sine: on one of the 32 channels a frame can hold, below the highest rate's Nyquist
// frequency, within the samples' range around the zero.
constexpr std::uint32_t kLastChannel = 31;
constexpr double kHighestSineHz = 512.0;
constexpr std::uint32_t kLargestAmplitude = 32767;

constexpr std::string_view kPartitionPrefix = "partition.";
constexpr std::uint32_t kLastPartition = 255;
// Sectors of a partition's space before its first data sector S.
constexpr std::uint64_t kLeadingSectors = 32;
// A link slower than this would make a block outlast any read time-out.
constexpr double kSlowestLinkRate = 100.0;

// Gives a view into the caller's text, which must outlive it. Stripping the carriage return lets
// files with Windows line ends parse like others.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Accepts the text only when the number uses all of it: "0x1F" gives 31, while "12k", "+5", "-1",
// a bare "0x" and 4294967296, one past the range, give nothing.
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

// from_chars also reads "inf" and "nan", so a caller must test the range in a form that NaN fails.
std::optional<double> parseDouble(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Without a minus sign the rules are parseNumber's, hex included. After one, digits are decimal,
// so "-16" is read and "-0x10" refused.
std::optional<std::int64_t> parseSigned(std::string_view text)
{
    if (!text.starts_with('-')) {
        const auto value = parseNumber(text);
        return value ? std::optional<std::int64_t>(*value) : std::nullopt;
    }
    text.remove_prefix(1);
    std::uint32_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    // Widened before negating, since the magnitude may be as large as 4294967295.
    return -std::int64_t{magnitude};
}

// Exactly as many numbers as there are bounds, each within its own.
std::optional<std::vector<std::int64_t>> parseList(std::string_view text, std::span<const Bounds> bounds)
{
    std::vector<std::int64_t> values;
    while (!text.empty()) {
        const auto end = text.find_first_of(" \t");
        const auto value = parseSigned(text.substr(0, end));
        // The count is tested before bounds is indexed, so one number too many is refused instead
        // of reading past the end.
        if (!value || values.size() == bounds.size())
            return std::nullopt;
        const Bounds& allowed = bounds[values.size()];
        if (*value < allowed.low || *value > allowed.high)
            return std::nullopt;
        values.push_back(*value);
        // Trimming drops the whole gap, so several blanks between numbers do not make an empty
        // one. The first number needs no such step because entries has trimmed the value.
        text = end == std::string_view::npos ? std::string_view{} : trimmed(text.substr(end));
    }
    return values.size() == bounds.size() ? std::optional(values) : std::nullopt;
}

}  // namespace

// Starts with a clean error list, so errors tells of the latest parse alone. Empty text is valid
// and gives the default three nodes.
SimConfig SimConfigParser::parse(std::string_view text)
{
    errors_.clear();
    SimConfig config;
    int nodeCount = SimConfig::kDefaultNodes;
    std::vector<Entry> nodeEntries;
    // A node line may stand above the nodes line that makes room for it, so its index cannot be
    // judged in this loop.
    for (Entry& entry : entries(text)) {
        if (entry.key.starts_with(kNodePrefix))
            nodeEntries.push_back(std::move(entry));
        else
            applyGlobal(entry, nodeCount, config);
    }

    // nodeCount is from 0 to 128 here. With 0 the table is empty and a well-formed node line is
    // refused for its index.
    std::vector<std::vector<Entry>> perNode(static_cast<std::size_t>(nodeCount));
    for (Entry& entry : nodeEntries) {
        const std::string_view rest = std::string_view(entry.key).substr(kNodePrefix.size());
        // Just the first dot splits, as field names have dots of their own: "node.2.usb.serial"
        // gives index 2 and field "usb.serial".
        const auto dot = rest.find('.');
        const auto index = parseNumber(rest.substr(0, dot));
        if (dot == std::string_view::npos || !index) {
            fail(entry.line, "expected node.<index>.<field>: " + entry.key);
        } else if (*index >= perNode.size()) {
            fail(entry.line, "no node " + std::to_string(*index) + " on a bus of "
                     + std::to_string(nodeCount));
        } else {
            // rest looks into entry.key, so the new string is built in full before the key is
            // overwritten; assigning the view directly would read from the string being changed.
            entry.key = std::string(rest.substr(dot + 1));
            perNode[*index].push_back(std::move(entry));
        }
    }
    for (int i = 0; i < nodeCount; ++i) {
        config.nodes.push_back(buildNode(i, perNode[static_cast<std::size_t>(i)]));
        // The signal shape is set for the whole bus, so it replaces the one from the node's
        // defaults.
        config.nodes.back().signal = config.signal;
    }

    // Errors were noted pass by pass, bus-wide keys before node fields, and are put back into the
    // order of the text.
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

// Splits the text into trimmed keys and values without judging them. A key with nothing after the
// equals sign is kept with an empty value, which clears a text field and is refused for a number.
std::vector<SimConfigParser::Entry> SimConfigParser::entries(std::string_view text)
{
    std::vector<Entry> entries;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines count too, so that reported numbers match the text.
        ++lineNumber;
        // A # starts a comment just at the front of a line; further on it is part of the value.
        if (line.empty() || line.front() == '#')
            continue;
        // The first equals sign splits, so a value may contain others.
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

// Repeated keys are not an error: the last valid one wins.
void SimConfigParser::applyGlobal(const Entry& entry, int& nodeCount, SimConfig& config)
{
    if (entry.key == "nodes") {
        const auto count = parseNumber(entry.value);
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
    } else if (entry.key == "signal") {
        applySignal(entry, config);
    } else if (entry.key == "link_rate") {
        const auto rate = parseDouble(entry.value);
        // 0 is let through apart from the range because it stands for an unpaced link.
        if (rate && (*rate == 0.0 || (*rate >= kSlowestLinkRate && *rate <= 1e12)))
            config.linkRate = *rate;
        else
            fail(entry.line, "link_rate must be 0 or bytes per second from 100 to 1e12");
    } else {
        fail(entry.line, "unknown key " + entry.key);
    }
}

void SimConfigParser::applySignal(const Entry& entry, SimConfig& config)
{
    if (entry.value == "waves")
        config.signal = SampleSignal::Shape::Waves;
    else if (entry.value == "ramp")
        config.signal = SampleSignal::Shape::Ramp;
    else
        fail(entry.line, "signal must be waves or ramp");
}

// Goes over the same entries several times so that the result does not depend on whether, say,
// model stands above or below the fields it affects.
NodeConfig SimConfigParser::buildNode(int index, const std::vector<Entry>& entries)
{
    int model = NodeConfig::defaultModel(index);
    // The model comes first because the defaults are built from it; found later, it would wipe out
    // fields already set.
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
    // Done before the single fields, so that a field given in the text is written over whatever
    // makeForeign sets, even if its line stands higher up.
    for (const Entry& entry : entries) {
        if (entry.key == "foreign" && switchedOn(entry))
            node.makeForeign(index);
    }
    for (const Entry& entry : entries) {
        if (entry.key == "held_elsewhere")
            node.heldElsewhere = switchedOn(entry);
        else if (entry.key == "acquiring")
            node.acquiring = switchedOn(entry);
        else if (entry.key != "model" && entry.key != "foreign")
            applyNodeField(entry, entry.key, node);
    }
    checkPartitionsFit(entries, node);
    return node;
}

// Looks for an exact name in the two tables, then for a prefix, then among the alarm keys. A key
// that is recognised ends the search even when its value is refused, so a bad value is not
// reported again as an unknown field.
void SimConfigParser::applyNodeField(const Entry& entry, std::string_view field, NodeConfig& node)
{
    for (const TextField& text : kTextFields) {
        if (text.name != field)
            continue;
        if (entry.value.size() > text.maxLength)
            fail(entry.line, std::string(field) + " is longer than " + std::to_string(text.maxLength));
        else if (std::any_of(entry.value.begin(), entry.value.end(), shared::isControlCharacter))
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
    if (field.starts_with(kPartitionPrefix)) {
        applyPartition(entry, field, node);
        return;
    }
    if (applyAlarmField(entry, field, node))
        return;
    fail(entry.line, "unknown node field " + std::string(field));
}

void SimConfigParser::applyPartition(const Entry& entry, std::string_view field, NodeConfig& node)
{
    const auto partition = parseNumber(field.substr(kPartitionPrefix.size()));
    const auto v = parseList(entry.value, kPartitionBounds);
    // The list is tested before its elements are read, since at on an empty optional would be
    // undefined. WRAP must stay below LENGTH: with a length of 2048 the highest wrap is 2047.
    if (!partition || *partition == 0 || *partition > kLastPartition || !v || v->at(3) >= v->at(2)) {
        fail(entry.line, "partition.P (1-255) is BASE WRITTEN LENGTH WRAP in sectors, LENGTH 1 and up, WRAP below it");
        return;
    }
    // A second line for the same partition replaces the first.
    node.partitions[static_cast<int>(*partition)] = {static_cast<std::uint32_t>(v->at(0)), static_cast<std::uint32_t>(v->at(1)),
                                                     static_cast<std::uint32_t>(v->at(2)), static_cast<std::uint32_t>(v->at(3))};
}

// Once the node's memory is known, whatever line set it.
void SimConfigParser::checkPartitionsFit(const std::vector<Entry>& entries, NodeConfig& node)
{
    for (const Entry& entry : entries) {
        if (!entry.key.starts_with(kPartitionPrefix))
            continue;
        const auto partition = parseNumber(std::string_view(entry.key).substr(kPartitionPrefix.size()));
        // A partition whose line was refused is not in the map, so it gets no second error here.
        const auto found = partition ? node.partitions.find(static_cast<int>(*partition)) : node.partitions.end();
        if (found == node.partitions.end())
            continue;
        // The 64-bit constant makes the sum 64-bit, where 32 bits could wrap and pass. In the
        // default 4194304 sectors, base 4000000 with length 194272 needs exactly 4194304 and fits;
        // one sector more does not.
        const std::uint64_t extent = kLeadingSectors + found->second.base + found->second.length;
        if (extent > node.memorySectors) {
            fail(entry.line, "partition " + std::to_string(*partition) + " needs " + std::to_string(extent)
                                 + " sectors, more than the memory's " + std::to_string(node.memorySectors));
            // Dropping the entry puts the partition back to the model's default, and a repeated
            // line for it then finds nothing to report.
            node.partitions.erase(found);
        }
    }
}

// Serves both records, which differ in prefix and target map: "info.21 = 0x00FF" stores 255 under
// 21 in infoWords.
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

// Thresholds and masks in effect per module, and the sampled signal; false for another field.
bool SimConfigParser::applyAlarmField(const Entry& entry, std::string_view field, NodeConfig& node)
{
    // Notes the failure itself and returns nothing, so each branch below just skips its store. The
    // field still counts as handled.
    const auto numbers = [this, &entry](std::span<const Bounds> bounds, const char* rule) {
        auto values = parseList(entry.value, bounds);
        if (!values)
            fail(entry.line, rule);
        return values;
    };
    if (field == "threshold") {
        if (const auto v = numbers(kThresholdBounds, "threshold is MODULE SLOT LEVEL COUNT MODE ACTIVE: "
                                                     "1-64 1-6 0-32767 0-255 0-1 0-1")) {
            // The slot takes its values in another order than the line: "2 3 500 4 1 1" is module
            // 2, slot 3 and the values 4, 1, 500, true. The bounds have already made sure that the
            // narrowing casts lose nothing.
            const ParameterStore::Slot values{static_cast<std::uint8_t>(v->at(3)), static_cast<std::uint8_t>(v->at(4)),
                                              static_cast<std::uint16_t>(v->at(2)), v->at(5) != 0};
            // Threshold lines add up, in the order of the text, whereas an alarm mask replaces an
            // earlier one for its module.
            node.thresholds.push_back({static_cast<int>(v->at(0)), static_cast<int>(v->at(1)), values});
        }
    } else if (field == "alarm_mask") {
        if (const auto v = numbers(kAlarmMaskBounds, "alarm_mask is MODULE MASK: 1-64 0-65535"))
            node.alarmMasks[static_cast<int>(v->at(0))] = static_cast<std::uint16_t>(v->at(1));
    } else if (field == "quiet") {
        if (const auto v = numbers(kQuietBounds, "quiet is a 32-bit mask of channels"))
            node.quietChannels = static_cast<std::uint32_t>(v->at(0));
    } else if (field == "sine") {
        applySine(entry, node);
    } else if (field == "spike") {
        if (const auto v = numbers(kSpikeBounds, "spike is CHANNEL FIRST_FRAME FRAMES AMPLITUDE: "
                                                 "0-31, 32-bit, 1 and up, -32768-32767")) {
            // Here too the order changes: the first frame and the number of frames go before the
            // channel, which the line gives first.
            node.spikes.push_back({static_cast<std::uint32_t>(v->at(1)), static_cast<std::uint32_t>(v->at(2)),
                                   static_cast<int>(v->at(0)), static_cast<int>(v->at(3))});
        }
    } else {
        // Lets applyNodeField report the field as unknown.
        return false;
    }
    return true;
}

// CHANNEL FREQUENCY AMPLITUDE; the frequency in Hz may have a fraction.
void SimConfigParser::applySine(const Entry& entry, NodeConfig& node)
{
    // Split by hand because parseList reads whole numbers and would refuse a frequency such as
    // 12.5.
    std::vector<std::string_view> words;
    for (std::string_view rest = entry.value; !rest.empty();) {
        const auto end = rest.find_first_of(" \t");
        words.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : trimmed(rest.substr(end));
    }
    // With a wrong number of words all three stay empty, which also keeps words from being indexed
    // past its end, and the one test below reports it.
    const auto channel = words.size() == 3 ? parseNumber(words[0]) : std::nullopt;
    const auto frequency = words.size() == 3 ? parseDouble(words[1]) : std::nullopt;
    const auto amplitude = words.size() == 3 ? parseNumber(words[2]) : std::nullopt;
    // The frequency range is written as a negated test so that NaN, which fails every ordered
    // comparison, is refused.
    if (!channel || *channel > kLastChannel || !frequency || !(*frequency > 0.0 && *frequency <= kHighestSineHz)
        || !amplitude || *amplitude > kLargestAmplitude) {
        fail(entry.line, "sine is CHANNEL FREQUENCY AMPLITUDE: 0-31, above 0 up to 512 Hz, 0-32767");
        return;
    }
    // One sine per channel: a later line for the same channel replaces it.
    node.sines[static_cast<int>(*channel)] = {*frequency, static_cast<int>(*amplitude)};
}

// Anything but 0 or 1 is reported and then taken as off, so a caller can use the result without
// checking for an error.
bool SimConfigParser::switchedOn(const Entry& entry)
{
    if (entry.value == "1")
        return true;
    if (entry.value != "0")
        fail(entry.line, entry.key + " must be 0 or 1");
    return false;
}

// Records the error and nothing more; stopping or going on is up to the caller.
void SimConfigParser::fail(int line, std::string message)
{
    errors_.push_back(Error{line, std::move(message)});
}

}  // namespace standin
