#pragma once

#include "tools/zvhost/VerbTable.h"

#include <QtGlobal>

#include <iosfwd>

namespace iozelvark {
class IOZelvark;
}
namespace shared {
struct DevicesInfoLink;
}

namespace zvhost {

// "info SERIAL": opens the instrument through an engine control with a registered device
// list record, prints what the control knows of it one "key value" fact a line, then closes.
class InfoVerb {
public:
    static constexpr const char* kSynopsis = "info SERIAL     open the instrument with this serial through the engine and show it";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);

private:
    static void printInstrument(iozelvark::IOZelvark& control, const shared::DevicesInfoLink& record,
                                qint32 memory, std::ostream& out);
};

}  // namespace zvhost
