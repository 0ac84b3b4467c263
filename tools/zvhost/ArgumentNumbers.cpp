#include "tools/zvhost/ArgumentNumbers.h"

#include <stdexcept>

namespace zvhost {

std::optional<int> ArgumentNumbers::positive(const std::string& text)
{
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        return used == text.size() && value > 0 ? std::optional<int>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace zvhost
