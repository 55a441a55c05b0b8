// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/window/tavik_app.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "gui/accessibility.h"
#include "gui/app_icon.h"
#include "gui/classic_look.h"
#include "gui/qt_text.h"
#include "gui/qt_translations.h"
#include "gui/qt_window.h"
#include "gui/russian_locale.h"
#include "gui/stop_on_signal.h"
#include "programs/window/sheet_command.h"
#include "transports/all_ports.h"

#ifndef TAVIK_VERSION
#define TAVIK_VERSION "0"
#endif

namespace tavik {

DialogLayoutFiles::DialogLayoutFiles(CTavikDlg& dialog, QtWindow& window,
                                     const SettingsFile& settings)
    : dialog_(dialog),
      window_(window),
      files_(dialog, window),
      actions_(window, files_, settings.Settings()),
      recovery_(window, files_, RecoveryFile::BesideSettings(settings.Path())),
      shortcuts_(window, dialog) {
  actions_.SetTarget(&dialog);
  recovery_.afterAnswer = [this] { actions_.Refresh(); };
  window_.SetEventSink(&actions_);
  dialog_.onPanelHoldsShownLayout = [this] { files_.NoteKept(); };
}

DialogLayoutFiles::~DialogLayoutFiles() {
  dialog_.onPanelHoldsShownLayout = nullptr;
  window_.SetEventSink(nullptr);
}

namespace {

// The search for panels asks the port list's ports, as the list shows them when opened.
PanelScanServices ScanServices(CTavikDlg& dialog, QtWindow& window) {
  return {
      .ports = dialog.Ports(),
      .portsToAsk =
          [&dialog, &window] {
            dialog.OnDropdownPort();
            std::vector<std::string> ports;
            for (int item = 1; item < window.GetCount(res::kPortList); ++item)
              ports.push_back(window.GetPortName(res::kPortList, item).utf8());
            return ports;
          },
      .choose =
          [&dialog](const std::string& port) {
            if (!dialog.ChoosePort(PortName(port)))
              dialog.ChooseOtherPort(PortName(port));
          },
      .read = [&dialog] { dialog.OnClickedRead(); },
      // The display test runs while the test state is 0.
      .inUseHere =
          [&dialog](const std::string& port) {
            return dialog.m_nTestState == 0 && dialog.m_strPort.utf8() == port;
          },
  };
}

}  // namespace

DialogWindows::DialogWindows(CTavikDlg& dialog, QtWindow& window, const SettingsFile& settings,
                             AddedPorts addedPorts)
    : layoutFiles_(dialog, window, settings),
      portChoice_(dialog, window, settings.Settings(), std::move(addedPorts)),
      exchangeLog_(window.Dialog(), dialog.Log(), settings.Settings()),
      panelView_(
          window.Dialog(), [&dialog] { return dialog.ShownLayout(); },
          [this](int screen) { layoutFiles_.shortcuts().ClickScreen(screen); },
          settings.Settings()),
      panelScan_(window.Dialog(), ScanServices(dialog, window)) {
  panelView_.fileName = [this] { return layoutFiles_.actions().Title().FileName(); };
  layoutFiles_.actions().afterEachEvent = [this] { panelView_.Follow(); };
}

DialogWindows::~DialogWindows() {
  layoutFiles_.actions().afterEachEvent = nullptr;
}

void DialogWindows::Remember() {
  portChoice_.RememberChosen();
  exchangeLog_.Remember();
  panelView_.Remember();
}

QString ApplicationTitle(const QString& programPath) {
  return QFileInfo(programPath).completeBaseName();
}

namespace {

// Qt aborts the program where it finds no display; say so first. A platform chosen on purpose
// (QT_QPA_PLATFORM) is Qt's to judge.
bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0')
      return true;
  }
  return false;
}

}  // namespace

int CTavikApp::Run(int argc, char** argv, int stopDescriptor) {
  stopDescriptor_ = stopDescriptor;
  StartOptions options;
  if (const auto exit = ReadStartOptions({argv + 1, argv + argc}, options, std::cout, std::cerr))
    return *exit;

  if (!options.sheetFile.isEmpty()) {
    // A sheet is drawn into memory and a file: no window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return DrawSheetCommand(options.sheetLayout, options.sheetFile);
  }
  if (!HasDisplay()) {
    std::cerr << "tavik: no display to open the window on: DISPLAY and WAYLAND_DISPLAY are unset\n"
                 "tavik: run it in a desktop session, or set QT_QPA_PLATFORM (offscreen for "
                 "--screenshot)\n";
    return 1;
  }
  const QString title = ApplicationTitle(QString::fromLocal8Bit(argc > 0 ? argv[0] : "tavik"));
  // Qt sees only the program's name: the command line is ours, and read above.
  int qtArgc = 1;
  RussianSystemLocale russian;
  QApplication app(qtArgc, argv);
  russian.Settle();
  InstallAccessibility();
  QApplication::setApplicationName(title);
  QApplication::setOrganizationName(QStringLiteral("tavik"));  // settings: ~/.config/tavik/
  QApplication::setApplicationVersion(QStringLiteral(TAVIK_VERSION));
  QApplication::setWindowIcon(IconResource(res::kMainIcon));
  if (!InstallQtTranslations(app))
    std::cerr << "tavik: Qt's Russian translations are missing (qt6-translations-l10n): its own "
                 "dialogs and menus stay English\n";
  title_ = ToCp1251(title);

  UseClassicLook();
  settings_.emplace();
  InitInstance(options);
  settings_.reset();  // written out while the application still stands
  return exitCode_;
}

bool CTavikApp::InitInstance(const StartOptions& options) {
  std::vector<std::string> extraPorts;
  for (const QString& path : options.extraPorts)
    extraPorts.push_back(path.toStdString());
  QtWindow window;
  // The exchanges, and connecting to a network port, wait on the window's clock, so that the
  // window lives on while they wait.
  AllPorts ports(window.WaitClock(), extraPorts);
  CTavikDlg dialog({window, ports, window.WaitClock(), title_});
  DialogWindows windows(dialog, window, *settings_,
                        {[&ports](const std::string& name) { ports.AddPort(name); },
                         [&ports](const std::string& name) { ports.RemovePort(name); }});
  DialogLayoutFiles& layoutFiles = windows.layoutFiles();
  dialog.OnInitDialog();
  layoutFiles.files().NoteKept();

  if (options.screenshotFile.isEmpty()) {
    const StopOnSignal stop(window, layoutFiles.actions(), layoutFiles.recovery(), stopDescriptor_);
    // Once the window shows: the windows beside it, as the last run left them.
    QTimer::singleShot(0, &window.Dialog(), [&windows] {
      windows.exchangeLog().RestoreRemembered();
      windows.panelView().RestoreRemembered();
    });
    // Once the window shows: work kept when a signal ended the last run is offered back.
    QTimer::singleShot(0, &window.Dialog(),
                       [&layoutFiles] { layoutFiles.recovery().OfferKeptWork(); });
    windows.portChoice().ChooseRemembered();
    window.Exec();  // the result is of no interest
    windows.Remember();
  } else if (!SaveScreenshot(window, options.screenshotFile)) {
    exitCode_ = 1;
  }
  dialog.OnDestroy();
  return false;
}

bool CTavikApp::SaveScreenshot(QtWindow& window, const QString& file) {
  window.Show();
  // Let the window become active, so that the focus shows as it would to the user.
  QElapsedTimer waited;
  waited.start();
  while (!window.Dialog().isActiveWindow() && waited.elapsed() < 2000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  QApplication::processEvents();
  if (!window.Dialog().grab().save(file, "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", qPrintable(QApplication::applicationName()),
                 qPrintable(file));
    return false;
  }
  return true;
}

}  // namespace tavik
