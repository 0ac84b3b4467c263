#pragma once

#include "shared/SystemTime.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

// The creation time the golden alarm files carry in place of the test's local clock.
inline constexpr shared::SystemTime kGoldenCreationTime{2014, 3, 3, 5, 17, 30, 0, 0};

std::vector<std::uint8_t> readFile(const QString& path);
void writeFile(const QString& path, const std::vector<std::uint8_t>& bytes);

// The path of a file among the alarm goldens.
QString goldenPath(const std::string& name);
// Expects the bytes to equal the golden file; with ZV_WRITE_GOLDEN set in the environment the
// golden is written instead (and the test fails, so that no run passes on a golden it made).
void expectGolden(const std::string& name, const std::vector<std::uint8_t>& bytes);

}  // namespace zvtest
