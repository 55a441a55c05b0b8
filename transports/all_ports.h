// SPDX-License-Identifier: GPL-3.0-or-later
// Every way to a panel the programs know, as one provider: the machine's serial ports, then the
// network ports the user named. A name is a network port's when it starts with a scheme and ://.
#pragma once

#include <string>
#include <vector>

#include "port/clock.h"
#include "port/serial_port.h"
#include "transports/network/network_port_provider.h"
#include "transports/serial/qt_serial_port.h"

namespace tavik {

class AllPorts final : public PortProvider {
 public:
  // `extraPorts`: names given on the command line, device paths and network ports alike.
  explicit AllPorts(Clock& clock, const std::vector<std::string>& extraPorts = {});
  // One more name to list, after the ports of its kind.
  void AddPort(const std::string& name);
  using PortProvider::Open;
  std::vector<PortInfo> ListPorts() override;
  std::unique_ptr<SerialPort> Open(const std::string& name, OpenFailure& failure) override;

 private:
  QtPortProvider serial_;
  NetworkPortProvider network_;
};

}  // namespace tavik
