// SPDX-License-Identifier: GPL-3.0-or-later
// The provider list the programs open ports through: a transport they do not have plugs in with
// a scheme of its own, speaks in its own words, and the protocol runs on it unchanged.
#include "transports/all_ports.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "protocol/exchange_log.h"
#include "protocol/layout_exchange.h"
#include "protocol/traced_port.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/open_cause_name.h"
#include "tests/support/qt_application.h"

namespace tavik {
namespace {

using testing::CauseName;
using testing::FakeLine;
using testing::FakePort;

// Plugs a scripted loop transport into the provider list beside a missing device path and a socket
// address, then lists, removes and opens ports by name. The fixture hands the transport over to
// the list but keeps a plain pointer to it, so that tests can script and inspect the one FakeLine
// its ports share. These words travel with that line: a failure during an exchange is logged and
// told with them. The last test uses a bare PortProviders to show what becomes of a name without
// an owner.
constexpr PortWords kLoopWords{
    .failedUnderWait = {"Петля разомкнулась через %1.",
                        {"петля разомкнулась через %1", "the loop opened after %1"}},
    .lineNotReported = {"линия самой петли", "the loop's own line"}};

// A transport of loop:// names; loop://busy is taken by another client.
class LoopTransport final : public Transport {
 public:
  // Prepares the line before a port is opened on it. kLoopWords has static storage, so the pointer
  // kept in the line stays valid.
  LoopTransport() {
    line->wording = &kLoopWords;
    line->settings = std::nullopt;
  }
  bool Owns(const std::string& name) const override { return name.starts_with("loop://"); }
  void AddPort(const std::string& name) override { names_.push_back(name); }
  void RemovePort(const std::string& name) override { std::erase(names_, name); }
  std::vector<PortInfo> ListPorts() override {
    std::vector<PortInfo> ports;
    for (const std::string& name : names_)
      ports.push_back({name, "a loop", {}, {}, {}});
    return ports;
  }
  using PortProvider::Open;
  // Fills in failure only when it returns null; on success the caller's value stays as it was.
  std::unique_ptr<SerialPort> Open(const std::string& name, OpenFailure& failure) override {
    if (name == "loop://busy") {
      failure = {OpenCause::kBusy, "Петля занята другим клиентом."};
      return nullptr;
    }
    // Ports share the same line, so its counters and recorded writes can still be read once a port
    // is gone.
    return std::make_unique<FakePort>(line);
  }

  std::shared_ptr<FakeLine> line = std::make_shared<FakeLine>();

 private:
  std::vector<std::string> names_;
};

class AllPortsWithALoop : public ::testing::Test {
 protected:
  void SetUp() override {
    auto transport = std::make_unique<LoopTransport>();
    // The pointer has to be taken before the move, which leaves the unique_ptr empty.
    loop_ = transport.get();
    ports_.Add(std::move(transport));
    // Comes after Add, since a name that no added transport owns is dropped.
    ports_.AddPort("loop://a");
  }

  testing::FakeClock clock_;
  // Built from clock_, which is therefore declared first and destroyed last.
  AllPorts ports_{clock_, {"/tmp/tavik-no-such-panel", "socket://127.0.0.1:1"}};
  LoopTransport* loop_ = nullptr;
};

TEST_F(AllPortsWithALoop, ListsItsPortsAfterThoseOfTheOtherTransports) {
  const auto ports = ports_.ListPorts();
  // At least three, not exactly three, because other ports may come first in the list. With fewer,
  // size() - 3 would wrap round to a huge index.
  ASSERT_GE(ports.size(), 3u);
  EXPECT_EQ(ports[ports.size() - 3].name, "/tmp/tavik-no-such-panel");
  EXPECT_EQ(ports[ports.size() - 2].name, "socket://127.0.0.1:1");
  EXPECT_EQ(ports.back().name, "loop://a");
  EXPECT_EQ(ports.back().description, "a loop");
}

TEST_F(AllPortsWithALoop, ANameRemovedIsListedNoMoreAndTheOthersStay) {
  // The names go one after another from the same list, so three entries would shrink to 2, 1 and
  // 0. A drop of exactly one shows that no other entry went with the name.
  for (const char* name : {"/tmp/tavik-no-such-panel", "socket://127.0.0.1:1", "loop://a"}) {
    SCOPED_TRACE(name);
    const auto before = ports_.ListPorts();
    ports_.RemovePort(name);
    const auto after = ports_.ListPorts();
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
                             [name](const PortInfo& port) { return port.name == name; }));
  }
  ports_.RemovePort("nowhere://x");  // no transport owns it: nothing to do
}

TEST_F(AllPortsWithALoop, TakesItsOwnNamesAndLeavesTheOthersTheirs) {
  OpenFailure failure;
  EXPECT_TRUE(ports_.Open("loop://a", failure));
  EXPECT_EQ(loop_->line->opens, 1);

  EXPECT_FALSE(ports_.Open("loop://busy", failure));
  EXPECT_STREQ(CauseName(failure.cause), "busy");
  EXPECT_EQ(failure.words, "Петля занята другим клиентом.");

  EXPECT_FALSE(ports_.Open("/tmp/tavik-no-such-panel", failure));
  EXPECT_EQ(failure.words, "Устройство не найдено: порт отсутствует или отключён.");
  EXPECT_FALSE(ports_.Open("lop://a", failure));
  EXPECT_EQ(failure.words,
            "Неверный адрес порта: Адрес порта должен начинаться с socket:// или rfc2217://.");
  EXPECT_EQ(loop_->line->opens, 1);
}

TEST_F(AllPortsWithALoop, TheProtocolRunsOnItAndTellsItsFailureInItsWords) {
  // The line fails as soon as the request is written, so RequestLayout returns false without a
  // reply.
  loop_->line->onWrite = [](FakeLine& line, const Bytes&) { line.failed = true; };
  ExchangeLog log([] { return std::chrono::system_clock::time_point{}; });
  std::vector<std::string> events, eventsRu;
  log.onEntry = [&](const TraceEntry& entry) {
    if (entry.direction != TraceEntry::Direction::kEvent)
      return;
    events.push_back(entry.text.en);
    eventsRu.push_back(entry.text.ru);
  };
  OpenFailure failure;
  {
    auto port = OpenTracedPort(ports_, "loop://a", log, failure);
    ASSERT_TRUE(port);
    Bytes tx, rx;
    EXPECT_FALSE(RequestLayout(*port, clock_, tx, rx));
    EXPECT_EQ(loop_->line->writes.size(), 1u);
  }
  ASSERT_TRUE(log.LastWait());
  EXPECT_EQ(FillIn(log.LastWait()->failedWords.message, {"6 мс"}),
            "Петля разомкнулась через 6 мс.");
  EXPECT_FALSE(OpenTracedPort(ports_, "loop://busy", log, failure));
  // The provider gives its refusal in one language only, so the same Russian words end both the
  // English and the Russian entry.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "open loop://a: the loop's own line",
                        "the loop opened after 6 ms",
                        "close loop://a",
                        "open loop://busy failed: Петля занята другим клиентом.",
                    }));
  EXPECT_EQ(eventsRu, (std::vector<std::string>{
                          "порт loop://a открыт: линия самой петли",
                          "петля разомкнулась через 6 мс",
                          "порт loop://a закрыт",
                          "порт loop://busy не открылся: Петля занята другим клиентом.",
                      }));
}

TEST(PortProviders, ANameNoTransportOwnsIsNeitherListedNorOpened) {
  PortProviders ports;
  ports.Add(std::make_unique<LoopTransport>());
  // Passed over without an error: the name is not kept, and only Open reports it, as not found.
  ports.AddPort("/dev/ttyUSB0");
  EXPECT_TRUE(ports.ListPorts().empty());
  OpenFailure failure;
  EXPECT_FALSE(ports.Open("/dev/ttyUSB0", failure));
  EXPECT_STREQ(CauseName(failure.cause), "not found");
  EXPECT_EQ(failure.words, "Нет такого порта: /dev/ttyUSB0.");
}

}  // namespace
}  // namespace tavik
