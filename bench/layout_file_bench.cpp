// SPDX-License-Identifier: GPL-3.0-or-later
// What layout files cost the window, on the real widgets offscreen: the unsaved-changes check
// that follows every event of the window (the title is brought up to date after each), and
// opening a five-screen file into the dialog. Both must stay far below what a user could notice.
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "gui/qt_window.h"
#include "port/clock.h"
#include "programs/window/tavik_app.h"
#include "transports/serial/qt_serial_port.h"

namespace {

// An event handled within a millisecond leaves a typist no lag; a file opened within 50 ms is
// immediate.
constexpr double kEventLimitUs = 1000.0;
constexpr double kOpenLimitMs = 50.0;
constexpr int kEvents = 20000;
constexpr int kOpens = 200;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QTemporaryDir settings;
  tavik::QtPortProvider ports;
  tavik::QtWindow window;
  tavik::CTavikDlg dialog({window, ports, tavik::SystemClock(), "tavik"});
  const tavik::SettingsFile settingsFile(settings.filePath("settings.ini"));
  tavik::DialogLayoutFiles files(dialog, window, settingsFile);
  dialog.OnInitDialog();
  const QString file = QStringLiteral(TAVIK_EXAMPLES_DIR "/startup.json");

  std::vector<double> opens;
  for (int i = 0; i < kOpens; ++i) {
    const auto start = Clock::now();
    if (!files.actions().OpenFile(file)) {
      std::fprintf(stderr, "layout_file_bench: %s did not open\n", qPrintable(file));
      return 1;
    }
    opens.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }

  // A change of the time field with no handler of its own: what is left is the check and title.
  std::vector<double> events;
  for (int i = 0; i < kEvents; ++i) {
    const auto start = Clock::now();
    files.actions().OnNotify(tavik::res::kTimeEdit, tavik::Notification::kChange);
    events.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }

  const double event = Median(events);
  const double open = Median(opens);
  std::printf("unsaved check and title after an event: %.1f us / %.0f us = %.3f\n", event,
              kEventLimitUs, event / kEventLimitUs);
  std::printf("open a five-screen layout file: %.2f ms / %.0f ms = %.3f\n", open, kOpenLimitMs,
              open / kOpenLimitMs);
  std::printf("  (medians of %d events and %d opens, offscreen)\n", kEvents, kOpens);
  return 0;
}
