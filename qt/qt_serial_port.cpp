// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_serial_port.h"

#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>

namespace tavik {

namespace {

// How long a write may wait for the port to take its bytes. A frame is at most 255 bytes and
// the port's output queue holds far more, so this only bounds a port that has stopped.
constexpr int kWriteTakeMs = 500;

// One open port. No event loop runs while an exchange uses it (the exchange runs inside a window
// handler), so everything here works by direct calls: the count of waiting bytes comes from the
// system, and bytes are read one at a time from Qt's buffer (filled only when a message box
// inside an exchange let the event loop run) and then from the system's queue, oldest first.
class QtSerialPort final : public SerialPort {
 public:
  explicit QtSerialPort(std::unique_ptr<QSerialPort> port) : port_(std::move(port)) {}
  ~QtSerialPort() override {
    // Closing drops what is still queued, as a port that is closed receives nothing. A device
    // that stays open elsewhere (a pseudo-terminal's other side) would keep it for the next open.
    ::tcflush(port_->handle(), TCIFLUSH);
    ::ioctl(port_->handle(), TIOCNXCL);
  }
  QtSerialPort(const QtSerialPort&) = delete;
  QtSerialPort& operator=(const QtSerialPort&) = delete;

  void Write(std::span<const std::uint8_t> bytes) override {
    if (failed_ || bytes.empty())
      return;
    port_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Qt holds the bytes in its own buffer until the descriptor takes them; without an event
    // loop that happens only here.
    const QDeadlineTimer deadline(kWriteTakeMs);
    port_->flush();
    while (port_->bytesToWrite() > 0 && !deadline.hasExpired()) {
      if (!port_->waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        break;
    }
  }

  std::optional<std::uint32_t> BytesWaiting() override {
    if (failed_ || HungUp()) {
      failed_ = true;
      return std::nullopt;
    }
    int queued = 0;
    if (::ioctl(port_->handle(), FIONREAD, &queued) != 0 || queued < 0) {
      failed_ = true;
      return std::nullopt;
    }
    return static_cast<std::uint32_t>(queued) + static_cast<std::uint32_t>(port_->bytesAvailable());
  }

  std::optional<std::uint8_t> ReadByte() override {
    if (failed_)
      return std::nullopt;
    char byte = 0;
    if (port_->bytesAvailable() > 0) {
      if (port_->getChar(&byte))
        return static_cast<std::uint8_t>(byte);
      return std::nullopt;
    }
    ssize_t got = 0;
    do {
      got = ::read(port_->handle(), &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1)
      return std::nullopt;
    return static_cast<std::uint8_t>(byte);
  }

 private:
  // A removed adapter or a closed pseudo-terminal master shows as a hang-up or an error on the
  // descriptor; from then on nothing will arrive.
  bool HungUp() const {
    pollfd pfd{port_->handle(), POLLIN, 0};
    int ready = 0;
    do {
      ready = ::poll(&pfd, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready < 0 || (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

  std::unique_ptr<QSerialPort> port_;
  bool failed_ = false;
};

}  // namespace

QtPortProvider::QtPortProvider(std::vector<std::string> extraPorts)
    : extraPorts_(std::move(extraPorts)) {}

std::vector<std::string> QtPortProvider::ListPorts() {
  std::vector<std::string> names;
  for (const auto& info : QSerialPortInfo::availablePorts()) {
    names.push_back(info.systemLocation().toStdString());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const auto& extra : extraPorts_) {
    if (std::find(names.begin(), names.end(), extra) == names.end())
      names.push_back(extra);
  }
  return names;
}

std::unique_ptr<SerialPort> QtPortProvider::Open(const std::string& name) {
  auto port = std::make_unique<QSerialPort>();
  port->setPortName(QString::fromStdString(name));
  // Set before opening so that they are applied with the open. A port that refuses one of them
  // (a pseudo-terminal has no parity and no modem lines) stays open with what it accepted.
  port->setBaudRate(QSerialPort::Baud19200);
  port->setDataBits(QSerialPort::Data8);
  port->setParity(QSerialPort::EvenParity);
  port->setStopBits(QSerialPort::OneStop);
  port->setFlowControl(QSerialPort::NoFlowControl);
  // Qt takes the port's lock file and sets TIOCEXCL; that fails when another program holds it.
  if (!port->open(QIODevice::ReadWrite))
    return nullptr;
  // TIOCEXCL does not bind a privileged user, nor the lock file an open through another name
  // (a symbolic link); a lock on the device itself holds in both cases.
  if (::flock(port->handle(), LOCK_EX | LOCK_NB) != 0)
    return nullptr;
  // Nothing received while the port was closed belongs to this exchange.
  ::tcflush(port->handle(), TCIFLUSH);
  port->setDataTerminalReady(true);
  port->setRequestToSend(true);
  port->clearError();
  return std::make_unique<QtSerialPort>(std::move(port));
}

}  // namespace tavik
