// SPDX-License-Identifier: GPL-3.0-or-later
// The windows the program puts on and beside the dialog, wired as the program wires them, keep what
// they remember in the one settings file the application lends them, and the next start finds it
// there; where that file is no regular file, none of them keeps anything, and standard error says
// so once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <string>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/layout_store.h"
#include "programs/window/tavik_app.h"
#include "tests/gui/program_windows.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"

namespace tavik {
namespace {

// One start of the window on `settings`, as the program starts it.
struct ProgramRun : testing::ProgramWindows {
  explicit ProgramRun(const SettingsFile& settings) : ProgramWindows(settings) {
    windows.layoutFiles().files().NoteKept();
    windows.portChoice().ChooseRemembered();
    windows.exchangeLog().RestoreRemembered();
    windows.panelView().RestoreRemembered();
  }
  std::string Chosen() {
    const int item = harness.window().GetCurSel(res::kPortList);
    return item > 0 ? harness.window().GetPortName(res::kPortList, item).utf8() : std::string();
  }
};

// What each window keeps, under its key in the settings file.
struct KeptCase {
  const char* window;
  const char* key;
  QString value;
};

struct PlaceCase {
  const char* name;
  bool regular;  // a regular file, or a FIFO in its place
};

TEST(DialogWindows, EveryWindowKeepsItsStateInTheOneSettingsFileTheApplicationLends) {
  for (const PlaceCase place : {PlaceCase{"a regular file", true}, PlaceCase{"a FIFO", false}}) {
    SCOPED_TRACE(place.name);
    ResetLayoutStore();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("kept")));
    const QString folder = dir.filePath(QStringLiteral("kept"));
    const QString path = dir.filePath(QStringLiteral("tavik.conf"));
    if (!place.regular) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    const KeptCase kept[] = {
        {"layout files", "files/lastFolder", folder},
        {"port choice", "ports/last", QStringLiteral("/dev/ttyS0")},
        {"exchange log", "exchangeLog/open", QStringLiteral("true")},
        {"panel view", "panelView/open", QStringLiteral("true")},
    };

    ::testing::internal::CaptureStderr();
    {
      const SettingsFile settings(path);
      {
        ProgramRun first(settings);
        ASSERT_TRUE(first.windows.layoutFiles().actions().SaveTo(folder + "/layout.json"));
        ASSERT_TRUE(first.harness.UserSelect(res::kPortList, 1));
        first.windows.exchangeLog().Open();
        first.windows.panelView().Open();
        first.windows.Remember();
      }
      ProgramRun next(settings);
      EXPECT_EQ(next.windows.layoutFiles().actions().LastFolder() == folder, place.regular);
      EXPECT_EQ(next.Chosen() == "/dev/ttyS0", place.regular);
      EXPECT_EQ(next.windows.exchangeLog().isVisible(), place.regular);
      EXPECT_EQ(next.windows.panelView().isVisible(), place.regular);
      if (place.regular) {
        for (const KeptCase& c : kept) {
          SCOPED_TRACE(c.window);
          EXPECT_EQ(settings.Settings()->value(QString::fromLatin1(c.key)).toString(), c.value);
        }
      }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();

    if (place.regular) {
      // In the file itself, where the next start of the program reads it.
      const QSettings inFile(path, QSettings::IniFormat);
      for (const KeptCase& c : kept) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(inFile.value(QString::fromLatin1(c.key)).toString(), c.value);
      }
    } else {
      EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile()) << "left as it was";
    }
    const std::string word = path.toStdString() + " is not a regular file";
    std::size_t times = 0;
    for (auto at = said.find(word); at != std::string::npos; at = said.find(word, at + 1))
      ++times;
    EXPECT_EQ(times, place.regular ? 0u : 1u) << said;
  }
  ResetLayoutStore();
}

}  // namespace
}  // namespace tavik
