/*
 * A stream buffer that cuts what is written to it into lines and stamps each with real and
 * simulated time. Text joins the store only at its newline, so an unfinished last line cannot be
 * found. find returns the first match, as a pointer that the next stored line may invalidate.
 */
#include "LineStamps.h"

#include <utility>

namespace zvbench {

LineStamps::LineStamps(std::function<double()> simulatedNow) : simulatedNow_(std::move(simulatedNow)) {}

const LineStamps::Line* LineStamps::find(const std::string& prefix, std::size_t from) const
{
    for (std::size_t i = from; i < lines_.size(); ++i) {
        if (lines_[i].text.starts_with(prefix))
            return &lines_[i];
    }
    return nullptr;
}

// Unbuffered: every character arrives here, so a line is stamped the moment it ends.
LineStamps::int_type LineStamps::overflow(int_type character)
{
    // An end-of-file value carries no character to store; not_eof reports success, as returning it
    // unchanged would signal a failure.
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    if (traits_type::to_char_type(character) != '\n') {
        current_ += traits_type::to_char_type(character);
        return character;
    }
    lines_.push_back(Line{std::chrono::steady_clock::now(), simulatedNow_(), std::move(current_)});
    current_.clear();
    return character;
}

}  // namespace zvbench
