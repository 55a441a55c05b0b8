// SPDX-License-Identifier: GPL-3.0-or-later
// Where network ports come from: the names the user gave (there is no list of servers to ask),
// each opened by connecting to its server.
#pragma once

#include <string>
#include <vector>

#include "port/clock.h"
#include "port/port_providers.h"
#include "port/serial_port.h"

namespace tavik {

class NetworkPortProvider final : public Transport {
 public:
  // Connecting waits on `clock`.
  explicit NetworkPortProvider(Clock& clock) : clock_(clock) {}
  // Any name with a scheme and ://, so that one with a scheme no transport knows is told why.
  bool Owns(const std::string& name) const override;
  // One more name to list, unless it is there already.
  void AddPort(const std::string& name) override;
  void RemovePort(const std::string& name) override;
  using PortProvider::Open;
  std::vector<PortInfo> ListPorts() override;
  std::unique_ptr<SerialPort> Open(const std::string& name, OpenFailure& failure) override;

 private:
  Clock& clock_;
  std::vector<std::string> names_;
};

}  // namespace tavik
