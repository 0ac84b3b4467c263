/*
 * Parses the command line of the verbs that read recordings, and opens and closes a control on the
 * file. A caller parses first, opens the path of the Window, and calls close() once open() has
 * returned true.
 */
#include "tools/zvhost/FileRoad.h"

#include "iozelvark/IOZelvark.h"
#include "platform/sync/PumpUntil.h"

#include <chrono>
#include <ostream>
#include <stdexcept>

namespace zvhost {

namespace {

// Closing a control on a file needs no wire; this only bounds one that never finishes.
constexpr std::chrono::milliseconds kFileCloseTimeout{10000};

std::optional<double> fileNumber(const std::string& text)
{
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        // The whole text must be the number: "2.5" uses 3 of 3 characters and passes, "2.5s" uses
        // 3 of 4 and is refused.
        return used == text.size() ? std::optional<double>(value) : std::nullopt;
    } catch (const std::logic_error&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<FileRoad::Window> FileRoad::parse(const VerbTable::Arguments& arguments)
{
    if (arguments.empty())
        return std::nullopt;
    Window window{arguments.front(), std::nullopt, std::nullopt};
    // Walks the option and value pairs behind the file; a repeated option keeps its last value.
    for (std::size_t i = 1; i + 1 < arguments.size(); i += 2) {
        const std::optional<double> value = fileNumber(arguments[i + 1]);
        if (!value)
            return std::nullopt;
        if (arguments[i] == "--start")
            window.start = value;
        else if (arguments[i] == "--length")
            window.length = value;
        else
            return std::nullopt;
    }
    // An even count means an option without a value, which the loop does not reach: FILE --start
    // has 2 arguments.
    if (arguments.size() % 2 == 0)
        return std::nullopt;
    return window;
}

bool FileRoad::open(iozelvark::IOZelvark& control, const std::string& path, std::ostream& out)
{
    // The 0 selects the file road; the verbs that open by serial pass 1.
    const qint32 result = control.Open(QString::fromLocal8Bit(path.c_str()), 0);
    out << "open " << result << "\n";
    return result == 0;
}

bool FileRoad::close(iozelvark::IOZelvark& control, std::ostream& out, std::ostream& err)
{
    control.Close();
    if (!platform::pumpUntil([&control] { return control.readyToClose(); }, kFileCloseTimeout)) {
        err << "the control did not close\n";
        return false;
    }
    out << "closed\n";
    return true;
}

}  // namespace zvhost
