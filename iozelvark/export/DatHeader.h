#pragma once

#include "iozelvark/protocol/HeaderImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace iozelvark {

// The header of an ASCII export: named value lines taken from the source's trace header,
// the channel labels and units, then the empty line before the data rows. Every text is ANSI
// (Latin-1) bytes; lines end with CR LF.
class DatHeader {
public:
    // The three value lines the export form fills; the live form leaves them blank.
    struct Values {
        std::string start;
        std::string end;
        std::string length;
    };

    // Blank lines of the live form, as wide as what the end of the recording writes over them;
    // the length line leaves room for durations of a day or more.
    static constexpr std::size_t kTimeBlanks = 21;
    static constexpr std::size_t kLengthBlanks = 20;
    // Lines before the labels, and lines around them, for n channels: 32 + n header lines.
    static constexpr int kLinesBeforeLabels = 28;
    static constexpr int kStartLine = 4;
    static constexpr int kEndLine = 7;
    static constexpr int kLengthLine = 22;

    // kindMask names the units of the channels; no values gives the live form.
    static std::string build(const protocol::HeaderImage& header, std::string_view shortName, std::uint16_t kindMask,
                             const std::optional<Values>& values);

    // The number of header lines before the first data row.
    static int lineCount(int channels) { return kLinesBeforeLabels + channels + 4; }
};

}  // namespace iozelvark
