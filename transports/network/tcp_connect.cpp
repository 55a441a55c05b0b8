// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/tcp_connect.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "transports/network/look_until.h"
#include "transports/network/network_words.h"

namespace tavik {

// Connects to a server without blocking on the network: ConnectTcp starts a name lookup, waits for
// it through LookUntil, then has ConnectTo try the addresses in turn. The lookup and the attempts
// are measured from one start tick against one limit, so a slow lookup leaves less time for
// connecting. A name that is not a plain address is looked up on a detached thread, which shares
// only the Lookup with the caller. Socket owns its descriptor, -1 meaning none, and closes it when
// destroyed, so an abandoned attempt leaves nothing open.
Socket::~Socket() {
  if (descriptor_ >= 0)
    ::close(descriptor_);
}

// `old` takes the present descriptor and closes it at the end of the block. Without the
// self-check, assigning a socket to itself would close it and leave -1.
Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    Socket old(Release());
    descriptor_ = other.Release();
  }
  return *this;
}

// The caller becomes responsible for closing the descriptor; this object holds -1 and its
// destructor does nothing.
int Socket::Release() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

namespace {

// A name lookup on a thread of its own, since the system's lookup blocks and cannot be stopped.
// The thread owns a share of the result; a caller that gives up leaves it to finish alone.
struct Lookup {
  // Guards the fields while the thread may still write them. `done` is set last under the lock,
  // and after that nothing is written.
  std::mutex mutex;
  bool done = false;
  int error = 0;
  int systemError = 0;  // errno, for EAI_SYSTEM
  addrinfo* addresses = nullptr;
  // Runs when the last owner lets go, which is the thread if the caller gave up first.
  ~Lookup() {
    if (addresses)
      ::freeaddrinfo(addresses);
  }
};

addrinfo LookupHints() {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;  // no AI_ADDRCONFIG: 127.0.0.1 works with only `lo` up
  return hints;
}

std::shared_ptr<Lookup> StartLookup(const NetworkPortName& name) {
  auto lookup = std::make_shared<Lookup>();
  // An address needs no name server and is taken at once, without a thread.
  addrinfo hints = LookupHints();
  // Makes getaddrinfo fail for a host name instead of asking a name server, so this call on the
  // caller's thread does not wait on the network.
  hints.ai_flags |= AI_NUMERICHOST;
  addrinfo* addresses = nullptr;
  if (::getaddrinfo(name.host.c_str(), std::to_string(name.port).c_str(), &hints, &addresses) ==
      0) {
    lookup->addresses = addresses;
    lookup->done = true;
    return lookup;
  }
  // The host and the service are copied into the thread, which may outlive `name`.
  std::thread([lookup, host = name.host, service = std::to_string(name.port)] {
    const addrinfo hints = LookupHints();
    addrinfo* addresses = nullptr;
    const int error = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses);
    // Taken here because errno belongs to the thread, and before the lock, so that no later call
    // can change it.
    const int systemError = errno;
    const std::lock_guard lock(lookup->mutex);
    lookup->error = error;
    lookup->systemError = systemError;
    lookup->addresses = addresses;
    lookup->done = true;
  }).detach();
  return lookup;
}

OpenFailure LookupFailure(int error, int systemError) {
  return NetworkFailure(NetworkCause::kNameNotResolved, LookupReason(error, systemError));
}

OpenFailure ConnectFailure(int error) {
  switch (error) {
    case ECONNREFUSED:
      return NetworkFailure(NetworkCause::kRefused, SystemReason(error));
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
    case EACCES:
    case EPERM:
    case EADDRNOTAVAIL:
      return NetworkFailure(NetworkCause::kNoRoute, SystemReason(error));
    case ETIMEDOUT:
      return NetworkFailure(NetworkCause::kTimedOut, SystemReason(error));
    default:
      return NetworkFailure(NetworkCause::kOther, SystemReason(error));
  }
}

enum class Attempt { kConnected, kFailed, kGaveUp };

// One address: connect without blocking, then look at the socket until it is connected.
Attempt ConnectTo(const addrinfo& address, Clock& clock, std::uint32_t start,
                  std::uint32_t timeoutMs, Socket& socket, OpenFailure& failure) {
  socket = Socket(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                           address.ai_protocol));
  if (!socket) {
    failure = ConnectFailure(errno);
    return Attempt::kFailed;
  }
  if (::connect(socket.Descriptor(), address.ai_addr, address.ai_addrlen) != 0 &&
      errno != EINPROGRESS) {
    failure = ConnectFailure(errno);
    return Attempt::kFailed;
  }
  int error = 0;
  const auto connected = [&socket, &error] {
    pollfd ready{socket.Descriptor(), POLLOUT, 0};
    // A zero timeout only looks; the waiting is left to LookUntil, which also notices cancelling.
    // A failed poll counts as not ready yet.
    if (::poll(&ready, 1, 0) <= 0)
      return false;
    // A socket also turns ready when its connection fails. SO_ERROR tells the two apart: 0 for
    // connected, otherwise the errno, such as ECONNREFUSED.
    socklen_t size = sizeof error;
    ::getsockopt(socket.Descriptor(), SOL_SOCKET, SO_ERROR, &error, &size);
    return true;
  };
  switch (LookUntil(clock, start, timeoutMs, connected)) {
    case Looked::kDone:
      if (error == 0)
        return Attempt::kConnected;
      failure = ConnectFailure(error);
      return Attempt::kFailed;
    case Looked::kCancelled:
      failure = NetworkFailure(NetworkCause::kCancelled);
      // Giving up ends the whole search, unlike kFailed, as the remaining addresses would share
      // the same spent time or cancelled clock.
      return Attempt::kGaveUp;
    case Looked::kTimeUp:
      break;
  }
  failure = NetworkFailure(NetworkCause::kTimedOut);
  return Attempt::kGaveUp;
}

}  // namespace

Socket ConnectTcp(const NetworkPortName& name, Clock& clock, OpenFailure& failure,
                  std::uint32_t timeoutMs) {
  const std::uint32_t start = clock.Ticks();
  if (clock.Cancelled()) {  // the program is ending: nothing more goes out
    failure = NetworkFailure(NetworkCause::kCancelled);
    return {};
  }
  const auto lookup = StartLookup(name);
  const auto lookedUp = [&lookup] {
    const std::lock_guard lock(lookup->mutex);
    return lookup->done;
  };
  switch (LookUntil(clock, start, timeoutMs, lookedUp)) {
    case Looked::kDone:
      break;
    case Looked::kCancelled:
      failure = NetworkFailure(NetworkCause::kCancelled);
      return {};
    case Looked::kTimeUp:
      failure = NetworkFailure(NetworkCause::kNameNotResolved, std::string(kLookupTimedOut));
      return {};
  }
  // Read without the lock: `done` was seen under it, so the thread has finished writing.
  if (lookup->error != 0) {
    failure = LookupFailure(lookup->error, lookup->systemError);
    return {};
  }
  // Every address the name has, in the order given, until one answers; the first refusal is
  // the one told, as the likeliest to the point.
  OpenFailure first;
  bool failed = false;
  for (const addrinfo* address = lookup->addresses; address; address = address->ai_next) {
    Socket socket;
    OpenFailure attemptFailure;
    switch (ConnectTo(*address, clock, start, timeoutMs, socket, attemptFailure)) {
      case Attempt::kConnected: {
        const int on = 1;
        ::setsockopt(socket.Descriptor(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return socket;
      }
      // Told even if an earlier address was refused: a timeout or cancelling here replaces the
      // failure kept in `first`.
      case Attempt::kGaveUp:
        failure = attemptFailure;
        return {};
      case Attempt::kFailed:
        if (!failed)
          first = attemptFailure;
        failed = true;
        break;
    }
  }
  // `failed` is still false only if the list held no address.
  failure = failed ? first : NetworkFailure(NetworkCause::kNameNotResolved);
  return {};
}

}  // namespace tavik
