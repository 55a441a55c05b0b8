// SPDX-License-Identifier: GPL-3.0-or-later
// The application: reads the command line, then runs the main dialog modally; the program ends
// when the dialog does.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "dialog/layout_files.h"
#include "gui/exchange_log_window.h"
#include "gui/layout_file_actions.h"
#include "gui/panel_scan_window.h"
#include "gui/panel_view_window.h"
#include "gui/port_choice.h"
#include "gui/settings_file.h"
#include "gui/shortcuts.h"
#include "gui/unsaved_work_recovery.h"
#include "text/cp1251.h"

namespace tavik {

class CTavikDlg;
class QtWindow;

// The main dialog's layout files and keys on the Qt window: the window's events reach the dialog
// through the file actions, which keep the title and ask before a changed file is closed; the
// dialog's LayoutFiles is their document, and work not saved at a stop signal is kept beside the
// settings.
class DialogLayoutFiles final {
 public:
  DialogLayoutFiles(CTavikDlg& dialog, QtWindow& window, const SettingsFile& settings);
  ~DialogLayoutFiles();
  DialogLayoutFiles(const DialogLayoutFiles&) = delete;
  DialogLayoutFiles& operator=(const DialogLayoutFiles&) = delete;

  LayoutFileActions& actions() { return actions_; }
  LayoutFiles& files() { return files_; }
  UnsavedWorkRecovery& recovery() { return recovery_; }
  WindowShortcuts& shortcuts() { return shortcuts_; }

 private:
  CTavikDlg& dialog_;
  QtWindow& window_;
  LayoutFiles files_;
  LayoutFileActions actions_;
  UnsavedWorkRecovery recovery_;
  WindowShortcuts shortcuts_;
};

// Every window the program puts on and beside the dialog's, each that keeps something lent the one
// settings file the application owns: the layout files and keys, the port choice, the exchange
// log and the view of the panel, which follows every event, and the search for panels. Made before
// the dialog fills its lists, since the ports added in earlier runs join the port list at once.
class DialogWindows final {
 public:
  DialogWindows(CTavikDlg& dialog, QtWindow& window, const SettingsFile& settings,
                AddedPorts addedPorts);
  ~DialogWindows();
  DialogWindows(const DialogWindows&) = delete;
  DialogWindows& operator=(const DialogWindows&) = delete;

  DialogLayoutFiles& layoutFiles() { return layoutFiles_; }
  PortChoice& portChoice() { return portChoice_; }
  ExchangeLogWindow& exchangeLog() { return exchangeLog_; }
  PanelViewWindow& panelView() { return panelView_; }
  PanelScanWindow& panelScan() { return panelScan_; }

  // At the end of the run: the port chosen, and whether the windows beside the dialog were open
  // and where.
  void Remember();

 private:
  DialogLayoutFiles layoutFiles_;
  PortChoice portChoice_;
  // Made after the dialog and gone before it: it takes the entries of the dialog's log.
  ExchangeLogWindow exchangeLog_;
  PanelViewWindow panelView_;
  // Its threads are waited for before the dialog goes.
  PanelScanWindow panelScan_;
};

struct StartOptions {
  QStringList extraPorts;  // --port, pseudo-terminals and the like, offered after the system's
  QString screenshotFile;  // --screenshot: render the started window to this PNG and leave
  // --sheet FILE [--layout LAYOUT]: draw the layout's sheet to FILE and leave, without a window
  QString sheetLayout, sheetFile;
};

// Reads the command line (without the program's name) into `options`. nullopt: start the window;
// otherwise the program ends with that code, help, version or error printed. Needs no display.
std::optional<int> ReadStartOptions(const std::vector<std::string>& args, StartOptions& options,
                                    std::ostream& out, std::ostream& err);

class CTavikApp {
 public:
  // Runs the whole program and returns its exit code. Makes the QApplication itself.
  // `stopDescriptor` becomes readable once a stop signal has come (-1: none is watched).
  int Run(int argc, char** argv, int stopDescriptor = -1);

 protected:
  // Runs the dialog until it ends; false, as there is nothing to do afterwards.
  bool InitInstance(const StartOptions& options);

 private:
  bool SaveScreenshot(QtWindow& window, const QString& file);

  // The one settings file of the run, lent to every window that keeps something in it; made once
  // the application has its name, which names the file.
  std::optional<SettingsFile> settings_;
  Text title_;
  int exitCode_ = 0;
  int stopDescriptor_ = -1;
};

// The application title: the program file's name without its extension. It is the caption of
// the framework's own message boxes.
QString ApplicationTitle(const QString& programPath);

}  // namespace tavik
