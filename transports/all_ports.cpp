// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/all_ports.h"

#include <memory>

#include "transports/network/network_port_provider.h"
#include "transports/serial/qt_serial_port.h"

namespace tavik {

// Adds the serial provider, then the network one, and only afterwards hands each extra name to
// AddPort, so both are already in place.
AllPorts::AllPorts(Clock& clock, const std::vector<std::string>& extraPorts) {
  Add(std::make_unique<QtPortProvider>());
  Add(std::make_unique<NetworkPortProvider>(clock));
  for (const std::string& name : extraPorts)
    AddPort(name);
}

}  // namespace tavik
