// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/network_port_provider.h"

#include <algorithm>

#include "transports/network/network_port.h"
#include "transports/network/network_words.h"
#include "transports/network/port_url.h"

namespace tavik {

// Keeps the user's port names as the text they were given in and parses that text anew for listing
// and for opening, so a malformed name can be listed and is refused with its reason in Open. Open
// takes the name from its argument and does not require that it was added.
bool NetworkPortProvider::Owns(const std::string& name) const {
  return IsNetworkPortName(name);
}

void NetworkPortProvider::AddPort(const std::string& name) {
  if (std::find(names_.begin(), names_.end(), name) == names_.end())
    names_.push_back(name);
}

void NetworkPortProvider::RemovePort(const std::string& name) {
  std::erase(names_, name);
}

std::vector<PortInfo> NetworkPortProvider::ListPorts() {
  std::vector<PortInfo> ports;
  for (const std::string& name : names_) {
    const ParsedPortName parsed = ParseNetworkPortName(name);
    std::string description;
    // A name that does not parse stays in the list with an empty description.
    if (parsed.name)
      description = NetworkPortDescription(*parsed.name);
    ports.push_back({name, description, {}, {}, {}});
  }
  return ports;
}

std::unique_ptr<SerialPort> NetworkPortProvider::Open(const std::string& name,
                                                      OpenFailure& failure) {
  const ParsedPortName parsed = ParseNetworkPortName(name);
  // Reading `problem` here relies on the parser setting it whenever it leaves `name` empty.
  if (!parsed.name) {
    failure = NetworkFailure(NetworkCause::kBadName, PortNameProblemText(*parsed.problem));
    return nullptr;
  }
  return OpenNetworkPort(*parsed.name, clock_, failure);
}

}  // namespace tavik
