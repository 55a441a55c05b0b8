// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the panel's answer to "Чтение", through the whole dialog on the in-memory window:
// the dialog must never crash, and a reply it cannot take whole must leave the layout store and
// every control as they were. The read runs in 8- or 3-line mode, as the reply's first byte says.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/tavik_dlg.h"
#include "fuzz/fuzz_check.h"
#include "layout/layout_store.h"
#include "link/layout_codec.h"
#include "platform/memory_window.h"
#include "res/control_ids.h"
#include "res/dialog_template.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"

namespace {

using namespace tavik;  // the "..."_cp texts
using tavik::ControlId;

constexpr std::string_view kRefused = "Недопустимый аргумент."_cp;
constexpr std::string_view kNoAnswer = "Нет ответа"_cp;
using tavik::MemoryWindow;

// Everything the user can see of a control.
struct ControlState {
  std::vector<tavik::Text> items;
  int selection;
  tavik::Text text;
  bool checked, enabled;
  bool operator==(const ControlState&) const = default;
};

std::vector<ControlState> Snapshot(const MemoryWindow& window) {
  std::vector<ControlState> state;
  for (const auto& control : tavik::res::MainDialogTemplate().controls) {
    if (control.id == tavik::res::kStaticLabel)
      continue;
    const ControlId id = control.id;
    state.push_back({window.Items(id), window.GetCurSel(id), window.GetWindowText(id),
                     window.GetCheck(id), window.IsWindowEnabled(id)});
  }
  return state;
}

// A dialog after start-up, on its port, in 8- or 3-line mode. Building one is most of the cost
// of a run, so it is kept for the next run as long as it is provably as built: a refused reply
// must leave the store and every control as they were (checked below), and the layout store,
// which the dialogs share, is compared with what it held when this one was built.
struct Session {
  MemoryWindow window;
  tavik::testing::FakePorts ports;
  tavik::testing::FakeClock clock;
  std::shared_ptr<tavik::testing::FakeLine> line = ports.Add("/dev/ttyS0");
  tavik::CTavikDlg dlg{tavik::DialogServices{window, ports, clock, "tavik"}};
  tavik::ScreenGrid codes{}, items{};
  std::vector<ControlState> controls;

  explicit Session(bool threeLines) {
    tavik::ResetLayoutStore();
    window.SetEventSink(&dlg);
    FUZZ_REQUIRE(dlg.OnInitDialog());
    FUZZ_REQUIRE(window.UserSelect(tavik::res::kPortList, 1));
    if (threeLines)
      window.UserClick(tavik::res::kLineModeCheck);
    codes = tavik::g_screenCodes;
    items = tavik::g_screenItems;
    controls = Snapshot(window);
  }
  ~Session() { window.SetEventSink(nullptr); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool AsBuilt() const { return tavik::g_screenCodes == codes && tavik::g_screenItems == items; }
};

std::unique_ptr<Session> g_sessions[2];

void ReadWith(std::span<const std::uint8_t> reply, bool threeLines) {
  auto& session = g_sessions[threeLines ? 1 : 0];
  if (!session || !session->AsBuilt())
    session = std::make_unique<Session>(threeLines);
  MemoryWindow& window = session->window;
  tavik::CTavikDlg& dlg = session->dlg;
  window.ClearMessages();
  session->line->writes.clear();

  const tavik::Bytes answer(reply.begin(), reply.end());
  session->line->onWrite = [&answer](tavik::testing::FakeLine& l, const tavik::Bytes&) {
    l.Queue(answer);
  };
  const int linesBefore = dlg.m_nLines;
  const auto decoded = tavik::DecodeReadReply(reply, linesBefore);

  FUZZ_REQUIRE(window.UserClick(tavik::res::kReadButton));
  FUZZ_REQUIRE(!session->line->open);  // the port is let go whatever came back

  const auto told = [&window](tavik::Text text) {
    for (const auto& message : window.Messages()) {
      if (message.text == text)
        return true;
    }
    return false;
  };
  const tavik::Text refused(kRefused);
  const tavik::Text silent(kNoAnswer);
  if (reply.empty() || !decoded.reply) {
    FUZZ_REQUIRE(window.Messages().size() == 1);
    FUZZ_REQUIRE(told(reply.empty() ? silent : refused));
    FUZZ_REQUIRE(session->AsBuilt());
    FUZZ_REQUIRE(Snapshot(window) == session->controls);
    FUZZ_REQUIRE(dlg.m_nLines == linesBefore);
  } else {
    const tavik::ReadReply& got = *decoded.reply;
    // A time outside 1..60 is taken as read, and the data exchange then says so.
    FUZZ_REQUIRE(!told(refused) && !told(silent));
    for (int s = 0; s < got.screens; ++s) {
      for (int l = 0; l < got.codeLines; ++l)
        FUZZ_REQUIRE(tavik::g_screenCodes[s][l] == got.codes[s][l]);
    }
    FUZZ_REQUIRE(dlg.m_nScreens == got.screens);
    session.reset();  // no longer as built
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
