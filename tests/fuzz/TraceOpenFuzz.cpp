// A recording opened by file, as a device window binds to one, and every header field the
// control hands out afterwards. The input is the file from its header region on.

#include "iozelvark/IOZelvark.h"
#include "tests/fuzz/support/ControlFields.h"
#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/ScratchDir.h"

#include <cstddef>
#include <cstdint>

namespace {

using zvfuzz::FuzzApplication;
using zvfuzz::ScratchDir;

iozelvark::IOZelvark& control()
{
    FuzzApplication::instance();
    static iozelvark::IOZelvark opened;
    return opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    iozelvark::IOZelvark& engine = control();
    const QString path = ScratchDir::instance().writeTrace("recording.trc", {data, size});
    if (engine.Open(path, 0) == 0)
        zvfuzz::ControlFields::readAll(engine);
    FuzzApplication::deliverPosted();
    return 0;
}
