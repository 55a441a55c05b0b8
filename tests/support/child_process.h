// SPDX-License-Identifier: GPL-3.0-or-later
// A helper program started for the tests, the soak and the benchmarks (the virtual panel,
// ser2net): what it prints goes to a file, so that it never waits on a reader, and it is
// stopped as a service is, politely first.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

enum class ChildOutput { kStandardOutput, kBoth };  // kBoth: standard error into the same file

// Starts `args` (args[0] a path, or a program's name looked up on PATH) writing to `output`;
// -1 when it could not be started.
pid_t StartChild(std::vector<std::string> args, const std::filesystem::path& output,
                 ChildOutput which = ChildOutput::kStandardOutput);

// The child's wait status once it has ended, waiting up to `wait`; nullopt while it still runs.
std::optional<int> ReapChild(pid_t pid, std::chrono::milliseconds wait);

// SIGTERM, and SIGKILL when it has not ended within `grace`. Returns its wait status, or -1
// when it had to be killed.
int StopChild(pid_t pid, std::chrono::milliseconds grace);

}  // namespace tavik
