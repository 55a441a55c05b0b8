// SPDX-License-Identifier: GPL-3.0-or-later
// The five commands of tavik-cli, each returning its exit code.
#pragma once

#include <optional>
#include <string>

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

struct TestOptions {
  std::string port;
  std::optional<int> frames;  // until interrupted when not given
};

int ListPorts(const PortsOptions& options, Context& context);  // programs/cli/ports_command.cpp
int WriteCommand(const WriteOptions& options, Context& context);
int ShowCommand(const ShowOptions& options, Context& context);
int ReadCommand(const ReadOptions& options, Context& context);
int TestCommand(const TestOptions& options, Context& context);

}  // namespace tavik::cli
