// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt port backend over real pseudo-terminals, with no event loop running, as in an exchange.
#include "transports/serial/qt_serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "protocol/frame.h"
#include "protocol/reception.h"
#include "tests/support/fake_clock.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/qt_application.h"

namespace tavik {
namespace {

using testing::PseudoTerminal;

// Waits, within a generous bound, until the port counts `count` bytes: a pseudo-terminal hands
// written bytes to the other side a moment later.
bool AwaitCount(SerialPort& port, std::uint32_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto waiting = port.BytesWaiting();
    if (!waiting)
      return false;
    if (*waiting == count)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

class QtPort : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    port = provider.Open(pty.SlavePath());
    ASSERT_NE(port, nullptr) << "a pseudo-terminal refuses parity and modem lines, yet opens";
  }
  PseudoTerminal pty;
  QtPortProvider provider;
  std::unique_ptr<SerialPort> port;
};

TEST_F(QtPort, LargestFrameArrivesWholeAndTheBufferMayGoAtOnce) {
  Bytes frame = BuildFrame(kFunctionLayoutWrite, Bytes(kMaxPayload, 0x3C));
  const Bytes expected = frame;
  port->Write(frame);
  frame.assign(frame.size(), 0);  // the caller rebuilds its buffer right after the call
  EXPECT_EQ(pty.Receive(expected.size()), expected);
}

TEST_F(QtPort, ReplyBytesAreCountedAndReadInOrder) {
  ASSERT_TRUE(pty.Send({0x80, 0x6D, 0x01, 0x00, 0x42}));
  ASSERT_TRUE(AwaitCount(*port, 5));
  Bytes got;
  for (int i = 0; i < 5; ++i)
    got.push_back(port->ReadByte().value_or(0xFF));
  EXPECT_EQ(got, (Bytes{0x80, 0x6D, 0x01, 0x00, 0x42}));
  EXPECT_EQ(port->BytesWaiting(), 0u);
}

TEST_F(QtPort, WaitForReplyTakesTheReplyAndLeavesLaterBytesQueued) {
  ASSERT_TRUE(pty.Send({1, 2, 3}));
  Bytes rx;
  ASSERT_EQ(WaitReply(*port, SystemClock(), 1000, rx), WaitResult::kReply);
  EXPECT_EQ(rx, (Bytes{1, 2, 3}));

  // Counted at the deciding poll, then more arrive before the bytes are read.
  ASSERT_TRUE(pty.Send({4, 5, 6}));
  ASSERT_TRUE(AwaitCount(*port, 3));
  ASSERT_TRUE(pty.Send({7, 8}));
  ASSERT_TRUE(AwaitCount(*port, 5));
  EXPECT_EQ(port->ReadByte(), 4);
  EXPECT_EQ(port->ReadByte(), 5);
  EXPECT_EQ(port->ReadByte(), 6);
  EXPECT_EQ(port->BytesWaiting(), 2u);
  ASSERT_EQ(WaitReply(*port, SystemClock(), 1000, rx), WaitResult::kReply);
  EXPECT_EQ(rx, (Bytes{7, 8}));
}

TEST_F(QtPort, HeldPortCannotBeOpenedAgainUnderAnyName) {
  EXPECT_EQ(provider.Open(pty.SlavePath()), nullptr);
  const auto link =
      std::filesystem::temp_directory_path() / ("tavik-link-" + std::to_string(::getpid()));
  std::filesystem::remove(link);
  std::filesystem::create_symlink(pty.SlavePath(), link);
  EXPECT_EQ(provider.Open(link.string()), nullptr);
  port.reset();  // released at the end of the exchange
  EXPECT_NE(provider.Open(link.string()), nullptr);
  std::filesystem::remove(link);
}

TEST_F(QtPort, ClosingTheDeviceDuringAWaitEndsItAsATimeoutAtOnce) {
  testing::FakeClock clock;
  int sleeps = 0;
  clock.onSleep = [&](std::uint32_t) {
    if (++sleeps == 3)
      pty.CloseMaster();  // the device goes away in the middle of the wait
  };
  Bytes rx{1};
  EXPECT_EQ(WaitReply(*port, clock, 1000, rx), WaitResult::kTimeout);
  EXPECT_EQ(sleeps, 3);
  EXPECT_TRUE(rx.empty());
  EXPECT_EQ(port->BytesWaiting(), std::nullopt);
  port->Write(Bytes{1, 2, 3});  // the write's outcome is not examined, and it must not hang
  EXPECT_EQ(port->ReadByte(), std::nullopt);
}

TEST_F(QtPort, ClosingDropsWhatIsQueuedAndAnOpenStartsEmpty) {
  // The device side keeps the terminal open throughout, as the virtual panel does.
  const int hold = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(hold, 0);
  ASSERT_TRUE(pty.Send({1, 2, 3}));
  ASSERT_TRUE(AwaitCount(*port, 3));
  port.reset();
  ASSERT_TRUE(pty.Send({4, 5}));  // a late answer, while the port is closed
  int queued = 0;
  for (int i = 0; i < 500 && queued < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ::ioctl(hold, FIONREAD, &queued);
  }
  ASSERT_EQ(queued, 2);
  port = provider.Open(pty.SlavePath());
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->BytesWaiting(), 0u);
  ::close(hold);
}

TEST(QtPortProvider, ListsTheExtraNamesAfterTheSystemsPorts) {
  QtPortProvider provider({"/tmp/panel-a", "/tmp/panel-b"});
  const auto namesOf = [](const std::vector<PortInfo>& ports) {
    std::vector<std::string> names;
    for (const auto& port : ports)
      names.push_back(port.name);
    return names;
  };
  const auto names = namesOf(provider.ListPorts());
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "/tmp/panel-a");
  EXPECT_EQ(names.back(), "/tmp/panel-b");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end() - 2));
  EXPECT_EQ(namesOf(provider.ListPorts()), names) << "a stable order";
}

// The panels of a plant run side by side, each on a thread of its own from the port's open to its
// close: every port opens, carries its own bytes, and Qt has nothing to warn of.
TEST(QtPortProvider, PortsOpenAndExchangeOnThreadsOfTheirOwnAtOnce) {
  static std::vector<std::string> warnings;
  static std::mutex warningsMutex;
  warnings.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        const std::lock_guard lock(warningsMutex);
        warnings.push_back(text.toStdString());
      });
  constexpr int kPorts = 6;
  std::vector<std::unique_ptr<PseudoTerminal>> terminals;
  for (int i = 0; i < kPorts; ++i) {
    terminals.push_back(std::make_unique<PseudoTerminal>());
    ASSERT_TRUE(terminals.back()->ok());
  }
  QtPortProvider provider;
  std::vector<Bytes> replies(kPorts);
  std::vector<Bytes> sent(kPorts);
  for (int round = 0; round < 3; ++round) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kPorts; ++i) {
      threads.emplace_back([&, i] {
        auto port = provider.Open(terminals[static_cast<std::size_t>(i)]->SlavePath());
        if (!port)
          return;
        const Bytes frame = BuildFrame(kFunctionLayoutRead, Bytes{static_cast<std::uint8_t>(i)});
        port->Write(frame);
        sent[static_cast<std::size_t>(i)] =
            terminals[static_cast<std::size_t>(i)]->Receive(frame.size());
        terminals[static_cast<std::size_t>(i)]->Send({static_cast<std::uint8_t>(0xA0 + i)});
        Bytes rx;
        if (WaitReply(*port, SystemClock(), 1000, rx) == WaitResult::kReply)
          replies[static_cast<std::size_t>(i)] = rx;
      });
    }
    for (auto& thread : threads)
      thread.join();
    for (int i = 0; i < kPorts; ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + ", port " + std::to_string(i));
      EXPECT_EQ(sent[static_cast<std::size_t>(i)],
                BuildFrame(kFunctionLayoutRead, Bytes{static_cast<std::uint8_t>(i)}));
      EXPECT_EQ(replies[static_cast<std::size_t>(i)], Bytes{static_cast<std::uint8_t>(0xA0 + i)});
      sent[static_cast<std::size_t>(i)].clear();
      replies[static_cast<std::size_t>(i)].clear();
    }
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST(QtPortProvider, MissingOrNonSerialDeviceDoesNotOpen) {
  QtPortProvider provider;
  EXPECT_EQ(provider.Open("/dev/tavik-no-such-port"), nullptr);
  EXPECT_EQ(provider.Open("/dev/null"), nullptr);
}

}  // namespace
}  // namespace tavik
