// SPDX-License-Identifier: GPL-3.0-or-later
#include "port/port_providers.h"

namespace tavik {

namespace {

// No transport in this program takes such a name: %1.
constexpr std::string_view kNoSuchPort = "Нет такого порта: %1.";

}  // namespace

// Keeps the transports in the order added and routes calls by port name. Listing walks them
// forwards, while the owner lookup walks them backwards and stops at the first match; adding,
// removing and opening all share that lookup, so they agree on who owns a name.
void PortProviders::Add(std::unique_ptr<Transport> transport) {
  transports_.push_back(std::move(transport));
}

// The pointer is borrowed from transports_, and callers must check it for null.
Transport* PortProviders::OwnerOf(const std::string& name) const {
  for (auto it = transports_.rbegin(); it != transports_.rend(); ++it) {
    if ((*it)->Owns(name))
      return it->get();
  }
  return nullptr;
}

void PortProviders::AddPort(const std::string& name) {
  if (Transport* owner = OwnerOf(name))
    owner->AddPort(name);
}

void PortProviders::RemovePort(const std::string& name) {
  if (Transport* owner = OwnerOf(name))
    owner->RemovePort(name);
}

std::vector<PortInfo> PortProviders::ListPorts() {
  std::vector<PortInfo> ports;
  for (const auto& transport : transports_) {
    for (PortInfo& port : transport->ListPorts())
      ports.push_back(std::move(port));
  }
  return ports;
}

std::unique_ptr<SerialPort> PortProviders::Open(const std::string& name, OpenFailure& failure) {
  if (Transport* owner = OwnerOf(name))
    return owner->Open(name, failure);
  // No transport is there to fill in the failure, so the cause and words are set here and holder
  // stays empty.
  failure = {OpenCause::kNotFound, FillIn(kNoSuchPort, {name})};
  return nullptr;
}

}  // namespace tavik
