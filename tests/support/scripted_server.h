// SPDX-License-Identifier: GPL-3.0-or-later
// A network server scripted in a test, for the network ports and the tools that open them: it
// listens on a loopback address and runs one script a connection, in turn, on a thread of its
// own, as a well-behaved or a hostile server would; once its scripts have run it takes no more
// connections. With what an RFC 2217 server says, put together as ser2net says it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "port/serial_port.h"
#include "transports/network/com_port_option.h"
#include "transports/network/port_url.h"

namespace tavik::testing {

// The server's side of one connection. Nothing here fails the test from the server's thread:
// a client that has gone ends what is under way.
class Peer {
 public:
  Peer(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
  // Sends all of `bytes`; false once the client has gone (or the server is being stopped).
  bool Send(const Bytes& bytes);
  // Reads until `count` bytes have come in all (or the client has gone) and returns them all.
  Bytes ReadUntil(std::size_t count);
  // Reads until what has come holds `part` after `from` (or the client has gone); returns
  // where it ends, or npos.
  std::size_t ReadUntilHolds(const Bytes& part, std::size_t from = 0);
  // Reads and forgets what has come, without waiting.
  void ReadWhatCame();
  // Reads until the client closes; false when the connection was reset instead.
  bool ReadToEnd();
  const Bytes& Received() const { return received_; }
  bool Stopping() const { return stopping_; }

 private:
  bool ReadSome();

  int fd_;
  const std::atomic<bool>& stopping_;
  Bytes received_;
  bool reset_ = false;
};

using Script = std::function<void(Peer&)>;

class ScriptedServer {
 public:
  explicit ScriptedServer(Script script, const std::string& address = "127.0.0.1")
      : ScriptedServer(std::vector<Script>{std::move(script)}, address) {}
  explicit ScriptedServer(std::vector<Script> scripts, const std::string& address = "127.0.0.1");
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  NetworkPortName Name(NetworkScheme scheme) const {
    return {scheme, address_, port_, kDefaultSilenceMs};
  }
  std::string Url(NetworkScheme scheme) const;  // rfc2217://127.0.0.1:PORT and the like
  int Connections() const { return connections_; }

 private:
  std::string address_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A COM-PORT-OPTION reply as a server sends it: the client's command + 100, then the value.
Bytes ServerReply(ComPortCommand command, const Bytes& value);

// What ser2net says as a client connects: DO COM-PORT-OPTION, WILL BINARY, DO BINARY.
extern const Bytes kServerAgrees;
// The client's purge of both the server's buffers, the last of its requests at open.
extern const Bytes kPurgeBothRequest;

// The line a server answers it has set; the panel's unless a test says otherwise.
struct ServerLine {
  std::uint32_t baud = 19200;
  std::uint8_t dataSize = 8;
  std::uint8_t parity = 3;  // even
  std::uint8_t stopSize = 1;
};

// Answers an rfc2217:// client's open: `agree`, then, once the client has asked for the line,
// the line's four answers and the purge's. False when the client went before.
bool ServeRfc2217Open(Peer& peer, const ServerLine& line = {}, const Bytes& agree = kServerAgrees);

// Sends `bytes`, a thousand times over at each send, until the client has gone; one that reads
// reads and forgets what came between sends.
Script Flood(const Bytes& bytes, bool reads);

// A server that sets the line as asked (ServeRfc2217Open) and then does as `after` says.
Script SetsTheLineThen(Script after);

}  // namespace tavik::testing
