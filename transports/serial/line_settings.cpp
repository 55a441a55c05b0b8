// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/serial/line_settings.h"

#include <QSerialPort>
#include <array>
#include <utility>

namespace tavik {

namespace {

// The B constants are codes rather than rates on Linux, so a speed read from termios has to be
// looked up here before Qt can take it.
constexpr std::array<std::pair<speed_t, qint32>, 12> kSpeeds{{{B1200, 1200},
                                                              {B2400, 2400},
                                                              {B4800, 4800},
                                                              {B9600, 9600},
                                                              {B19200, 19200},
                                                              {B38400, 38400},
                                                              {B57600, 57600},
                                                              {B115200, 115200},
                                                              {B230400, 230400},
                                                              {B460800, 460800},
                                                              {B500000, 500000},
                                                              {B921600, 921600}}};

using Change = void (*)(termios&);

// The same changes Qt Serial Port makes when it opens a port at these settings.
constexpr std::array<Change, 6> kChanges{
    [](termios& tio) {
      ::cfmakeraw(&tio);
      tio.c_cflag |= CLOCAL | CREAD;
      // With VMIN and VTIME both 0, a read returns at once with what is queued, or with 0 bytes
      // when nothing is.
      tio.c_cc[VMIN] = 0;
      tio.c_cc[VTIME] = 0;
    },
    [](termios& tio) {
      ::cfsetispeed(&tio, B19200);
      ::cfsetospeed(&tio, B19200);
    },
    [](termios& tio) { tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS8; },
    [](termios& tio) {
      // CMSPAR has to go as well as PARODD: left set beside PARENB, it would make the parity space
      // instead of even.
      tio.c_cflag = (tio.c_cflag & ~(PARODD | CMSPAR)) | PARENB;
      // INPCK turns the parity check on for input; with PARMRK and IGNPAR both clear, a byte that
      // fails it is read as 0.
      tio.c_iflag = (tio.c_iflag & ~(PARMRK | IGNPAR)) | INPCK;
    },
    [](termios& tio) { tio.c_cflag &= ~CSTOPB; },
    [](termios& tio) {
      tio.c_cflag &= ~CRTSCTS;
      tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    },
};

}  // namespace

bool ApplyLineSettingsOneByOne(int fd, termios& accepted) {
  for (const Change change : kChanges) {
    // Each change starts from what the port holds now, so a setting it refused is not asked for
    // again along with the next one.
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
      return false;
    change(tio);
    ::tcsetattr(fd, TCSANOW, &tio);  // a refusal leaves this setting as the port has it
  }
  // Only this last read tells what was kept, since tcsetattr reports success when even one of the
  // changes asked for was made.
  return ::tcgetattr(fd, &accepted) == 0;
}

void UseLineSettings(QSerialPort& port, const termios& tio) {
  // Stays 19200 when the terminal's output speed is not in the table.
  qint32 baud = 19200;
  for (const auto& [speed, rate] : kSpeeds) {
    if (::cfgetospeed(&tio) == speed)
      baud = rate;
  }
  port.setBaudRate(baud);
  // The size is a two-bit field, compared whole: CS8 has the bits of both CS6 and CS7, so testing
  // single bits would confuse them.
  switch (tio.c_cflag & CSIZE) {
    case CS5:
      port.setDataBits(QSerialPort::Data5);
      break;
    case CS6:
      port.setDataBits(QSerialPort::Data6);
      break;
    case CS7:
      port.setDataBits(QSerialPort::Data7);
      break;
    default:
      port.setDataBits(QSerialPort::Data8);
      break;
  }
  // PARENB is tested first because PARODD and CMSPAR count only with it: a pseudo-terminal that
  // dropped PARENB gives NoParity, whatever the other two say.
  if ((tio.c_cflag & PARENB) == 0)
    port.setParity(QSerialPort::NoParity);
  else if ((tio.c_cflag & CMSPAR) != 0)
    port.setParity((tio.c_cflag & PARODD) != 0 ? QSerialPort::MarkParity
                                               : QSerialPort::SpaceParity);
  else
    port.setParity((tio.c_cflag & PARODD) != 0 ? QSerialPort::OddParity : QSerialPort::EvenParity);
  port.setStopBits((tio.c_cflag & CSTOPB) != 0 ? QSerialPort::TwoStop : QSerialPort::OneStop);
  // Qt takes one kind of flow control, so hardware wins when both are set; IXANY alone counts as
  // none.
  if ((tio.c_cflag & CRTSCTS) != 0)
    port.setFlowControl(QSerialPort::HardwareControl);
  else if ((tio.c_iflag & (IXON | IXOFF)) != 0)
    port.setFlowControl(QSerialPort::SoftwareControl);
  else
    port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace tavik
