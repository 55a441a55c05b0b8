// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of tavik-cli, each returning its exit code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "programs/cli/cli.h"

namespace tavik::cli {

struct PortsOptions {
  bool json = false;
};

struct WriteOptions {
  std::string port;
  std::string file;  // "-" for standard input
  bool verify = false;
};

struct ShowOptions {
  std::string file;  // "-" for standard input
};

struct ReadOptions {
  std::string port;
  std::string output;  // empty or "-" for standard output
};

struct ScanOptions {
  std::vector<std::string> ports;  // every listed port when empty
  std::size_t jobs = 16;
  std::uint32_t waitMs = 1000;
  bool json = false;
};

struct TestOptions {
  std::string port;
  std::optional<int> frames;  // until interrupted when not given
};

int ListPorts(const PortsOptions& options, Context& context);  // programs/cli/ports_command.cpp
int WriteCommand(const WriteOptions& options, Context& context);
int ShowCommand(const ShowOptions& options, Context& context);
int ReadCommand(const ReadOptions& options, Context& context);
int TestCommand(const TestOptions& options, Context& context);
int ScanCommand(const ScanOptions& options, Context& context);  // programs/cli/scan_command.cpp

}  // namespace tavik::cli
