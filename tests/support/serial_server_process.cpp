// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/serial_server_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/loopback.h"

namespace tavik {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using testing::Loopback;

// One limit for the whole start, shared by all the devices' ports.
constexpr auto kStartWait = std::chrono::seconds(10);

// Whether something accepts connections on the port. The connection is closed at once; ser2net
// takes it for a client that came and went.
bool Listening(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// The process id keeps test programs running side by side apart, and the counter keeps servers
// within one program apart: process 4321 gets tavik-ser2net-4321-0, then tavik-ser2net-4321-1.
std::filesystem::path FreshDirectory() {
  static std::atomic<int> serial{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("tavik-ser2net-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

// Binding to port 0 makes the system pick a free port. It is released again before the return, so
// nothing reserves it for the caller.
std::uint16_t UnusedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

SerialServerProcess::SerialServerProcess(const std::string& device)
    : SerialServerProcess(std::vector<std::string>{device}) {}

SerialServerProcess::SerialServerProcess(const std::vector<std::string>& devices)
    : dir_(FreshDirectory()) {
  // As each port is released once found, the system may offer the same one twice; the list keeps
  // the ports in one configuration distinct.
  std::vector<std::uint16_t> taken;
  const auto fresh = [&taken] {
    std::uint16_t port = 0;
    do
      port = UnusedLoopbackPort();
    while (std::find(taken.begin(), taken.end(), port) != taken.end());
    taken.push_back(port);
    return port;
  };
  // chardelay off: ser2net would otherwise hold back what the device sends for a few
  // character times, a delay a real server's configuration chooses, not the program.
  const auto config = dir_ / "ser2net.yaml";
  std::ofstream yaml(config);
  yaml << "%YAML 1.1\n---\n";
  for (std::size_t i = 0; i < devices.size(); ++i) {
    // Both lists grow together, so index i in either belongs to `devices[i]`.
    rawPorts_.push_back(fresh());
    rfc2217Ports_.push_back(fresh());
    const std::string n = std::to_string(i);
    // The index makes the YAML anchors unique, and both connections of a device refer to the same
    // one: device 0 is defined as &panel0 and used twice as *panel0.
    yaml << "define: &panel" << n << " serialdev," << devices[i] << ",19200e81,local\n"
         << "connection: &raw" << n << "\n"
         << "  accepter: tcp,127.0.0.1," << rawPorts_[i] << "\n"
         << "  connector: *panel" << n << "\n"
         << "  options:\n    max-connections: 1\n    chardelay: false\n"
         << "connection: &rfc2217_" << n << "\n"
         << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << rfc2217Ports_[i] << "\n"
         << "  connector: *panel" << n << "\n"
         << "  options:\n    max-connections: 1\n    chardelay: false\n";
  }
  // Closed before the child starts, so that the whole configuration is on disk when ser2net reads
  // it.
  yaml.close();
  // -n keeps ser2net from detaching, so `pid_` is the server itself and can be signalled and
  // reaped.
  pid_ = StartChild({"ser2net", "-n", "-d", "-c", config.string(), "-P", (dir_ / "pid").string()},
                    dir_ / "output", ChildOutput::kBoth);
  const auto deadline = steady_clock::now() + kStartWait;
  const auto allListening = [this] {
    for (std::size_t i = 0; i < rawPorts_.size(); ++i) {
      if (!Listening(rawPorts_[i]) || !Listening(rfc2217Ports_[i]))
        return false;
    }
    return true;
  };
  while (pid_ > 0 && steady_clock::now() < deadline) {
    // A zero wait only asks whether the child has ended. A reaped id must not be signalled later,
    // as the system may reuse it, hence the -1.
    if (ReapChild(pid_, milliseconds(0))) {
      pid_ = -1;  // it gave up: its output says why
      break;
    }
    if (allListening()) {
      started_ = true;
      break;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  // The probes above were clients too; ser2net lets the device go a moment after each.
  std::this_thread::sleep_for(milliseconds(300));
}

// The server is stopped before its folder goes, since its log and configuration are in there. The
// error code overload keeps a failed removal from throwing out of the destructor.
SerialServerProcess::~SerialServerProcess() {
  if (pid_ > 0)
    StopChild(pid_, std::chrono::seconds(3));
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// `device` is not checked: it must be below the number of devices given to the constructor.
std::string SerialServerProcess::SocketName(std::size_t device) const {
  return "socket://127.0.0.1:" + std::to_string(rawPorts_[device]);
}

std::string SerialServerProcess::Rfc2217Name(std::size_t device) const {
  return "rfc2217://127.0.0.1:" + std::to_string(rfc2217Ports_[device]);
}

// Waiting for the child means that it is gone, and its sockets with it, when this returns. The
// folder stays until destruction, so Output() can still be read.
void SerialServerProcess::Kill() {
  if (pid_ <= 0)
    return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  // Makes a second Kill() and the destructor's stop do nothing.
  pid_ = -1;
}

// Reads the file afresh at each call, so a running server's log is given as far as it has been
// written; a file that cannot be opened gives an empty string.
std::string SerialServerProcess::Output() const {
  std::ifstream file(dir_ / "output");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace tavik
