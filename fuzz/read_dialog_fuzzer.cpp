// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the panel's answer to "Чтение", through the whole dialog on the in-memory window:
// the dialog must never crash, and a reply it cannot take whole must leave the layout store and
// every control as they were. The read runs in 8- or 3-line mode, as the reply's first byte says,
// and always on the dialog as it was after start-up, so that a finding replays from its input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "fuzz/fuzz_check.h"
#include "layout/layout_store.h"
#include "protocol/layout_codec.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/memory_window.h"

namespace {

using namespace tavik;  // the "..."_cp texts

constexpr std::string_view kRefused = "Недопустимый аргумент."_cp;
constexpr std::string_view kNoAnswer = "Нет ответа"_cp;
using tavik::MemoryWindow;

// The dialog's own state: its public members. The rest are the services it was built with.
struct DialogState {
  int icon;
  std::uint8_t testState;
  std::int8_t testHi, testLo;
  tavik::Bytes txFrame, rxBytes;  // each read builds and fills them afresh
  tavik::PortName port;
  int screen, time, screens;
  std::uint8_t testPattern, lines;
  int lines3;

  static DialogState Of(const tavik::CTavikDlg& d) {
    return {d.m_hIcon,        d.m_nTestState, d.m_nTestHi, d.m_nTestLo, d.m_txFrame,
            d.m_rxBytes,      d.m_strPort,    d.m_nScreen, d.m_nTime,   d.m_nScreens,
            d.m_nTestPattern, d.m_nLines,     d.m_bLines3};
  }
  void RestoreTo(tavik::CTavikDlg& d) const {
    d.m_hIcon = icon;
    d.m_nTestState = testState;
    d.m_nTestHi = testHi;
    d.m_nTestLo = testLo;
    d.m_txFrame = txFrame;
    d.m_rxBytes = rxBytes;
    d.m_strPort = port;
    d.m_nScreen = screen;
    d.m_nTime = time;
    d.m_nScreens = screens;
    d.m_nTestPattern = testPattern;
    d.m_nLines = lines;
    d.m_bLines3 = lines3;
    d.Log().Forget();  // the exchange log keeps no more than the last wait, and no sink is set
  }
  // All but the frame buffers.
  auto Settings() const {
    return std::tie(icon, testState, testHi, testLo, port, screen, time, screens, testPattern,
                    lines, lines3);
  }
};
// Every run starts from the dialog as built, restored member by member: a member added to the
// dialog must be added to DialogState too, or runs would see what earlier runs left. The size
// is the reminder. (The hook onPanelHoldsShownLayout is unset here and no run sets it; the log
// names the port its entries cross only for a sink, and none is set.)
static_assert(sizeof(tavik::CTavikDlg) == 712, "a dialog member is missing from DialogState");

// A dialog after start-up, on its port, in 8- or 3-line mode. Building one costs more than a
// read, so it is built once and each run starts from a copy of its state as built: the window's
// controls, the layout store (which the dialogs share) and the dialog's members.
struct Session {
  MemoryWindow window;
  tavik::testing::FakePorts ports;
  tavik::testing::FakeClock clock;
  std::shared_ptr<tavik::testing::FakeLine> line = ports.Add("/dev/ttyS0");
  tavik::CTavikDlg dlg{tavik::DialogServices{window, ports, clock, "tavik"}};
  MemoryWindow built;
  tavik::ScreenGrid codes{}, items{};
  DialogState dialog{};

  explicit Session(bool threeLines) {
    tavik::ResetLayoutStore();
    window.SetEventSink(&dlg);
    FUZZ_REQUIRE(dlg.OnInitDialog());
    FUZZ_REQUIRE(window.UserSelect(tavik::res::kPortList, 1));
    if (threeLines)
      window.UserClick(tavik::res::kLineModeCheck);
    built.RestoreState(window);
    codes = tavik::g_screenCodes;
    items = tavik::g_screenItems;
    dialog = DialogState::Of(dlg);
  }
  ~Session() { window.SetEventSink(nullptr); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Restore() {
    window.RestoreState(built);
    window.ClearMessages();
    tavik::g_screenCodes = codes;
    tavik::g_screenItems = items;
    dialog.RestoreTo(dlg);
    line->writes.clear();
  }
  bool AsBuilt() const {
    return window.SameControls(built) && tavik::g_screenCodes == codes &&
           tavik::g_screenItems == items && DialogState::Of(dlg).Settings() == dialog.Settings();
  }
};

std::unique_ptr<Session> g_sessions[2];

// A box whose first line is `text`; the lines under it say what came back.
bool Told(const MemoryWindow& window, std::string_view text) {
  for (const auto& message : window.Messages()) {
    if (std::string_view(message.text).substr(0, message.text.find('\n')) == text)
      return true;
  }
  return false;
}

void ReadWith(std::span<const std::uint8_t> reply, bool threeLines) {
  auto& session = g_sessions[threeLines ? 1 : 0];
  if (!session)
    session = std::make_unique<Session>(threeLines);
  session->Restore();
  MemoryWindow& window = session->window;
  tavik::CTavikDlg& dlg = session->dlg;

  const tavik::Bytes answer(reply.begin(), reply.end());
  session->line->onWrite = [&answer](tavik::testing::FakeLine& l, const tavik::Bytes&) {
    l.Queue(answer);
  };
  const auto decoded = tavik::DecodeReadReply(reply, dlg.m_nLines);

  FUZZ_REQUIRE(window.UserClick(tavik::res::kReadButton));
  FUZZ_REQUIRE(!session->line->open && !dlg.m_hComm);  // the port is let go whatever came back

  if (reply.empty() || !decoded.reply) {
    FUZZ_REQUIRE(window.Messages().size() == 1);
    FUZZ_REQUIRE(Told(window, reply.empty() ? kNoAnswer : kRefused));
    FUZZ_REQUIRE(session->AsBuilt());
  } else {
    const tavik::ReadReply& got = *decoded.reply;
    // A time outside 1..60 is taken as read, and the data exchange then says so.
    FUZZ_REQUIRE(!Told(window, kRefused) && !Told(window, kNoAnswer));
    for (int s = 0; s < got.screens; ++s) {
      for (int l = 0; l < got.codeLines; ++l)
        FUZZ_REQUIRE(tavik::g_screenCodes[s][l] == got.codes[s][l]);
    }
    FUZZ_REQUIRE(dlg.m_nScreens == got.screens);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> reply(data, size);
  // Nothing examines a reply's first byte (the panel's address), so its lowest bit can choose the
  // line mode the read finds the dialog in: both modes are fuzzed, at one read a run.
  ReadWith(reply, !reply.empty() && (reply[0] & 1) != 0);
  return 0;
}
