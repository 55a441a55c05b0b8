// SPDX-License-Identifier: GPL-3.0-or-later
// Every way to a panel the programs know, as one provider: the machine's serial ports, then the
// network ports the user named. A new transport is one more line here.
#pragma once

#include <string>
#include <vector>

#include "port/clock.h"
#include "port/port_providers.h"

namespace tavik {

class AllPorts final : public PortProviders {
 public:
  // `extraPorts`: names given on the command line, device paths and network ports alike.
  explicit AllPorts(Clock& clock, const std::vector<std::string>& extraPorts = {});
};

}  // namespace tavik
