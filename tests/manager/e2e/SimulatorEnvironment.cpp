// The end-to-end programs run the program on the simulated instruments, which the program loads
// from the library ZELVARK_D2XX names. CTest sets it; a program run by hand without it fails
// at once, saying what to set, instead of in the first test that reaches the instruments.

#include "tests/support/Simulator.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

class SimulatorEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QByteArray library = qgetenv("ZELVARK_D2XX");
        if (library.isEmpty()) {
            GTEST_FAIL() << "ZELVARK_D2XX is not set. Run the end-to-end tests with ctest, or set "
                            "ZELVARK_D2XX=" ZV_STANDIN_LIBRARY " (the simulated instruments)";
        }
        if (!zvtest::Simulator(library.toStdString()).loaded()) {
            GTEST_FAIL() << "ZELVARK_D2XX=" << library.constData()
                         << " is not the simulated instruments. Set ZELVARK_D2XX=" ZV_STANDIN_LIBRARY;
        }
    }
};

[[maybe_unused]] const auto* const simulatorEnvironment =
    ::testing::AddGlobalTestEnvironment(new SimulatorEnvironment);

}  // namespace
