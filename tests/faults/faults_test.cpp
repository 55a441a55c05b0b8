// SPDX-License-Identifier: GPL-3.0-or-later
// Faults through a real pseudo-terminal: the window (in memory and on real widgets) and the
// program's own port code against a tavik-panel that hangs up, answers late, short, with noise
// or without end, a port another program holds, and a machine without ports. Each case checks
// what the user sees and that the layout in the window is unchanged unless a whole reply was
// applied; after a hang-up, that the window goes on working with a new panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/layout_store.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/fake_clock.h"
#include "tests/support/own_process.h"
#include "tests/support/panel_process.h"
#include "tests/support/terminal_holder.h"
#include "tests/support/varying_text.h"
#include "tests/window_seam/window_harness.h"
#include "transports/serial/qt_serial_port.h"
#include "transports/serial/serial_words.h"

namespace tavik {
namespace {

using namespace std::chrono_literals;

constexpr const char* kAppTitle = "tavik";

// A message box as the user reads it.
struct Box {
  std::string text;
  std::string caption;
  BoxIcon icon;
  bool operator==(const Box&) const = default;
};

void PrintTo(const Box& box, std::ostream* os) {
  static const char* const kIcons[] = {"warning", "exclamation", "stop"};
  *os << '"' << box.text << "\" (" << box.caption << ", " << kIcons[static_cast<int>(box.icon)]
      << ')';
}

const std::string kSeeLog = "\nПодробности — в журнале обмена (Ctrl+L).";
const Box kWriteDone{"Запись прошла успешно", "OK!", BoxIcon::kWarning};
const Box kNoReply{"Нет ответа\nПанель не ответила за #,# с." + kSeeLog, "Error!",
                   BoxIcon::kWarning};
const Box kPortFailed{
    "Нет ответа\nПорт отказал через #,# с ожидания: проверьте, подключён ли преобразователь." +
        kSeeLog,
    "Error!", BoxIcon::kWarning};
const Box kNoPortChosen{"Не выбран порт", "Error!", BoxIcon::kWarning};
const Box kPortGone{"Ошибка открытия порта\nУстройство не найдено: порт отсутствует или отключён.",
                    "Error!", BoxIcon::kWarning};
const Box kFlood{
    "Нет ответа\nЗа #,# с получено # байт без паузы — это не ответ панели: на линии "
    "говорит другое устройство или помеха." +
        kSeeLog,
    "Error!", BoxIcon::kWarning};

// A read reply that cannot be taken, of `bytes` bytes.
Box UnusableReply(int bytes) {
  return {"Недопустимый аргумент.\nПолучено " + std::to_string(bytes) +
              " байт — это не ответ панели." + kSeeLog,
          kAppTitle, BoxIcon::kStop};
}

// The layout as the window holds it: the store, the members and the controls that show it.
struct WindowLayout {
  ScreenGrid codes{};
  ScreenGrid items{};
  int time = 0, screens = 0, lines = 0, lines3 = 0, shownScreen = 0;
  int converter = 0;
  Text timeText, screensText;
  bool threeLinesChecked = false;
  std::array<int, res::kLineCount> lineSelection{}, lineCount{};
  std::array<bool, res::kLineCount> lineEnabled{};
  std::array<bool, kMaxScreens> screenChecked{}, screenEnabled{};
  bool operator==(const WindowLayout&) const = default;
};

void PrintTo(const WindowLayout& layout, std::ostream* os) {
  *os << "converter " << layout.converter << ", time " << layout.time << " (\"" << layout.timeText
      << "\"), screens " << layout.screens << " (\"" << layout.screensText << "\"), lines "
      << layout.lines << ", screen " << layout.shownScreen + 1 << " shown, codes";
  for (const auto& screen : layout.codes) {
    *os << " |";
    for (const auto code : screen)
      *os << ' ' << static_cast<int>(code);
  }
  *os << ", selections";
  for (const auto item : layout.lineSelection)
    *os << ' ' << item;
}

// A provider on a machine with no serial ports at all.
class NoPorts final : public PortProvider {
 public:
  std::vector<PortInfo> ListPorts() override { return {}; }
  std::unique_ptr<SerialPort> Open(const std::string&, OpenFailure& failure) override {
    failure = SerialFailure(SerialCause::kNotPresent);
    return nullptr;
  }
};

// The window in memory; the Qt window; the Qt window waiting on its own clock, as the program
// runs it (its events run while an exchange waits).
enum class Shell { kMemory, kQt, kQtOwnClock };

std::string ShellName(Shell shell) {
  switch (shell) {
    case Shell::kMemory:
      return "MemoryWindow";
    case Shell::kQt:
      return "QtWindow";
    case Shell::kQtOwnClock:
      return "QtWindowOwnClock";
  }
  return "";
}

void PrintTo(Shell shell, std::ostream* os) {
  *os << ShellName(shell);
}

class FaultFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    if (harness_)
      harness_->window().SetEventSink(nullptr);
    dlg.reset();
    harness_.reset();
    panel.reset();
    ResetLayoutStore();
  }

  // The panel, on the link the window lists as its port.
  void StartPanel(const std::vector<std::string>& options) {
    panel.reset();  // its link goes before the new panel makes it again
    panel = std::make_unique<PanelProcess>(TAVIK_PANEL_PATH, port_, options);
    ASSERT_TRUE(panel->started()) << "tavik-panel did not start";
  }

  // The window on `ports`, the panel's port chosen when it is listed.
  void OpenWindow(Shell shell, Clock& clock, PortProvider& ports) {
    ResetLayoutStore();
    Clock* waitsOn = &clock;
    if (shell == Shell::kMemory) {
      harness_ = std::make_unique<testing::MemoryHarness>();
    } else {
      auto qt = std::make_unique<testing::QtHarness>();
      if (shell == Shell::kQtOwnClock && &clock == &SystemClock())
        waitsOn = &qt->qt().WaitClock();
      harness_ = std::move(qt);
    }
    dlg = std::make_unique<CTavikDlg>(DialogServices{window(), ports, *waitsOn, kAppTitle});
    window().SetEventSink(dlg.get());
    ASSERT_TRUE(dlg->OnInitDialog());
    ChoosePort();
  }
  void OpenWindow(Shell shell, Clock& clock = SystemClock()) { OpenWindow(shell, clock, ports_); }

  void ChoosePort() {
    const int last = window().GetCount(res::kPortList) - 1;
    if (last > 0 && window().GetPortName(res::kPortList, last).utf8() == port_) {
      ASSERT_TRUE(harness().UserSelect(res::kPortList, last));
    }
  }

  // A layout unlike the start-up one, composed as a user would: two screens of three lines of
  // the two-channel converter, 17 s each, with screen 1 shown. Returns what the window holds.
  WindowLayout Compose() {
    EXPECT_TRUE(harness().UserSelect(res::kConverterList, PositionOfModel("DCM-2")));
    EXPECT_TRUE(harness().UserClick(res::kLineModeCheck));
    EXPECT_TRUE(harness().UserType(res::kScreensEdit, "2"));
    EXPECT_TRUE(harness().UserType(res::kTimeEdit, "17"));
    const int items[2][3] = {{3, 9, 20}, {30, 1, 12}};
    for (int s = 1; s >= 0; --s) {
      EXPECT_TRUE(harness().UserClick(res::kScreenRadios[s]));
      for (int l = 0; l < 3; ++l)
        EXPECT_TRUE(harness().UserSelect(res::LineList(l), items[s][l]));
    }
    // Enter saves the two number fields into the members, as every exchange does first.
    harness().UserPressEnter();
    EXPECT_EQ(dlg->m_nLines, 3);
    EXPECT_EQ(dlg->m_nTime, 17);
    EXPECT_TRUE(Boxes().empty());
    return Layout();
  }

  WindowLayout Layout() {
    WindowLayout layout{.codes = g_screenCodes,
                        .items = g_screenItems,
                        .time = dlg->m_nTime,
                        .screens = dlg->m_nScreens,
                        .lines = dlg->m_nLines,
                        .lines3 = dlg->m_bLines3,
                        .shownScreen = dlg->m_nScreen,
                        .converter = window().GetCurSel(res::kConverterList),
                        .timeText = window().GetWindowText(res::kTimeEdit),
                        .screensText = window().GetWindowText(res::kScreensEdit),
                        .threeLinesChecked = window().GetCheck(res::kLineModeCheck)};
    for (int l = 0; l < res::kLineCount; ++l) {
      const auto i = static_cast<std::size_t>(l);
      layout.lineSelection[i] = window().GetCurSel(res::LineList(l));
      layout.lineCount[i] = window().GetCount(res::LineList(l));
      layout.lineEnabled[i] = window().IsWindowEnabled(res::LineList(l));
    }
    for (int s = 0; s < kMaxScreens; ++s) {
      const auto i = static_cast<std::size_t>(s);
      layout.screenChecked[i] = window().GetCheck(res::kScreenRadios[s]);
      layout.screenEnabled[i] = window().IsWindowEnabled(res::kScreenRadios[s]);
    }
    return layout;
  }

  // Another converter and another time, so that a read has something to bring back.
  void Forget() {
    ASSERT_TRUE(harness().UserSelect(res::kConverterList, PositionOfModel("KR3xx")));
    ASSERT_TRUE(harness().UserType(res::kTimeEdit, "1"));
    Boxes();
  }

  // The boxes shown since the last call.
  std::vector<Box> Boxes() {
    const auto all = harness().Messages();
    std::vector<Box> fresh;
    for (std::size_t i = boxesSeen_; i < all.size(); ++i) {
      fresh.push_back({testing::MaskVarying(Cp1251ToUtf8(all[i].text)),
                       Cp1251ToUtf8(all[i].caption), all[i].icon});
    }
    boxesSeen_ = all.size();
    return fresh;
  }

  // The window holds no port, and another program may have it now.
  void ExpectPortReleased() {
    EXPECT_EQ(dlg->m_hComm, nullptr);
    EXPECT_NE(QtPortProvider().Open(port_), nullptr) << "the port is still held";
  }

  // The frames the panel has seen, one line of its log each.
  int FramesSeenByPanel() const {
    const auto log = panel->Log();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.rfind("<- ", 0) == 0 && line.find("no frame") == std::string::npos;
    }));
  }

  // The panel logs what it did just after doing it, and the window may have seen the deed
  // first: its log is given a few seconds to catch up.
  bool PanelSaid(const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      const auto log = panel->Log();
      if (std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
          }))
        return true;
      if (std::chrono::steady_clock::now() >= deadline)
        return false;
      std::this_thread::sleep_for(20ms);
    }
  }

  testing::WindowHarness& harness() { return *harness_; }
  Window& window() { return harness_->window(); }

  testing::FakeClock clockThatNeverWaits;
  std::unique_ptr<PanelProcess> panel;
  std::unique_ptr<CTavikDlg> dlg;

 private:
  const std::string port_ =
      (std::filesystem::temp_directory_path() / ("tavik-faults-" + std::to_string(::getpid())))
          .string();
  QtPortProvider ports_{{port_}};
  std::unique_ptr<testing::WindowHarness> harness_;
  std::size_t boxesSeen_ = 0;
};

std::string ShellParamName(const ::testing::TestParamInfo<Shell>& info) {
  return ShellName(info.param);
}

class Faults : public FaultFixture, public ::testing::WithParamInterface<Shell> {};

// --- The panel hangs up in the middle of an exchange --------------------------------------

enum class Moment { kWriteNames, kWriteUnits, kRead, kDisplayTest };

struct HangUpCase {
  Moment moment;
  const char* name;
  int frames;  // the frame on whose arrival the panel closes its end
};

void PrintTo(const HangUpCase& c, std::ostream* os) {
  *os << c.name;
}

const HangUpCase kHangUps[] = {
    {Moment::kWriteNames, "WriteAfterTheNamesFrame", 1},
    {Moment::kWriteUnits, "WriteAfterTheUnitsFrame", 2},
    {Moment::kRead, "ReadAfterTheRequest", 1},
    {Moment::kDisplayTest, "DisplayTestAtTheThirdFrame", 3},
};

class HangUp : public FaultFixture,
               public ::testing::WithParamInterface<std::tuple<Shell, HangUpCase>> {
 protected:
  Shell shell() const { return std::get<0>(GetParam()); }
  const HangUpCase& hangUp() const { return std::get<1>(GetParam()); }
};

TEST_P(HangUp, ExchangeEndsWithItsMessageAndANewPanelIsServed) {
  StartPanel({"--hangup-after", std::to_string(hangUp().frames)});
  OpenWindow(shell());
  const WindowLayout before = Compose();

  switch (hangUp().moment) {
    case Moment::kWriteNames:
    case Moment::kWriteUnits:
      ASSERT_TRUE(harness().UserClick(res::kWriteButton));
      EXPECT_EQ(Boxes(), std::vector<Box>{kPortFailed});
      break;
    case Moment::kRead:
      ASSERT_TRUE(harness().UserClick(res::kReadButton));
      EXPECT_EQ(Boxes(), std::vector<Box>{kPortFailed});
      break;
    case Moment::kDisplayTest:
      ASSERT_TRUE(harness().UserClick(res::kTestButton));
      for (int tick = 0; tick < hangUp().frames; ++tick)
        ASSERT_TRUE(harness().AwaitTimerTick(res::kTestTimer));
      EXPECT_TRUE(Boxes().empty());
      ASSERT_TRUE(panel->AwaitExit(5s));
      // The next tick finds the port gone: the test ends as at a port that cannot be opened.
      ASSERT_TRUE(harness().AwaitTimerTick(res::kTestTimer));
      EXPECT_EQ(Boxes(), std::vector<Box>{kPortGone});
      EXPECT_EQ(window().GetCurSel(res::kPortList), 0);
      EXPECT_EQ(Cp1251ToUtf8(window().GetWindowText(res::kTestButton)), "Старт тест");
      EXPECT_TRUE(window().IsWindowEnabled(res::kWriteButton));
      EXPECT_TRUE(window().IsWindowEnabled(res::kReadButton));
      EXPECT_FALSE(harness().AwaitTimerTick(res::kTestTimer)) << "the ticks go on";
      break;
  }
  ASSERT_TRUE(panel->AwaitExit(5s)) << "the panel did not hang up";
  EXPECT_TRUE(PanelSaid("hung up after " + std::to_string(hangUp().frames) + " frames"));
  EXPECT_EQ(Layout(), before);
  EXPECT_EQ(dlg->m_hComm, nullptr);

  // A new panel on the same port: the window writes to it and reads the layout back.
  StartPanel({});
  if (window().GetCurSel(res::kPortList) == 0)
    ChoosePort();
  ASSERT_TRUE(harness().UserClick(res::kWriteButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kWriteDone});
  Forget();
  ASSERT_TRUE(harness().UserClick(res::kReadButton));
  EXPECT_TRUE(Boxes().empty());
  const WindowLayout after = Layout();
  EXPECT_EQ(after.converter, before.converter);
  EXPECT_EQ(after.time, before.time);
  EXPECT_EQ(after.screens, before.screens);
  EXPECT_EQ(after.lines, before.lines);
  for (int s = 0; s < before.screens; ++s) {
    for (int l = 0; l < before.lines; ++l) {
      const auto si = static_cast<std::size_t>(s), li = static_cast<std::size_t>(l);
      EXPECT_EQ(after.codes[si][li], before.codes[si][li])
          << "screen " << s + 1 << " line " << l + 1;
    }
  }
  ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(OnEachWindow, HangUp,
                         ::testing::Combine(::testing::Values(Shell::kMemory, Shell::kQt,
                                                              Shell::kQtOwnClock),
                                            ::testing::ValuesIn(kHangUps)),
                         [](const auto& info) {
                           return ShellName(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).name;
                         });

// --- The panel answers, but not as it should ------------------------------------------------

TEST_P(Faults, LateAnswerWithinTheLimitIsTaken) {
  StartPanel({"--late", "300"});  // the write's waits give up after 1000 polls, over 5 s
  OpenWindow(GetParam());
  const WindowLayout before = Compose();

  ASSERT_TRUE(harness().UserClick(res::kWriteButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kWriteDone});
  Forget();
  ASSERT_TRUE(harness().UserClick(res::kReadButton));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Layout(), before);
  ExpectPortReleased();
}

TEST_P(Faults, LateAnswerBeyondTheLimitIsNoReply) {
  // The waits poll on a clock that does not sleep: their 1000 and 2000 polls are over long
  // before the answer comes.
  StartPanel({"--late", "1000"});
  OpenWindow(GetParam(), clockThatNeverWaits);
  const WindowLayout before = Compose();

  ASSERT_TRUE(harness().UserClick(res::kWriteButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kNoReply});
  ASSERT_TRUE(harness().UserClick(res::kReadButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kNoReply});
  EXPECT_EQ(Layout(), before);
  ExpectPortReleased();
}

struct BadAnswer {
  const char* name;
  std::vector<std::string> options;
  int bytesReceived;  // what the read's box says came
};

void PrintTo(const BadAnswer& answer, std::ostream* os) {
  *os << answer.name;
}

class BadAnswers : public FaultFixture,
                   public ::testing::WithParamInterface<std::tuple<Shell, BadAnswer>> {};

// Any reply accepts a write; a read reply that cannot be taken apart whole changes nothing.
TEST_P(BadAnswers, WriteIsAcceptedAndTheReadChangesNothing) {
  StartPanel(std::get<1>(GetParam()).options);
  OpenWindow(std::get<0>(GetParam()));
  const WindowLayout before = Compose();

  ASSERT_TRUE(harness().UserClick(res::kWriteButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kWriteDone});
  ASSERT_TRUE(harness().UserClick(res::kReadButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{UnusableReply(std::get<1>(GetParam()).bytesReceived)});
  EXPECT_EQ(Layout(), before);
  ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(
    OnEachWindow, BadAnswers,
    ::testing::Combine(::testing::Values(Shell::kMemory, Shell::kQt, Shell::kQtOwnClock),
                       ::testing::Values(BadAnswer{"Short", {"--short", "10"}, 10},
                                         BadAnswer{"AfterNoise", {"--noise", "16"}, 16 + 21})),
    [](const auto& info) {
      return ShellName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// A panel that answers and then talks without end fills the port's queue; once full, its count
// no longer changes, which the poll rule alone would take for a reply of 4 KiB (and report the
// write as done). The wait gives up once more bytes wait than any reply holds.
TEST_P(Faults, PanelThatNeverStopsTalkingIsNoReply) {
  StartPanel({"--chatter"});
  OpenWindow(GetParam());
  const WindowLayout before = Compose();

  ASSERT_TRUE(harness().UserClick(res::kWriteButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kFlood});
  EXPECT_TRUE(PanelSaid("talking without end"));
  ExpectPortReleased();
  ASSERT_TRUE(harness().UserClick(res::kReadButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kFlood});
  EXPECT_EQ(Layout(), before);
  ExpectPortReleased();
}

// --- No port to be had ----------------------------------------------------------------------

TEST_P(Faults, PortHeldByAnotherProgram) {
  StartPanel({});
  OpenWindow(GetParam());
  const WindowLayout before = Compose();
  testing::TerminalHolder held(panel->port(), testing::TerminalHolder::Lock::kFlock);
  ASSERT_TRUE(held.holding());

  // A child of this test holds it, and is named.
  const Box kPortHeld{"Ошибка открытия порта\nПорт занят другой программой: " +
                          testing::ProcessAsHolder(held.pid()) + ".",
                      "Error!", BoxIcon::kWarning};
  ASSERT_TRUE(harness().UserClick(res::kWriteButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kPortHeld});
  EXPECT_EQ(window().GetCurSel(res::kPortList), 0) << "the list is back at НЕТ";
  // Until the user chooses the port again, every exchange stops there.
  ASSERT_TRUE(harness().UserClick(res::kReadButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kNoPortChosen});
  EXPECT_EQ(Layout(), before);
  EXPECT_EQ(FramesSeenByPanel(), 0);

  held.Stop();
  ChoosePort();
  ASSERT_TRUE(harness().UserClick(res::kWriteButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kWriteDone});
}

TEST_P(Faults, NoPortsAtAllStopEveryExchangeAtNoPortChosen) {
  NoPorts none;
  OpenWindow(GetParam(), SystemClock(), none);
  ASSERT_EQ(window().GetCount(res::kPortList), 1);
  EXPECT_EQ(Cp1251ToUtf8(window().GetLBText(res::kPortList, 0)), "НЕТ");
  const WindowLayout before = Compose();

  ASSERT_TRUE(harness().UserClick(res::kWriteButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kNoPortChosen});
  ASSERT_TRUE(harness().UserClick(res::kReadButton));
  EXPECT_EQ(Boxes(), std::vector<Box>{kNoPortChosen});
  ASSERT_TRUE(harness().UserClick(res::kTestButton));
  ASSERT_TRUE(harness().AwaitTimerTick(res::kTestTimer));
  EXPECT_EQ(Boxes(), std::vector<Box>{kNoPortChosen});
  EXPECT_EQ(Cp1251ToUtf8(window().GetWindowText(res::kTestButton)), "Старт тест");
  EXPECT_EQ(Layout(), before);
}

INSTANTIATE_TEST_SUITE_P(OnEachWindow, Faults,
                         ::testing::Values(Shell::kMemory, Shell::kQt, Shell::kQtOwnClock),
                         ShellParamName);

}  // namespace
}  // namespace tavik
