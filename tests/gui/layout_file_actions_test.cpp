// SPDX-License-Identifier: GPL-3.0-or-later
// Layout files on the real window, driven with real keys and events: Ctrl+O and a write send the
// tool's frames for the same file, Ctrl+S saves atomically (also as an ordinary user in a
// read-only folder), the title marks unsaved changes and closing asks about them, Ctrl+1..5 click
// the enabled screen buttons, write-and-check with Ctrl+Shift+W, drops, the number pad's arrows
// and the wheel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "files/layout_file.h"
#include "gui/qt_window.h"
#include "layout/layout_store.h"
#include "programs/cli/commands.h"
#include "programs/window/tavik_app.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/hex.h"
#include "tests/support/other_user.h"

namespace tavik {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Hex;
using ::testing::Not;
using testing::QtHarness;

// The build passes this folder in as a string literal. Tests that may save over an example copy it
// into dir_ first, so the files here are only read.
const QString kExamples = QStringLiteral(TAVIK_EXAMPLES_DIR);
// The whole title while no file is open. With a file open the title is the file's name, Qt's [*]
// placeholder, a dash and this caption.
const QString kCaption = QStringLiteral("Maruna 4");

// An unreadable file gives a marker text and not an empty array, so a comparison with the expected
// content fails with a visible reason.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The window as the program makes it: the dialog, its layout files, a port with a panel that
// acknowledges every frame, and settings of its own.
class WindowFiles : public ::testing::Test {
 protected:
  // The layout store is global and outlives a test. It is reset before the dialog starts on it,
  // and again in the destructor, so that no test sees the layout another one composed.
  WindowFiles() {
    ResetLayoutStore();
    line_ = ports_.Add("/dev/ttyS0");
    // The answer, one byte 06, is queued from inside the write itself, so it is waiting when the
    // dialog comes to read and no real time passes. Tests in which the panel has to send data back
    // put their own handler in this place.
    line_->onWrite = [](testing::FakeLine& l, const Bytes&) { l.Queue(Hex("06")); };
    dialog_.OnInitDialog();
    // The order matters: the layout that counts as kept is the one OnInitDialog has just set up.
    // Without this baseline the start-up state could not be told from a change, and the kAtStart
    // case below needs that difference.
    files_.files().NoteKept();  // as the program does after the start
    // Nobody is there to answer a file dialog, so the three callbacks note what they were offered
    // and return at once with whatever the test put into chosen_ and answer_.
    actions().chooseFileToOpen = [this](QWidget&, const QString& folder) {
      offeredFolders_.push_back(folder);
      return chosen_;
    };
    // The suggestion goes into the same list as the folders offered for opening, so the size of
    // offeredFolders_ counts file dialogs of both kinds.
    actions().chooseFileToSave = [this](QWidget&, const QString& suggested) {
      offeredFolders_.push_back(suggested);
      return chosen_;
    };
    actions().askToSave = [this](QWidget&, const QString& name) {
      asked_.push_back(name);
      return answer_;
    };
  }
  ~WindowFiles() override { ResetLayoutStore(); }

  QtWindow& window() { return harness_.qt(); }
  LayoutFileActions& actions() { return files_.actions(); }
  QDialog& dialog() { return window().Dialog(); }
  void Ctrl(int key, Qt::KeyboardModifiers more = Qt::NoModifier) {
    harness_.PressKey(key, Qt::ControlModifier | more);
  }
  // Boxes are recorded in CP1251, the encoding the dialog uses, and are converted here so that
  // tests can compare them with plain UTF-8 literals. They pile up over a test, which is why tests
  // take the count before an action and compare it afterwards.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : harness_.Messages())
      texts.push_back(Cp1251ToUtf8(box.text));
    return texts;
  }

  // Members are built from top to bottom and destroyed in reverse. The settings file lies in dir_,
  // the dialog holds on to the harness's window, the ports and the clock, and files_ ties the
  // dialog, window and settings together. Moving a member above something it uses would hand over
  // an object that is not built yet.
  QTemporaryDir dir_;
  SettingsFile settings_{dir_.filePath(QStringLiteral("settings.ini"))};
  QtHarness harness_;
  testing::FakePorts ports_;
  std::shared_ptr<testing::FakeLine> line_;
  testing::FakeClock clock_;
  CTavikDlg dialog_{{harness_.qt(), ports_, clock_, "tavik"}};
  DialogLayoutFiles files_{dialog_, harness_.qt(), settings_};
  QString chosen_;
  std::vector<QString> offeredFolders_;
  // Cancel is the default, so a question a test did not plan for stops the action and shows up in
  // asked_.
  LayoutFileActions::Answer answer_ = LayoutFileActions::Answer::kCancel;
  std::vector<QString> asked_;
};

// A document with no layout behind it, for actions whose document does not matter.
struct NoDocument final : LayoutDocument {
  // Opening is refused, there is no text to save and nothing counts as modified. The tests that
  // use this type look only at the remembered folder.
  bool Open(std::string_view, const std::string&) override { return false; }
  void CannotOpen(const std::string&, const std::string&) override {}
  std::optional<std::string> SaveText() override { return std::nullopt; }
  void Saved(const std::string&, std::string) override {}
  void CannotSave(const std::string&, const std::string&) override {}
  std::string Path() const override { return {}; }
  bool IsModified() const override { return false; }
  std::optional<std::string> UnsavedText() const override { return std::nullopt; }
  bool OpenUnsaved(std::string_view) override { return false; }
};

// The frames tavik-cli write sends for a file.
std::vector<Bytes> ToolFrames(const QString& file) {
  // The tool gets ports and a clock of its own, so its frames do not mix with those of the window
  // under test. The line has the same name and acknowledges in the same way, which leaves the
  // handling of the file as the only source of a difference.
  testing::FakePorts ports;
  auto line = ports.Add("/dev/ttyS0");
  line->onWrite = [](testing::FakeLine& l, const Bytes&) { l.Queue(Hex("06")); };
  testing::FakeClock clock;
  std::istringstream in;
  std::ostringstream out, err;
  cli::Context context{ports, clock, in, out, err};
  // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function that returns
  // void. If the command fails, the frames sent so far are still returned and the tool's own error
  // text is in the report.
  EXPECT_EQ(cli::WriteCommand({"/dev/ttyS0", file.toStdString(), false}, context), 0) << err.str();
  return line->writes;
}

TEST_F(WindowFiles, AFileOpenedWithCtrlOIsWrittenAsTheToolWritesIt) {
  // Entry 0 of the list means no port, so entry 1 is the first real one, the /dev/ttyS0 added by
  // the fixture.
  ASSERT_TRUE(harness_.UserSelect(res::kPortList, 1));
  // The files pass through one window in turn, so from the second on an open also has to replace
  // the layout, the name and the title of the file before it.
  for (const char* name : {"dcm2.json", "pellan.json", "startup.json"}) {
    SCOPED_TRACE(name);
    const auto boxes = Boxes().size();
    chosen_ = kExamples + "/" + name;
    Ctrl(Qt::Key_O);
    // The count is compared with the one at the top of the loop, because the success boxes of
    // earlier files are still in the list. A new box here would be a refusal, and its text is
    // printed.
    ASSERT_EQ(Boxes().size(), boxes) << Boxes().back();
    // windowTitle() returns the text with its [*] placeholder still in it. Qt turns that into an
    // asterisk on screen only while isWindowModified() is true, so the mark is checked separately.
    EXPECT_EQ(dialog().windowTitle(), QString::fromLatin1(name) + "[*] — " + kCaption);
    EXPECT_FALSE(dialog().isWindowModified());

    // Frames of the file before would otherwise stand in front of this one's and break the
    // comparison.
    line_->writes.clear();
    ASSERT_TRUE(harness_.UserClick(res::kWriteButton));
    EXPECT_EQ(line_->writes, ToolFrames(chosen_));
    ASSERT_EQ(Boxes().size(), boxes + 1);
    EXPECT_EQ(Boxes().back(), "Запись прошла успешно");
  }
  EXPECT_EQ(actions().LastFolder(), kExamples) << "the folder is remembered";
}

TEST_F(WindowFiles, ARefusedFileLeavesTheWindowAsItWas) {
  QFile bad(dir_.filePath(QStringLiteral("bad.json")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(
      R"({"converter": "KR4xx", "time": 1, "screens": 1, "lines": 3, "layout": [["Ua", "Xyz", "Ub"]]})");
  bad.close();
  // This makes the layout differ from the start-up one, so a refused open that fell back to the
  // defaults would be noticed. It also counts as an unsaved change, which is why Ctrl+O asks once
  // below.
  ASSERT_TRUE(harness_.UserSelect(res::kConverterList, PositionOfModel("DCM-2")));
  const PanelLayout before = dialog_.ShownLayout();

  chosen_ = bad.fileName();
  answer_ = LayoutFileActions::Answer::kDiscard;  // the composed layout may go for the file
  Ctrl(Qt::Key_O);
  EXPECT_EQ(asked_.size(), 1u);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_THAT(Boxes()[0], HasSubstr(bad.fileName().toStdString()));
  EXPECT_THAT(Boxes()[0], HasSubstr("Экран 1, строка 2: «Xyz» — нет такого параметра у KR4xx"));
  // Comparing the two as file text covers every value the format stores in one step. Discard only
  // allowed the layout to be replaced; as the file is refused, the replacement must not happen.
  EXPECT_EQ(FormatLayoutFile(dialog_.ShownLayout()), FormatLayoutFile(before));
  // The stored layout could be intact while the lists were already filled anew, so the text shown
  // in the first list is checked as well.
  EXPECT_EQ(window().GetLBText(res::LineList(0), window().GetCurSel(res::LineList(0))), "Udc1");
  EXPECT_EQ(dialog().windowTitle(), kCaption);

  // These paths fail before there is any content to parse. /dev/zero is the one that matters most:
  // reading it to the end would not finish, so it has to be refused for its kind and not for what
  // it holds.
  const struct {
    QString path;
    const char* why;
  } unreadable[] = {
      {dir_.filePath(QStringLiteral("missing.json")), "Нет такого файла или папки."},
      {dir_.path(), "Это папка, а не файл."},
      {QStringLiteral("/dev/zero"), "Это не обычный файл: устройство или канал."},
  };
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.why);
    const auto boxes = Boxes().size();
    EXPECT_FALSE(actions().OpenFile(c.path));
    ASSERT_EQ(Boxes().size(), boxes + 1);
    EXPECT_THAT(Boxes().back(), HasSubstr(c.why));
  }
  EXPECT_EQ(FormatLayoutFile(dialog_.ShownLayout()), FormatLayoutFile(before));
}

// A file's name from outside with a right-to-left override in it: the title and the box that
// refuses a file show it written out, so the rest of either reads as written.
TEST_F(WindowFiles, AFileNameCannotReorderTheTitleOrABox) {
  // E2 80 AE is U+202E in UTF-8, and a display that obeys it would draw the rest backwards, so
  // that "live" reads as "evil". In the literal the escape \xae ends at the following n, which is
  // no hex digit; a letter from a to f there would be swallowed by the escape.
  const QString name = QString::fromUtf8("n\xe2\x80\xaenosj.live.json");
  const QString shown = QStringLiteral("n\\u202enosj.live.json");
  ASSERT_TRUE(QFile::copy(kExamples + "/pellan.json", dir_.filePath(name)));
  chosen_ = dir_.filePath(name);
  Ctrl(Qt::Key_O);
  ASSERT_TRUE(Boxes().empty()) << Boxes().back();
  EXPECT_EQ(dialog().windowTitle(), shown + "[*] — " + kCaption);

  // A lone brace is broken JSON, so this file is refused and its name appears in a box. The name
  // above belonged to a file that opened and tested the title.
  QFile bad(dir_.filePath(QStringLiteral("bad") + name));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("{");
  bad.close();
  EXPECT_FALSE(actions().OpenFile(bad.fileName()));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_THAT(Boxes()[0], HasSubstr((dir_.filePath(QStringLiteral("bad") + shown)).toStdString()));
  // Finding the written-out form is not enough, since a box could show the name twice. The raw
  // character must be absent as well.
  EXPECT_THAT(Boxes()[0], Not(HasSubstr("\xe2\x80\xae")));
}

TEST_F(WindowFiles, CtrlSSavesAFileThatOpensAsTheSameLayout) {
  // The file goes into a subfolder so that the folder remembered at the end differs from dir_,
  // where the settings file itself lies.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("kept")));
  const QString path = dir_.filePath(QStringLiteral("kept/mine.json"));
  ASSERT_TRUE(harness_.UserSelect(res::kConverterList, PositionOfModel("DCM-2")));  // DCM-2
  ASSERT_TRUE(harness_.UserClick(res::kScreen2));
  ASSERT_TRUE(harness_.UserSelect(res::LineList(4), 35));  // "ETA"
  const PanelLayout composed = dialog_.ShownLayout();

  chosen_ = path;
  Ctrl(Qt::Key_S);  // no file yet: asks where, as Save As does
  ASSERT_EQ(offeredFolders_.size(), 1u);
  EXPECT_EQ(ReadAll(path).toStdString(), FormatLayoutFile(composed));
  EXPECT_EQ(dialog().windowTitle(), "mine.json[*] — " + kCaption);
  EXPECT_FALSE(dialog().isWindowModified());

  // A single changed line is enough to set the mark, and the save that follows has to clear it
  // again.
  ASSERT_TRUE(harness_.UserSelect(res::LineList(4), 1));  // "Udc1"
  EXPECT_TRUE(dialog().isWindowModified());
  Ctrl(Qt::Key_S);  // the open file, without asking
  // Still the one file dialog from the first save: the second Ctrl+S knew its file.
  EXPECT_EQ(offeredFolders_.size(), 1u);
  EXPECT_FALSE(dialog().isWindowModified());
  const PanelLayout saved = dialog_.ShownLayout();
  // codes is indexed by screen and line from 0, so [1][4] is the fifth line on screen 2. "Udc1" is
  // entry 1 of the list and has code 0.
  EXPECT_EQ(ParseLayoutFile(ReadAll(path).toStdString(), "mine.json").codes[1][4], 0);

  // Moving to another converter first means that reopening has to bring everything back, not just
  // find it still there. OpenFile has to succeed although the layout has changed and answer_ is
  // still Cancel.
  ASSERT_TRUE(harness_.UserSelect(res::kConverterList, PositionOfModel("KR4xx")));
  ASSERT_TRUE(actions().OpenFile(path));
  EXPECT_EQ(FormatLayoutFile(dialog_.ShownLayout()), FormatLayoutFile(saved));
  EXPECT_THAT(Boxes(), ::testing::IsEmpty());

  // The next run starts its file dialogs in the same folder.
  QtWindow another;
  // A second SettingsFile on the same path plays the later run. It needs no real document, because
  // only the remembered folder is looked at.
  NoDocument nothing;
  const SettingsFile laterSettings(dir_.filePath(QStringLiteral("settings.ini")));
  LayoutFileActions later(another, nothing, laterSettings.Settings());
  EXPECT_EQ(later.LastFolder(), QFileInfo(path).absolutePath());
}

// An atomic save puts a new file in the old one's place, and a new file belongs to whoever made
// it, with a mode of its own. Owner, group and mode therefore have to be carried over from the old
// file.
TEST_F(WindowFiles, ASaveOverAUsersFileLeavesItTheirsWithItsMode) {
  const QString path = dir_.filePath(QStringLiteral("users.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("the user's layout\n");
  file.close();
  // Only root may give a file away. For an ordinary user the chown below sets the ids the file
  // already has, so there the mode is the main thing tested.
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? 65534 : ::geteuid();  // nobody, where we may give it away
  const gid_t group = root ? 65534 : ::getegid();
  const QByteArray name = QFile::encodeName(path);
  ASSERT_EQ(::chown(name.constData(), owner, group), 0);
  // 0640 is neither the 0644 that a usual umask leaves nor the 0600 common for temporary files, so
  // a save that kept either would be caught.
  ASSERT_EQ(::chmod(name.constData(), 0640), 0);

  ASSERT_TRUE(actions().SaveTo(path));
  EXPECT_EQ(ReadAll(path).toStdString(), FormatLayoutFile(dialog_.ShownLayout()));
  struct stat saved {};
  ASSERT_EQ(::stat(name.constData(), &saved), 0);
  EXPECT_EQ(saved.st_uid, owner);
  EXPECT_EQ(saved.st_gid, group);
  // st_mode also holds the file type. The mask keeps the permission, set-id and sticky bits, so
  // 0100640 becomes 0640.
  EXPECT_EQ(saved.st_mode & 07777, 0640u);
}

// A FIFO where the settings file should be would hold the start up for good: the window reads
// and keeps no settings instead.
TEST(WindowSettings, AFifoInPlaceOfTheSettingsFileIsNeverOpened) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("tavik.conf"));
  // Opening a FIFO for reading blocks until something opens it for writing, and nothing here does.
  // If the settings were opened after all, this test would hang and not fail.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QtWindow window;
  NoDocument nothing;
  const SettingsFile settings(fifo);
  // A null pointer stands for having no settings. LayoutFileActions has to accept it and then
  // start from the home folder.
  EXPECT_EQ(settings.Settings(), nullptr);
  LayoutFileActions actions(window, nothing, settings.Settings());
  EXPECT_EQ(actions.LastFolder(), QDir::homePath());
  // It exists but is not a regular file, so it was neither removed nor replaced by a new settings
  // file.
  EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile()) << "left as it was";
}

// Where the layout last stood: the start, a file opened or saved, the panel written or read. A
// close after a change asks, and Cancel keeps the window; the layout changed back to how it
// stood closes at once.
enum class Stands { kAtStart, kInAFileOpened, kInAFileSaved, kInThePanelWritten, kAsThePanelRead };

class CloseAfterEachState : public WindowFiles, public ::testing::WithParamInterface<Stands> {
 protected:
  // Brings the window to the state named by the parameter, with nothing unsaved at the end.
  // Whatever the route, the layout at that moment is the one later changes are measured against.
  void Stand() {
    switch (GetParam()) {
      case Stands::kAtStart:
        return;
      case Stands::kInAFileOpened: {
        const QString path = dir_.filePath(QStringLiteral("pellan.json"));
        ASSERT_TRUE(QFile::copy(kExamples + "/pellan.json", path));
        ASSERT_TRUE(actions().OpenFile(path));
        return;
      }
      case Stands::kInAFileSaved:
        ASSERT_TRUE(harness_.UserSelect(res::kConverterList, PositionOfModel("DCM-2")));
        ASSERT_TRUE(actions().SaveTo(dir_.filePath(QStringLiteral("saved.json"))));
        return;
      case Stands::kInThePanelWritten:
        ASSERT_TRUE(harness_.UserSelect(res::kConverterList, PositionOfModel("DCM-2")));
        ASSERT_TRUE(harness_.UserSelect(res::kPortList, 1));
        ASSERT_TRUE(harness_.UserClick(res::kWriteButton));
        // A complete write takes two frames, and the second is sent only if the first went well.
        // Fewer than two would mean that the panel does not hold the layout.
        ASSERT_EQ(line_->writes.size(), 2u);
        return;
      case Stands::kAsThePanelRead:
        ASSERT_TRUE(harness_.UserSelect(res::kPortList, 1));
        // The fixture's handler would answer the read request with a bare acknowledgement, so it
        // is replaced by one that sends a layout.
        line_->onWrite = [](testing::FakeLine& l, const Bytes&) {
          l.Queue(Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E"));
        };
        ASSERT_TRUE(harness_.UserClick(res::kReadButton));
        // The dialog starts with 5 screens, so a count of 1 shows that the answer was taken in.
        ASSERT_EQ(dialog_.m_nScreens, 1);
        return;
    }
  }
};

TEST_P(CloseAfterEachState, AsksAfterAChangeAndEndsAtOnceAsItStood) {
  Stand();
  const int stood = window().GetCurSel(res::LineList(0));
  // The new entry must differ from the present one or nothing changes. With entry 1 selected this
  // picks 2, and with entry 2 it picks 1.
  ASSERT_TRUE(harness_.UserSelect(res::LineList(0), stood == 2 ? 1 : 2));
  answer_ = LayoutFileActions::Answer::kCancel;
  harness_.UserPressEscape();
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_FALSE(harness_.DialogEnded());

  // The change is undone by hand and not by a save. The second Escape may only end the dialog at
  // once if the layouts are compared by content; a flag set by the first change would ask again.
  ASSERT_TRUE(harness_.UserSelect(res::LineList(0), stood));
  harness_.UserPressEscape();
  EXPECT_EQ(asked_.size(), 1u) << "asked again with the layout as it stood";
  EXPECT_TRUE(harness_.DialogEnded());
}

INSTANTIATE_TEST_SUITE_P(States, CloseAfterEachState,
                         ::testing::Values(Stands::kAtStart, Stands::kInAFileOpened,
                                           Stands::kInAFileSaved, Stands::kInThePanelWritten,
                                           Stands::kAsThePanelRead));

class CloseWithChanges : public WindowFiles,
                         public ::testing::WithParamInterface<LayoutFileActions::Answer> {};

INSTANTIATE_TEST_SUITE_P(Answers, CloseWithChanges,
                         ::testing::Values(LayoutFileActions::Answer::kSave,
                                           LayoutFileActions::Answer::kDiscard,
                                           LayoutFileActions::Answer::kCancel));

TEST_P(CloseWithChanges, AsksAndDoesWhatTheUserAnswers) {
  const QString path = dir_.filePath(QStringLiteral("pellan.json"));
  ASSERT_TRUE(QFile::copy(kExamples + "/pellan.json", path));
  ASSERT_TRUE(actions().OpenFile(path));
  // Kept as bytes, because a file written anew with the same values could still differ in its
  // layout of spaces and lines.
  const QByteArray original = ReadAll(path);
  ASSERT_TRUE(harness_.UserSelect(res::LineList(0), 3));  // "Qbat"
  answer_ = GetParam();

  // Cancel has to refuse the close event, which leaves the dialog open; Save and Discard both let
  // it end.
  dialog().close();  // the close box
  EXPECT_THAT(asked_, ElementsAre(QStringLiteral("pellan.json")));
  EXPECT_EQ(harness_.DialogEnded(), answer_ != LayoutFileActions::Answer::kCancel);
  const PanelLayout inFile = ParseLayoutFile(ReadAll(path).toStdString(), "pellan.json");
  // Entry 3, "Qbat", has code 2, while the example has code 0 in this place. Only Save may bring
  // the 2 into the file.
  EXPECT_EQ(inFile.codes[0][0], answer_ == LayoutFileActions::Answer::kSave ? 2 : 0);
  if (answer_ != LayoutFileActions::Answer::kSave) {
    EXPECT_EQ(ReadAll(path), original);
  }
}

TEST_F(WindowFiles, CtrlDigitClicksTheScreenButtonWhenItIsEnabled) {
  ASSERT_TRUE(harness_.UserType(res::kScreensEdit, "3"));
  // A row starts on the screen where the row before ended. With 3 screens, Ctrl+3 goes to index 2
  // and Ctrl+4 leaves it there because its button is disabled; the number pad's 2 goes to index 1,
  // Ctrl+5 changes nothing and Ctrl+1 returns to 0.
  const struct {
    int key;
    Qt::KeyboardModifiers more;
    int shown;  // screen index afterwards
  } presses[] = {
      {Qt::Key_3, Qt::NoModifier, 2},     {Qt::Key_4, Qt::NoModifier, 2},
      {Qt::Key_2, Qt::KeypadModifier, 1}, {Qt::Key_5, Qt::NoModifier, 1},
      {Qt::Key_1, Qt::NoModifier, 0},
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.key - Qt::Key_0);
    Ctrl(press.key, press.more);
    EXPECT_EQ(dialog_.m_nScreen, press.shown);
    for (int s = 0; s < 5; ++s)
      EXPECT_EQ(window().GetCheck(res::kScreenRadios[s]), s == press.shown);
    // The shortcut counts as a click on the button, so the focus moves there too. After a refused
    // key it stays on the button of the screen shown.
    EXPECT_EQ(window().GetFocus(), res::kScreenRadios[press.shown]);
  }
  // The same keys on the context menu, greyed as their buttons are.
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(s + 1);
    const auto menu = files_.shortcuts().MenuActions();
    const auto entry = std::find_if(menu.begin(), menu.end(), [s](const QAction* action) {
      return action->text() == QStringLiteral("Экран %1").arg(s + 1);
    });
    ASSERT_NE(entry, menu.end());
    // Qt's digit keys have consecutive codes, so Key_1 + s is the key for screen s + 1.
    EXPECT_EQ((*entry)->shortcut(), QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + s)));
    EXPECT_EQ((*entry)->isEnabled(), s < 3);
  }
}

TEST_F(WindowFiles, CtrlShiftWWritesAndChecksFromTheContextMenusAction) {
  QStringList entries;
  for (QAction* action : dialog().actions()) {
    // Separators have neither text nor shortcut and would add blank entries to the list.
    if (!action->isSeparator())
      entries << action->text() + " " + action->shortcut().toString();
  }
  // With this policy Qt builds the context menu from the dialog's own actions, so the list
  // collected above is also the menu, in the same order.
  EXPECT_EQ(dialog().contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_EQ(entries,
            QStringList({"Открыть макет… Ctrl+O", "Сохранить макет Ctrl+S",
                         "Сохранить макет как… Ctrl+Shift+S", "Записать и проверить Ctrl+Shift+W",
                         "Экран 1 Ctrl+1", "Экран 2 Ctrl+2", "Экран 3 Ctrl+3", "Экран 4 Ctrl+4",
                         "Экран 5 Ctrl+5"}));

  ASSERT_TRUE(harness_.UserSelect(res::kPortList, 1));
  ASSERT_TRUE(harness_.UserSelect(res::kConverterList,
                                  PositionOfModel("Pellan")));  // Pellan, 1 screen of 3 lines
  ASSERT_TRUE(harness_.UserType(res::kTimeEdit, "5"));
  // The counter lives inside the lambda, which must be mutable to change it. Writes 1 and 2 are
  // the frames of the layout and get 06; write 3 is the request to read back and gets the data.
  line_->onWrite = [n = 0](testing::FakeLine& l, const Bytes&) mutable {
    // Acknowledges the two write frames, then reads back another second line.
    l.Queue(++n <= 2 ? Hex("06") : Hex("80 6E 0A 02 05 00 03 00 00 00 02 00 02 39 3E"));
  };
  Ctrl(Qt::Key_W, Qt::ShiftModifier);
  // Two frames to write and one request to read. With only two writes there would have been no
  // check.
  ASSERT_EQ(line_->writes.size(), 3u);
  // ElementsAre also rules out a separate success box before this one. The numbers in brackets are
  // the codes that were compared.
  EXPECT_THAT(Boxes(), ElementsAre("Запись прошла, но панель хранит другое:\n"
                                   "Экран 1, строка 2: записано Ubat (1), прочитано Qbat (2)"));
}

TEST_F(WindowFiles, AJsonFileDroppedAnywhereOpens) {
  // Plays both halves of a drop on the given widget and tells whether it was taken. The mime data
  // is only pointed to by the events, so it has to live until the second one has been delivered.
  const auto drop = [this](QWidget* target, const QString& file) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Qt delivers a drop only to a widget that accepted the drag, so a refusal here already means
    // that nothing is dropped.
    if (!enter.isAccepted())
      return false;
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
  };
  EXPECT_FALSE(drop(&dialog(), kExamples + "/../README.md")) << "only layout files";
  // An edit field can take dropped text itself. The drop is aimed at one on purpose, to show that
  // the file is opened even there.
  EXPECT_TRUE(drop(window().Widget(res::kTimeEdit), kExamples + "/dcm2.json"));
  EXPECT_EQ(window().GetWindowText(res::kTimeEdit), "10") << "the file's, not the dropped path";
  EXPECT_EQ(dialog().windowTitle(), "dcm2.json[*] — " + kCaption);
}

TEST_F(WindowFiles, NumberPadArrowsStepTheNumbers) {
  window().SetFocus(res::kTimeEdit);
  // Arrows from the number pad carry KeypadModifier, so code that expects no modifiers at all
  // would miss them. Two steps up from the starting 1 give 3.
  harness_.PressKey(Qt::Key_Up, Qt::KeypadModifier);
  harness_.PressKey(Qt::Key_Up, Qt::KeypadModifier);
  EXPECT_EQ(window().GetWindowText(res::kTimeEdit), "3");
  window().SetFocus(res::kScreensEdit);
  harness_.PressKey(Qt::Key_Down, Qt::KeypadModifier);
  EXPECT_EQ(window().GetWindowText(res::kScreensEdit), "4");
  EXPECT_FALSE(window().IsWindowEnabled(res::kScreen5)) << "as the count's own handler does";
}

TEST_F(WindowFiles, NoListTakesTheFocusFromTheWheel) {
  // Qt gives a widget with wheel focus the focus before the wheel turns it.
  for (ControlId list : {res::kPortList, res::kConverterList, res::LineList(0), res::LineList(7)}) {
    SCOPED_TRACE(list);
    // WheelFocus is a combination that includes all bits of StrongFocus. Testing for any common
    // bit would reject tab and click focus too, so the masked value is compared with the whole
    // combination.
    EXPECT_NE(window().Widget(list)->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
  }
}

// --- A read-only folder, as an ordinary user --------------------------------------------------

TEST(SaveAsUser, AFailedSaveLeavesTheFileAsItWasAndSaysWhy) {
  // mkdtemp writes the final name over the X's, so this must be an array that can be changed and
  // not a pointer to a literal.
  char folder[] = "/tmp/tavik_save_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const QString path = QString::fromLatin1(folder) + "/layout.json";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("the layout of yesterday\n");
  file.close();
  // The file itself may be written by anyone; only the folder is read-only. A save straight into
  // the file would succeed and ruin it.
  ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadOther | QFileDevice::WriteOther |
                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup));
  // Nobody may create or rename anything in the folder now. An atomic save needs both, so it has
  // to fail; root would not be held back by these bits, which is why the save runs as another
  // user.
  ASSERT_TRUE(QFile::setPermissions(QString::fromLatin1(folder),
                                    QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup));

  // The child is this test program, run from a copy the ordinary user may run.
  testing::FolderForAll forAll;
  ASSERT_TRUE(forAll.ok());
  const std::string self = forAll.Copy(QCoreApplication::applicationFilePath().toStdString());
  ASSERT_FALSE(self.empty());
  QStringList arguments;
  // AsNobody returns the whole command line that runs the copy as the other user. Its first
  // element is the program to start, and the rest are the arguments.
  for (const auto& argument : testing::AsNobody({self, "--save-as-user", path.toStdString()}))
    arguments << QString::fromStdString(argument);
  QProcess child;
  // start() takes the list by reference, so it sees it without the program name, in whatever order
  // the two arguments are evaluated.
  child.start(arguments.takeFirst(), arguments);
  ASSERT_TRUE(child.waitForFinished(30000));
  const QString said = QString::fromUtf8(child.readAllStandardOutput());
  // Here 0 means that the save failed as it should: SaveAsUser returns success only for a refused
  // save with exactly one box.
  EXPECT_EQ(child.exitCode(), 0) << said.toStdString()
                                 << child.readAllStandardError().toStdString();
  EXPECT_THAT(said.toStdString(), HasSubstr("Макет не сохранён: " + path.toStdString()));
  EXPECT_THAT(said.toStdString(), HasSubstr("Нет доступа: у вас нет прав на этот файл или папку."));
  EXPECT_EQ(ReadAll(path), "the layout of yesterday\n");
  QDir(QString::fromLatin1(folder)).removeRecursively();
}

}  // namespace

// The child of the test above, run as an ordinary user: saves the start-up layout over `path`
// and prints the boxes the window showed. Succeeds when the save failed with one box.
int SaveAsUser(const char* path) {
  // Called from main in place of the tests, once the QApplication exists. It has no fixture, so it
  // builds the same parts by hand in the order WindowFiles does, with the layout files in place
  // before OnInitDialog runs.
  ResetLayoutStore();
  QtHarness harness;
  testing::FakePorts ports;
  testing::FakeClock clock;
  CTavikDlg dialog({harness.qt(), ports, clock, "tavik"});
  QTemporaryDir folder;
  const SettingsFile settings(folder.filePath(QStringLiteral("settings.ini")));
  DialogLayoutFiles files(dialog, harness.qt(), settings);
  dialog.OnInitDialog();
  const bool saved = files.actions().SaveTo(QString::fromLocal8Bit(path));
  // The boxes go out as UTF-8, which is how the parent test decodes this output before it looks
  // for the path and the reason.
  for (const auto& box : harness.Messages())
    std::printf("%s\n", Cp1251ToUtf8(box.text).c_str());
  return !saved && harness.Messages().size() == 1 ? 0 : 1;
}

}  // namespace tavik
