// SPDX-License-Identifier: GPL-3.0-or-later
// The network ports in-process against a real ser2net in front of tavik-panel, on the system
// clock: what an rfc2217:// server answers of the line settings and what a socket:// port cannot
// know, and the link's write and read, 0xFF bytes included, on both.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "port/clock.h"
#include "protocol/layout_exchange.h"
#include "tests/support/layout_with_ff.h"
#include "tests/support/panel_process.h"
#include "tests/support/serial_server_process.h"
#include "transports/network/network_port_provider.h"
#include "transports/network/network_words.h"

namespace tavik {
namespace {

struct Form {
  const char* name;
  bool rfc2217;
  std::optional<LineSettings> settings;  // as the port reports them once open
};

// ser2net answers the line settings; a pseudo-terminal has no modem lines, so the server leaves
// DTR and RTS unanswered and they read as off.
constexpr LineSettings kAnswered{19200, 8, 'E', 1, false, false};

class NetworkPortThroughSer2net : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(panel_.started()) << "tavik-panel did not start";
    server_ = std::make_unique<SerialServerProcess>(panel_.terminal());
    ASSERT_TRUE(server_->started()) << "ser2net did not start; scripts/setup.sh installs it. What "
                                       "it said:\n"
                                    << server_->Output();
    name_ = GetParam().rfc2217 ? server_->Rfc2217Name() : server_->SocketName();
    ports_.AddPort(name_);
  }

  std::unique_ptr<SerialPort> Open() {
    OpenFailure failure;
    auto port = ports_.Open(name_, failure);
    EXPECT_TRUE(port) << name_ << ": " << failure.words << "\nser2net said:\n" << server_->Output();
    return port;
  }

  PanelProcess panel_{TAVIK_PANEL_PATH, {}};
  std::unique_ptr<SerialServerProcess> server_;
  NetworkPortProvider ports_{SystemClock()};
  std::string name_;
};

TEST_P(NetworkPortThroughSer2net, ReportsTheLineSettingsTheServerAnswered) {
  const auto port = Open();
  ASSERT_TRUE(port);
  EXPECT_EQ(port->Settings(), GetParam().settings);
  EXPECT_EQ(&port->Wording(), &NetworkPortWords(GetParam().rfc2217 ? NetworkScheme::kRfc2217
                                                                   : NetworkScheme::kSocket));
  ASSERT_EQ(ports_.ListPorts().size(), 1u);
  EXPECT_EQ(ports_.ListPorts()[0].name, name_);
}

// Each exchange on a connection of its own, as the programs make them.
TEST_P(NetworkPortThroughSer2net, WritesAndReadsBackALayoutWithFfBytes) {
  const PanelLayout layout = testing::LayoutWithFfBytes(TAVIK_EXAMPLES_DIR);
  Bytes tx, rx;
  {
    const auto port = Open();
    ASSERT_TRUE(port);
    EXPECT_EQ(WriteLayout(*port, SystemClock(), layout, tx, rx), WriteOutcome::kOk);
  }
  const auto port = Open();
  ASSERT_TRUE(port);
  ASSERT_TRUE(RequestLayout(*port, SystemClock(), tx, rx));
  const DecodedReply decoded = DecodeReadReply(rx, layout.lines);
  ASSERT_TRUE(decoded.reply) << "reply of " << rx.size() << " bytes";
  const ReadReply& reply = *decoded.reply;
  EXPECT_EQ(reply.time, layout.time);
  EXPECT_EQ(reply.screens, layout.screens);
  EXPECT_EQ(reply.lines, layout.lines);
  for (int s = 0; s < layout.screens; ++s) {
    for (int l = 0; l < layout.lines; ++l) {
      EXPECT_EQ(reply.codes[s][l], layout.codes[s][l]) << "screen " << s << ", line " << l;
    }
  }
}

// Exchanges back to back through one server, its two ports in turn on the one device, as one
// program makes them (many panels applied and checked): ser2net may still hold the device a
// moment after the connection before, and its "in use" answer then is asked again, not told.
TEST(NetworkPortsBackToBack, EveryExchangeThroughOneServerGetsThrough) {
  PanelProcess panel{TAVIK_PANEL_PATH, {}};
  ASSERT_TRUE(panel.started());
  SerialServerProcess server(panel.terminal());
  ASSERT_TRUE(server.started()) << server.Output();
  NetworkPortProvider ports{SystemClock()};
  const PanelLayout layout = testing::LayoutWithFfBytes(TAVIK_EXAMPLES_DIR);
  for (int round = 0; round < 10; ++round) {
    for (const std::string& name : {server.SocketName(), server.Rfc2217Name()}) {
      SCOPED_TRACE(name + ", round " + std::to_string(round));
      Bytes tx, rx;
      OpenFailure failure;
      {
        const auto port = ports.Open(name, failure);
        ASSERT_TRUE(port) << failure.words;
        EXPECT_EQ(WriteLayout(*port, SystemClock(), layout, tx, rx), WriteOutcome::kOk);
      }
      const auto port = ports.Open(name, failure);
      ASSERT_TRUE(port) << failure.words;
      EXPECT_TRUE(RequestLayout(*port, SystemClock(), tx, rx));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, NetworkPortThroughSer2net,
                         ::testing::Values(Form{"socket", false, std::nullopt},
                                           Form{"rfc2217", true, kAnswered}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik
