// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/soak/soak.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/catalogue.h"
#include "layout/layout_store.h"
#include "protocol/exchange_words.h"
#include "protocol/layout_codec.h"
#include "tests/support/memory_window.h"
#include "tests/support/panel_process.h"
#include "transports/serial/qt_serial_port.h"

namespace tavik::soak {

namespace {

// The machine's clock, with the pause between the write frames cut to `pauseMs`. A poll of the
// reception sleeps 6 ms at most; anything longer is that pause.
class SoakClock final : public Clock {
 public:
  explicit SoakClock(unsigned pauseMs) : pauseMs_(pauseMs) {}
  std::uint32_t Ticks() override { return SystemClock().Ticks(); }
  void Sleep(std::uint32_t ms) override { SystemClock().Sleep(ms > kLongestPoll ? pauseMs_ : ms); }

 private:
  static constexpr std::uint32_t kLongestPoll = 50;
  unsigned pauseMs_;
};

// One layout as the user composes it: the list item chosen on each line in force; -1 for a line
// whose list is empty (Pellan's lines 4 to 8), which goes out as the empty line.
struct Draw {
  int converter = 0;
  bool threeLines = false;
  int screens = 1;
  int time = 1;
  std::array<std::array<int, kMaxLines>, kMaxScreens> items{};

  int lines() const { return threeLines ? 3 : kMaxLines; }
  std::uint8_t Code(int s, int l) const {
    const int item = items[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)];
    return item < 0 ? kEmptyCode : CodeOfItem(item);
  }
  PanelLayout Layout() const {
    PanelLayout layout{.converter = converter, .time = time, .screens = screens, .lines = lines()};
    for (int s = 0; s < screens; ++s) {
      for (int l = 0; l < lines(); ++l)
        layout.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)] = Code(s, l);
    }
    return layout;
  }
  std::string Describe() const {
    std::ostringstream text;
    // The catalogue's name, as the window's converter list shows it.
    text << Cp1251ToUtf8(g_converterNames[static_cast<std::size_t>(converter)]) << ", " << lines()
         << " lines, " << screens << (screens == 1 ? " screen" : " screens") << ", " << time
         << " s";
    return text.str();
  }
};

// Every converter and both line modes in turn; the rest at random. Screens go until the names
// frame fits one frame.
Draw DrawLayout(int round, std::mt19937_64& random) {
  Draw draw;
  draw.converter = round % kConverterCount;
  draw.threeLines = (round / kConverterCount) % 2 == 1;
  draw.screens = std::uniform_int_distribution<int>(1, kMaxScreens)(random);
  draw.time = std::uniform_int_distribution<int>(kMinTime, kMaxTime)(random);
  const int offered = ListLength(draw.converter);
  // Pellan offers lists for its three lines only.
  const int listed = draw.converter == kPellanPosition ? 3 : kMaxLines;
  std::uniform_int_distribution<int> item(0, offered - 1);
  for (auto& screen : draw.items) {
    for (int l = 0; l < kMaxLines; ++l)
      screen[static_cast<std::size_t>(l)] = l < listed ? item(random) : -1;
  }
  while (draw.screens > 1 && CheckLayout(draw.Layout()))
    --draw.screens;
  return draw;
}

class Soak {
 public:
  Soak(const std::string& port, unsigned pauseMs) : ports_({port}), clock_(pauseMs) {
    window_.SetEventSink(&dlg_);
    ResetLayoutStore();
    dlg_.OnInitDialog();
    for (int item = window_.GetCount(res::kPortList) - 1; item > 0; --item) {
      if (window_.GetPortName(res::kPortList, item).utf8() == port)
        portItem_ = item;
    }
  }
  ~Soak() { window_.SetEventSink(nullptr); }
  Soak(const Soak&) = delete;
  Soak& operator=(const Soak&) = delete;

  bool ready() const { return portItem_ > 0; }

  // One write and read back; the problems found, empty when the read gave back the layout.
  std::vector<std::string> RoundTrip(const Draw& draw) {
    std::vector<std::string> problems;
    window_.UserSelect(res::kPortList, portItem_);  // a failed open has put the list at "НЕТ"
    Compose(draw);
    const PanelLayout written = draw.Layout();
    for (int s = 0; s < draw.screens; ++s) {
      for (int l = 0; l < draw.lines(); ++l) {
        if (g_screenCodes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)] !=
            written.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)])
          problems.push_back("the window composed another code at " + Where(s, l));
      }
    }
    window_.ClearMessages();

    window_.UserClick(res::kWriteButton);
    if (Boxes() != std::vector<std::string>{std::string(kWriteDoneText.utf8)}) {
      problems.push_back("the write showed " + Joined(Boxes()));
      return problems;
    }

    Forget(draw.converter);
    window_.UserClick(res::kReadButton);
    if (!Boxes().empty()) {
      problems.push_back("the read showed " + Joined(Boxes()));
      return problems;
    }
    const int converter = *ConverterOfFamily(static_cast<int>(*FamilyOfConverter(draw.converter)));
    Expect(problems, "converter", window_.GetCurSel(res::kConverterList), converter);
    Expect(problems, "time", dlg_.m_nTime, draw.time);
    Expect(problems, "screens", dlg_.m_nScreens, draw.screens);
    Expect(problems, "lines", static_cast<int>(dlg_.m_nLines), draw.lines());
    Expect(problems, "3-line check", window_.GetCheck(res::kLineModeCheck) ? 1 : 0,
           draw.threeLines ? 1 : 0);
    for (int s = 0; s < draw.screens; ++s) {
      for (int l = 0; l < draw.lines(); ++l) {
        Expect(problems, "code at " + Where(s, l),
               g_screenCodes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)],
               written.codes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)]);
      }
    }
    return problems;
  }

 private:
  // As a user would: converter, line mode, screen count, time, then each screen's lines.
  void Compose(const Draw& draw) {
    window_.UserSelect(res::kConverterList, draw.converter);
    if (window_.GetCheck(res::kLineModeCheck) != draw.threeLines)
      window_.UserClick(res::kLineModeCheck);
    window_.UserType(res::kScreensEdit, std::to_string(draw.screens));
    window_.UserType(res::kTimeEdit, std::to_string(draw.time));
    for (int s = 0; s < draw.screens; ++s) {
      window_.UserClick(res::kScreenRadios[s]);
      for (int l = 0; l < draw.lines(); ++l) {
        const int item = draw.items[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)];
        if (item < 0) {
          // An empty list: the line is an empty line, as a read of a panel holding it leaves it.
          g_screenCodes[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)] = kEmptyCode;
        } else {
          window_.UserSelect(res::LineList(l), item);
        }
      }
    }
  }

  // Everything the read is to bring back, changed: the store, the converter and the time.
  void Forget(int converter) {
    ResetLayoutStore();
    window_.UserSelect(res::kConverterList, converter == 4 ? 1 : 4);
    window_.UserType(res::kTimeEdit, "1");
    window_.ClearMessages();
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : window_.Messages())
      texts.push_back(Cp1251ToUtf8(box.text));
    return texts;
  }
  static std::string Joined(const std::vector<std::string>& texts) {
    if (texts.empty())
      return "no message";
    std::string joined;
    for (const auto& text : texts)
      joined += (joined.empty() ? "\"" : ", \"") + text + "\"";
    return joined;
  }
  static std::string Where(int s, int l) {
    return "screen " + std::to_string(s + 1) + " line " + std::to_string(l + 1);
  }
  template <typename T>
  static void Expect(std::vector<std::string>& problems, const std::string& what, T read,
                     T written) {
    if (read != written) {
      problems.push_back(what + ": read " + std::to_string(read) + ", written " +
                         std::to_string(written));
    }
  }

  QtPortProvider ports_;
  SoakClock clock_;
  MemoryWindow window_;
  CTavikDlg dlg_{DialogServices{window_, ports_, clock_, "tavik"}};
  int portItem_ = 0;
};

}  // namespace

SoakReport RunSoak(const SoakOptions& options, std::ostream& out) {
  SoakReport report;
  out << "seed " << options.seed << '\n';
  std::unique_ptr<PanelProcess> panel;
  std::string port = options.port;
  if (port.empty()) {
    panel = std::make_unique<PanelProcess>(
        options.panelProgram,
        std::filesystem::temp_directory_path() / ("tavik-soak-" + std::to_string(::getpid())),
        options.panelOptions);
    if (!panel->started()) {
      out << "tavik-panel did not start (" << options.panelProgram << ")\n";
      return report;
    }
    port = panel->port();
    out << "panel on " << panel->terminal() << '\n';
  }
  Soak soak(port, options.pauseMs);
  if (!soak.ready()) {
    out << "no port " << port << '\n';
    return report;
  }
  report.started = true;

  std::mt19937_64 random(options.seed);
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < options.rounds; ++round) {
    const Draw draw = DrawLayout(round, random);
    const auto problems = soak.RoundTrip(draw);
    ++report.rounds;
    if (!problems.empty()) {
      ++report.mismatches;
      out << "round " << round + 1 << " (" << draw.Describe() << "):\n";
      for (const auto& problem : problems)
        out << "  " << problem << '\n';
    }
    if ((round + 1) % 100 == 0 && round + 1 < options.rounds)
      out << round + 1 << " round trips, " << report.mismatches << " mismatched" << std::endl;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  out << report.rounds << " round trips, " << report.mismatches << " mismatched, in "
      << static_cast<int>(took.count() + 0.5) << " s (seed " << options.seed << ")\n";
  return report;
}

}  // namespace tavik::soak
