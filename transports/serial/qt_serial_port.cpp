// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/serial/qt_serial_port.h"

#include "transports/serial/serial_words.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "transports/serial/line_settings.h"
#include "transports/serial/port_claim.h"

namespace tavik {

namespace {

// How long a write may wait for the port to take its bytes. A frame is at most 255 bytes and
// the port's output queue holds far more, so this only bounds a port that has stopped.
constexpr int kWriteTakeMs = 500;
// What a discard reads back for the trace before it clears the rest: more than the queue holds.
constexpr std::size_t kMostDiscardedKept = 8192;

// One open port. No event loop runs while an exchange uses it (the exchange runs inside a window
// handler), so everything here works by direct calls: the count of waiting bytes comes from the
// system, and bytes are read one at a time from Qt's buffer (filled only when a message box
// inside an exchange let the event loop run) and then from the system's queue, oldest first.
class QtSerialPort final : public SerialPort {
 public:
  QtSerialPort(std::unique_ptr<PortClaim> claim, std::unique_ptr<QSerialPort> port,
               LineSettings settings)
      : claim_(std::move(claim)), port_(std::move(port)), settings_(settings) {}
  ~QtSerialPort() override {
    // Closing drops what is still queued, as a port that is closed receives nothing. A device
    // that stays open elsewhere (a pseudo-terminal's other side) would keep it for the next open.
    ::tcflush(port_->handle(), TCIFLUSH);
    ::ioctl(port_->handle(), TIOCNXCL);
    port_.reset();  // Qt closes its descriptor first; the claim then restores and unlocks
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

  Bytes DiscardInput() override {
    Bytes thrown;
    if (failed_)
      return thrown;
    // Qt's own buffer, then the system's queue as it stands; then both are cleared, so that a
    // byte arriving meanwhile is thrown away too, untold.
    const QByteArray buffered = port_->readAll();
    thrown.assign(buffered.begin(), buffered.end());
    std::uint8_t chunk[256];
    for (ssize_t got = 0; thrown.size() < kMostDiscardedKept;) {
      got = ::read(port_->handle(), chunk, sizeof chunk);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0)
        break;
      thrown.insert(thrown.end(), chunk, chunk + got);
    }
    port_->clear(QSerialPort::Input);
    return thrown;
  }

  std::optional<LineSettings> Settings() const override { return settings_; }
  const PortWords& Wording() const override { return SerialPortWords(); }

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

  std::unique_ptr<PortClaim> claim_;
  std::unique_ptr<QSerialPort> port_;
  LineSettings settings_;
  bool failed_ = false;
};

}  // namespace

QtPortProvider::QtPortProvider(std::vector<std::string> extraPorts)
    : extraPorts_(std::move(extraPorts)) {}

void QtPortProvider::AddPort(const std::string& name) {
  if (std::find(extraPorts_.begin(), extraPorts_.end(), name) == extraPorts_.end())
    extraPorts_.push_back(name);
}

void QtPortProvider::RemovePort(const std::string& name) {
  std::erase(extraPorts_, name);
}

namespace {

// The /dev/serial/by-id names of the devices, by the device each one leads to.
std::map<std::string, std::string> NamesById() {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/dev/serial/by-id", error)) {
    const auto device = fs::canonical(entry.path(), error);
    if (!error)
      names.emplace(device.string(), entry.path().string());
  }
  return names;
}

std::string Canonical(const std::string& path) {
  std::error_code error;
  const auto canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical.string();
}

}  // namespace

std::vector<PortInfo> QtPortProvider::ListPorts() {
  const auto byId = NamesById();
  const auto idOf = [&byId](const std::string& path) {
    const auto it = byId.find(Canonical(path));
    return it == byId.end() ? std::string() : it->second;
  };
  std::vector<PortInfo> ports;
  for (const auto& info : QSerialPortInfo::availablePorts()) {
    const std::string name = info.systemLocation().toStdString();
    ports.push_back({name, info.description().toStdString(), info.manufacturer().toStdString(),
                     info.serialNumber().toStdString(), idOf(name)});
  }
  const auto byName = [](const PortInfo& a, const PortInfo& b) { return a.name < b.name; };
  const auto sameName = [](const PortInfo& a, const PortInfo& b) { return a.name == b.name; };
  std::sort(ports.begin(), ports.end(), byName);
  ports.erase(std::unique(ports.begin(), ports.end(), sameName), ports.end());
  for (const auto& extra : extraPorts_) {
    const auto listed = [&extra](const PortInfo& port) { return port.name == extra; };
    if (std::none_of(ports.begin(), ports.end(), listed))
      ports.push_back({extra, {}, {}, {}, idOf(extra)});
  }
  return ports;
}

namespace {

// What the open port runs with; a modem line the device lacks reads as off.
LineSettings SettingsInForce(QSerialPort& port) {
  LineSettings settings;
  settings.baud = static_cast<std::uint32_t>(port.baudRate());
  settings.dataBits = static_cast<int>(port.dataBits());
  switch (port.parity()) {
    case QSerialPort::NoParity:
      settings.parity = 'N';
      break;
    case QSerialPort::EvenParity:
      settings.parity = 'E';
      break;
    case QSerialPort::OddParity:
      settings.parity = 'O';
      break;
    default:
      settings.parity = '?';
      break;
  }
  settings.stopBits = port.stopBits() == QSerialPort::TwoStop ? 2 : 1;
  const QSerialPort::PinoutSignals lines = port.pinoutSignals();
  settings.dtr = (lines & QSerialPort::DataTerminalReadySignal) != 0;
  settings.rts = (lines & QSerialPort::RequestToSendSignal) != 0;
  return settings;
}

// Qt Serial Port watches an open port's descriptor with socket notifiers, which want an event
// dispatcher on the thread that opens it, though no event loop ever runs there. The program's
// main thread has one; a thread of the program's own (the panels of a plant, each on its own
// port) has none until asked, and without it every open warned on standard error. An event loop
// made once asks for it; Qt deletes it when the thread ends.
void GiveThreadEventDispatcher() {
  if (QAbstractEventDispatcher::instance() == nullptr)
    QEventLoop ensured;
}

std::unique_ptr<QSerialPort> MakePort(const std::string& name) {
  GiveThreadEventDispatcher();
  auto port = std::make_unique<QSerialPort>();
  port->setPortName(QString::fromStdString(name));
  return port;
}

}  // namespace

bool QtPortProvider::Owns(const std::string& name) const {
  return name.find("://") == std::string::npos;
}

std::unique_ptr<SerialPort> QtPortProvider::Open(const std::string& name, OpenFailure& failure) {
  if (!LockFileNameFits(name)) {
    failure = SerialFailure(SerialCause::kNameTooLong);
    return nullptr;
  }
  // Nothing touches the device before it is ours: a held port is refused here, untouched.
  auto claim = PortClaim::Take(name, failure);
  if (!claim)
    return nullptr;
  auto port = MakePort(name);
  port->setBaudRate(QSerialPort::Baud19200);
  port->setDataBits(QSerialPort::Data8);
  port->setParity(QSerialPort::EvenParity);
  port->setStopBits(QSerialPort::OneStop);
  port->setFlowControl(QSerialPort::NoFlowControl);
  // Qt takes the port's lock file, sets TIOCEXCL and applies the settings, all or nothing.
  if (!port->open(QIODevice::ReadWrite)) {
    if (port->error() == QSerialPort::PermissionError) {
      // The device opened for us, so it is the lock file: a program that keeps to lock files
      // alone holds the port. Qt refused before touching the device.
      failure = SerialFailure(SerialCause::kHeld);
      return nullptr;
    }
    // The port refused a setting (a pseudo-terminal has no parity). It keeps what it accepts
    // one by one, and Qt opens it with exactly that; the flag Qt left behind is ours to clear.
    ::ioctl(claim->Descriptor(), TIOCNXCL);
    termios accepted{};
    port = MakePort(name);
    if (ApplyLineSettingsOneByOne(claim->Descriptor(), accepted))
      UseLineSettings(*port, accepted);
    if (!port->open(QIODevice::ReadWrite)) {
      failure = SerialFailure(SerialCause::kOther, port->errorString().toStdString());
      return nullptr;
    }
  }
  // Nothing received while the port was closed belongs to this exchange.
  ::tcflush(port->handle(), TCIFLUSH);
  port->setDataTerminalReady(true);
  port->setRequestToSend(true);
  const LineSettings settings = SettingsInForce(*port);
  port->clearError();
  return std::make_unique<QtSerialPort>(std::move(claim), std::move(port), settings);
}

}  // namespace tavik
