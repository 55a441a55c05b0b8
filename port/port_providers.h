// SPDX-License-Identifier: GPL-3.0-or-later
// Several ways to a panel as one provider. Each transport says which port names are its own; the
// list is theirs in the order they were added, and a name goes to the transport added last that
// owns it, so that a particular one (a scheme of its own) can follow a general one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "port/serial_port.h"

namespace tavik {

// One transport's ports.
class Transport : public PortProvider {
 public:
  // Whether `name` is for this transport to open and to list.
  virtual bool Owns(const std::string& name) const = 0;
  // A name to list from now on, after the transport's own (a link, a server's port).
  virtual void AddPort(const std::string& name) = 0;
  // No longer lists a name added with AddPort; one the transport finds on its own stays.
  virtual void RemovePort(const std::string& name) = 0;
};

class PortProviders : public PortProvider {
 public:
  void Add(std::unique_ptr<Transport> transport);
  // Listed by the transport that owns it; a name no transport owns is not listed.
  void AddPort(const std::string& name);
  void RemovePort(const std::string& name);
  using PortProvider::Open;
  std::vector<PortInfo> ListPorts() override;
  // A name no transport owns does not open, and says so.
  std::unique_ptr<SerialPort> Open(const std::string& name, OpenFailure& failure) override;

 private:
  Transport* OwnerOf(const std::string& name) const;

  std::vector<std::unique_ptr<Transport>> transports_;
};

}  // namespace tavik
