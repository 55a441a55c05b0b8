// SPDX-License-Identifier: GPL-3.0-or-later
// A stop signal on the real window: whatever runs (a write, a read, a display-test tick, nothing
// but an open box) ends at once, without a box or a question, the port let go of; a layout not
// saved anywhere is kept beside the settings, and the next start offers it back.
#include "gui/stop_on_signal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "files/layout_file.h"
#include "gui/exchange_log_window.h"
#include "layout/layout_store.h"
#include "programs/window/tavik_app.h"
#include "tests/gui/qt_harness.h"
#include "tests/gui/qt_window_facts.h"
#include "tests/support/fake_port.h"

namespace tavik {
namespace {

using testing::FakeLine;

// The self-pipe a stop signal's handler writes to.
class WakePipe {
 public:
  WakePipe() { ok_ = ::pipe(ends_) == 0; }
  ~WakePipe() {
    for (int end : ends_)
      ::close(end);
  }
  bool ok() const { return ok_; }
  int ReadEnd() const { return ends_[0]; }
  void Signal() const {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(ends_[1], &byte, 1);
  }

 private:
  int ends_[2] = {-1, -1};
  bool ok_ = false;
};

// One start of the window: the dialog, its layout files with settings in `folder`, and a port.
struct Start {
  explicit Start(const QString& folder)
      : settings(folder + QStringLiteral("/tavik.conf")), files(dialog, harness.qt(), settings) {
    dialog.OnInitDialog();
    files.files().NoteKept();
    harness.qt().SetCurSel(res::kPortList, 1);
    dialog.OnSelchangePort();
  }
  ~Start() { harness.qt().SetEventSink(nullptr); }

  testing::QtHarness harness;
  testing::FakePorts ports;
  std::shared_ptr<FakeLine> silent = ports.Add("/dev/ttyS0");
  CTavikDlg dialog{{harness.qt(), ports, harness.qt().WaitClock(), "tavik"}};
  SettingsFile settings;
  DialogLayoutFiles files;
};

struct StopCase {
  const char* name;
  ControlId button;  // 0: nothing runs, a box is open
};

TEST(StopOnSignal, EndsWhateverRunsWithoutAQuestionAndKeepsTheWorkForTheNextStart) {
  for (const StopCase c :
       {StopCase{"write", res::kWriteButton}, StopCase{"read", res::kReadButton},
        StopCase{"display test tick", res::kTestButton}, StopCase{"an open box", 0}}) {
    SCOPED_TRACE(c.name);
    ResetLayoutStore();
    QTemporaryDir settings;
    WakePipe wake;
    ASSERT_TRUE(wake.ok());
    PanelLayout composed;
    {
      Start run(settings.path());
      ASSERT_TRUE(run.harness.UserSelect(res::kConverterList,
                                         PositionOfModel("DCM-2")));  // composed, never saved
      composed = run.dialog.ShownLayout();
      StopOnSignal stop(run.harness.qt(), run.files.actions(), run.files.recovery(),
                        wake.ReadEnd());
      // The signal comes once the first frame is out, or while a box waits for an answer.
      run.silent->onWrite = [&wake](FakeLine&, const Bytes&) {
        QTimer::singleShot(0, [&wake] { wake.Signal(); });
      };
      if (c.button == 0) {
        run.harness.qt().SetBoxPresenter({});  // a real box, which the stop must take away
        QTimer::singleShot(50, [&wake] { wake.Signal(); });
        run.harness.qt().MessageBox(Text("Нет ответа"_cp), Text("Error!"), BoxIcon::kWarning);
      } else {
        ASSERT_TRUE(run.harness.UserClick(c.button));
        if (c.button == res::kTestButton) {
          ASSERT_TRUE(run.harness.AwaitTimerTick(res::kTestTimer));
        }
      }
      EXPECT_TRUE(stop.Stopped());
      EXPECT_TRUE(run.harness.DialogEnded());
      EXPECT_LT(run.silent->polls, 20) << "the wait went on after the signal";
      EXPECT_FALSE(run.silent->open);
      EXPECT_FALSE(testing::IsTimerRunning(run.harness.qt(), res::kTestTimer));
      if (c.button != 0) {
        EXPECT_TRUE(run.harness.Messages().empty());
      }
    }
    ASSERT_TRUE(QFile::exists(settings.filePath(QStringLiteral("recovery.json"))));

    ResetLayoutStore();
    Start next(settings.path());
    int asked = 0;
    next.files.recovery().askToRecover = [&asked](QWidget&) { return ++asked > 0; };
    int followed = 0;  // as the view of the panel follows the layout
    next.files.actions().afterEachEvent = [&followed] { ++followed; };
    next.files.recovery().OfferKeptWork();
    next.files.actions().afterEachEvent = nullptr;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(followed, 1) << "what shows the layout follows the work taken back";
    EXPECT_EQ(FormatLayoutFile(next.dialog.ShownLayout()), FormatLayoutFile(composed));
    EXPECT_EQ(next.files.files().Path(), "") << "kept work is no file of the user's";
    EXPECT_FALSE(QFile::exists(settings.filePath(QStringLiteral("recovery.json"))));
  }
  ResetLayoutStore();
}

TEST(StopOnSignal, LeavesNothingBehindWhenNothingWasComposedAndOffersNothing) {
  ResetLayoutStore();
  QTemporaryDir settings;
  {
    Start run(settings.path());
    StopOnSignal stop(run.harness.qt(), run.files.actions(), run.files.recovery(), -1);
    stop.Stop();
    EXPECT_TRUE(run.harness.DialogEnded());
  }
  EXPECT_FALSE(QFile::exists(settings.filePath(QStringLiteral("recovery.json"))));
  Start next(settings.path());
  next.files.recovery().askToRecover = [](QWidget&) -> bool {
    ADD_FAILURE() << "asked with nothing kept";
    return false;
  };
  next.files.recovery().OfferKeptWork();
  ResetLayoutStore();
}

TEST(StopOnSignal, LeavesTheExchangeLogOpenForTheNextStart) {
  ResetLayoutStore();
  QTemporaryDir settings;
  WakePipe wake;
  ASSERT_TRUE(wake.ok());
  Start run(settings.path());
  ExchangeLogWindow log(run.harness.qt().Dialog(), run.dialog.Log(), run.settings.Settings());
  log.Open();
  StopOnSignal stop(run.harness.qt(), run.files.actions(), run.files.recovery(), wake.ReadEnd());

  stop.Stop();
  EXPECT_TRUE(run.harness.DialogEnded());
  EXPECT_TRUE(log.isVisible()) << "it goes with the dialog, not before it";
  log.Remember();
  EXPECT_TRUE(run.settings.Settings()->value(QStringLiteral("exchangeLog/open")).toBool());
  ResetLayoutStore();
}

// Kept work is a file anyone with the user's rights may have changed. A value in it that holds
// bidirectional controls is quoted in the box that refuses it with the controls written out, so
// that the box's own sentence after it reads as written; the control characters as ever.
TEST(StopOnSignal, AValueInKeptWorkCannotReorderTheBoxThatRefusesIt) {
  const struct {
    const char* name;
    std::string value;  // as JSON text
    std::string quoted;
  } cases[] = {
      {"an override", "\"\u202eKR4xx\"", "«\\u202eKR4xx»"},
      {"an isolate and an escape", R"("\u2067X\u001bY\u2069")", "«\\u2067X\\u001bY\\u2069»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetLayoutStore();
    QTemporaryDir settings;
    {
      QFile kept(settings.filePath(QStringLiteral("recovery.json")));
      ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
      kept.write(QByteArray::fromStdString(
          R"({"converter": "Pellan", "time": 5, "screens": 1, "lines": 3, "layout": [[)" + c.value +
          R"(, "Ubat", "Qbat"]]})"));
    }
    Start next(settings.path());
    next.files.recovery().askToRecover = [](QWidget&) { return true; };
    next.files.recovery().OfferKeptWork();

    const auto boxes = next.harness.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& box = boxes[0].utf8;
    EXPECT_EQ(box.find("\xe2\x80\xae"), std::string::npos) << box;  // U+202E
    EXPECT_EQ(box.find("\xe2\x81\xa7"), std::string::npos) << box;  // U+2067
    EXPECT_EQ(box.find("\xe2\x81\xa9"), std::string::npos) << box;  // U+2069
    EXPECT_NE(box.find("Экран 1, строка 1: " + c.quoted + " — "), std::string::npos) << box;
    EXPECT_TRUE(box.ends_with("\n\nОкно осталось без изменений.")) << box;
  }
  ResetLayoutStore();
}

}  // namespace
}  // namespace tavik
