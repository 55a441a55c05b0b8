// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/all_ports.h"

#include "transports/network/port_url.h"

namespace tavik {

AllPorts::AllPorts(Clock& clock, const std::vector<std::string>& extraPorts) : network_(clock) {
  for (const std::string& name : extraPorts)
    AddPort(name);
}

void AllPorts::AddPort(const std::string& name) {
  if (IsNetworkPortName(name))
    network_.AddPort(name);
  else
    serial_.AddPort(name);
}

std::vector<PortInfo> AllPorts::ListPorts() {
  std::vector<PortInfo> ports = serial_.ListPorts();
  for (PortInfo& port : network_.ListPorts())
    ports.push_back(std::move(port));
  return ports;
}

std::unique_ptr<SerialPort> AllPorts::Open(const std::string& name, OpenFailure& failure) {
  if (IsNetworkPortName(name))
    return network_.Open(name, failure);
  return serial_.Open(name, failure);
}

}  // namespace tavik
