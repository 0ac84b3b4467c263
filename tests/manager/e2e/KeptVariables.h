#pragma once
// The program's own environment variables, kept across one test.

#include <QByteArray>

#include <array>
#include <optional>

namespace e2etest {

// The variables that name the program's libraries, instruments and serial ports, set back when
// it goes to what they were when it was made: a test that changes one for the program it starts
// leaves the next test of the process what its suite set.
class KeptVariables {
public:
    KeptVariables()
    {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (qEnvironmentVariableIsSet(kNames[i]))
                values_[i] = qgetenv(kNames[i]);
        }
    }

    ~KeptVariables()
    {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (values_[i])
                qputenv(kNames[i], *values_[i]);
            else
                qunsetenv(kNames[i]);
        }
    }

    KeptVariables(const KeptVariables&) = delete;
    KeptVariables& operator=(const KeptVariables&) = delete;

private:
    static constexpr std::array<const char*, 4> kNames{
        "ZELVARK_D2XX", "ZELVARK_BRIDGE", "ZELVARK_SIM_CONFIG", "ZELVARK_SERIAL_PORTS"};

    std::array<std::optional<QByteArray>, kNames.size()> values_;
};

}  // namespace e2etest
