// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tavik_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <cstdio>
#include <string>
#include <vector>

#include "app/tavik_dlg.h"
#include "qt/app_icon.h"
#include "qt/classic_look.h"
#include "qt/qt_serial_port.h"
#include "qt/qt_text.h"
#include "qt/qt_window.h"
#include "res/control_ids.h"

#ifndef TAVIK_VERSION
// Used only when the build passes no version; it has to be a string literal, since QStringLiteral
// below adds a prefix to it.
#define TAVIK_VERSION "0"
#endif

namespace tavik {

// Puts actions_ between the window and the dialog: the window reports its events to actions_,
// which has the dialog as its target. actions_ also receives *this while the object is still being
// built.
DialogLayoutFiles::DialogLayoutFiles(CTavikDlg& dialog, QtWindow& window,
                                     const QString& settingsFile)
    : dialog_(dialog),
      window_(window),
      files_(dialog, window),
      actions_(window, *this, settingsFile) {
  actions_.SetTarget(&dialog);
  window_.SetEventSink(&actions_);
}

// The window outlives this object, so it must let go of actions_ before that member is destroyed.
DialogLayoutFiles::~DialogLayoutFiles() {
  window_.SetEventSink(nullptr);
}

void DialogLayoutFiles::WriteAndCheck() {
  dialog_.OnWriteAndCheck();
}

// Only the last extension goes: "/opt/tavik.1.exe" gives "tavik.1".
QString ApplicationTitle(const QString& programPath) {
  return QFileInfo(programPath).completeBaseName();
}

int CTavikApp::Run(int argc, char** argv) {
  // Taken before QApplication is made, because that removes the options it recognises from argc
  // and argv. The fallback name serves a start with an empty argument list.
  const QString title = ApplicationTitle(QString::fromLocal8Bit(argc > 0 ? argv[0] : "tavik"));
  QApplication app(argc, argv);
  QApplication::setApplicationName(title);
  QApplication::setOrganizationName(QStringLiteral("tavik"));  // settings: ~/.config/tavik/
  QApplication::setApplicationVersion(QStringLiteral(TAVIK_VERSION));
  QApplication::setWindowIcon(IconResource(res::kMainIcon));
  title_ = ToCp1251(title);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Composes the screens of an indicator display panel and writes them to it "
                     "over a serial port."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption port(QStringLiteral("port"),
                                QStringLiteral("Also offer serial port PATH (repeatable)."),
                                QStringLiteral("PATH"));
  const QCommandLineOption screenshot(
      QStringLiteral("screenshot"),
      QStringLiteral("Render the window as it is after start-up to FILE (PNG) and exit."),
      QStringLiteral("FILE"));
  parser.addOption(port);
  parser.addOption(screenshot);
  parser.process(app);  // leaves the program for --help, --version and unknown options

  UseClassicLook();
  // The returned false says nothing about success; a failure reaches the caller through exitCode_.
  InitInstance({parser.values(port), parser.value(screenshot)});
  return exitCode_;
}

// The order of the locals matters: they are destroyed in reverse, so layoutFiles detaches from the
// window first, then the dialog goes, and the window and ports it refers to go last.
bool CTavikApp::InitInstance(const StartOptions& options) {
  std::vector<std::string> extraPorts;
  for (const QString& path : options.extraPorts)
    extraPorts.push_back(path.toStdString());
  QtPortProvider ports(std::move(extraPorts));
  QtWindow window;
  // The exchanges wait on the window's clock, so that the window lives on while they wait.
  CTavikDlg dialog({window, ports, window.WaitClock(), title_});
  // Connected before OnInitDialog, so that events raised while the dialog sets itself up already
  // find their sink.
  DialogLayoutFiles layoutFiles(dialog, window);
  dialog.OnInitDialog();

  if (options.screenshotFile.isEmpty()) {
    window.Exec();  // the result is of no interest
  } else if (!SaveScreenshot(window, options.screenshotFile)) {
    exitCode_ = 1;
  }
  // Reached on both paths, after a failed screenshot too, while the window and ports still exist.
  dialog.OnDestroy();
  return false;
}

bool CTavikApp::SaveScreenshot(QtWindow& window, const QString& file) {
  window.Show();
  // Let the window become active, so that the focus shows as it would to the user.
  QElapsedTimer waited;
  waited.start();
  // Gives up after two seconds, so a desktop that never activates the window still yields a
  // picture, only without the focus.
  while (!window.Dialog().isActiveWindow() && waited.elapsed() < 2000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // One more pass handles what the activation itself has queued, such as repaints, before the
  // picture is taken.
  QApplication::processEvents();
  // The format is fixed, whatever the file's extension: "shot.jpg" would hold PNG data too.
  if (!window.Dialog().grab().save(file, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

}  // namespace tavik
