// SPDX-License-Identifier: GPL-3.0-or-later
// A port's name as the system spells it: a device's path, a link's, or a network port's address.
// It is the system's text, the bytes as given (UTF-8 by convention), and never the panel's
// Windows-1251; a type of its own, so that neither can be passed for the other.
#pragma once

#include <string>
#include <utility>

namespace tavik {

class PortName {
 public:
  PortName() = default;
  explicit PortName(std::string bytes) : bytes_(std::move(bytes)) {}

  // The name as the system takes it, to open the port.
  const std::string& utf8() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  friend bool operator==(const PortName&, const PortName&) = default;

 private:
  std::string bytes_;
};

}  // namespace tavik
