// SPDX-License-Identifier: GPL-3.0-or-later
// A running ser2net, Debian's serial device server, for the tests and the benchmarks: it serves
// one device (the virtual panel's terminal) on 127.0.0.1, raw on one port and Telnet with
// RFC 2217 on another, one client at a time, as a server in a cabinet would.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace tavik {

class SerialServerProcess {
 public:
  // Starts ser2net on `device` at 19200 8E1 and returns once both of its ports take connections
  // (started() is false when they do not within some seconds: ser2net missing or failing).
  explicit SerialServerProcess(const std::string& device);
  ~SerialServerProcess();  // stops it if it still runs
  SerialServerProcess(const SerialServerProcess&) = delete;
  SerialServerProcess& operator=(const SerialServerProcess&) = delete;

  bool started() const { return started_; }
  std::uint16_t rawPort() const { return rawPort_; }
  std::uint16_t rfc2217Port() const { return rfc2217Port_; }
  std::string SocketName() const;   // socket://127.0.0.1:PORT
  std::string Rfc2217Name() const;  // rfc2217://127.0.0.1:PORT
  // Stops it at once (SIGKILL), as a server that dies mid-exchange.
  void Kill();
  // What it wrote on its standard output and error (its log).
  std::string Output() const;

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::uint16_t rawPort_ = 0;
  std::uint16_t rfc2217Port_ = 0;
  bool started_ = false;
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
std::uint16_t UnusedLoopbackPort();

}  // namespace tavik
