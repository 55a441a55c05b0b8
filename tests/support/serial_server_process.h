// SPDX-License-Identifier: GPL-3.0-or-later
// A running ser2net, Debian's serial device server, for the tests and the benchmarks: it serves
// one device (the virtual panel's terminal), or several as a server in a cabinet serves its
// lines, on 127.0.0.1, each raw on one port and Telnet with RFC 2217 on another, one client at a
// time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavik {

class SerialServerProcess {
 public:
  // Starts ser2net on `device` at 19200 8E1 and returns once both of its ports take connections
  // (started() is false when they do not within some seconds: ser2net missing or failing).
  explicit SerialServerProcess(const std::string& device);
  // The same for each device, one server for all of them.
  explicit SerialServerProcess(const std::vector<std::string>& devices);
  ~SerialServerProcess();  // stops it if it still runs
  SerialServerProcess(const SerialServerProcess&) = delete;
  SerialServerProcess& operator=(const SerialServerProcess&) = delete;

  bool started() const { return started_; }
  std::uint16_t rawPort() const { return rawPorts_[0]; }
  std::uint16_t rfc2217Port() const { return rfc2217Ports_[0]; }
  // The ports of the `device`th device.
  std::string SocketName(std::size_t device = 0) const;   // socket://127.0.0.1:PORT
  std::string Rfc2217Name(std::size_t device = 0) const;  // rfc2217://127.0.0.1:PORT
  // Stops it at once (SIGKILL), as a server that dies mid-exchange.
  void Kill();
  // What it wrote on its standard output and error (its log).
  std::string Output() const;

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::vector<std::uint16_t> rawPorts_;
  std::vector<std::uint16_t> rfc2217Ports_;
  bool started_ = false;
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
std::uint16_t UnusedLoopbackPort();

}  // namespace tavik
