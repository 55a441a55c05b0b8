// SPDX-License-Identifier: GPL-3.0-or-later
// "Найти табло…" (Ctrl+F, and on the dialog's context menu): asks every port of the list at once
// whether a panel answers, with the read request alone, once the user has agreed; shows each
// port's answer as it comes, in a window of its own that never holds the dialog up; and chooses a
// found panel's port in the dialog, offering to read its layout. "Отмена" stops at once.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "port/serial_port.h"
#include "protocol/port_probe.h"

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace tavik {

class StoppableClock;

// What the scan needs from the program.
struct PanelScanServices {
  PortProvider& ports;
  // The ports to ask: the port list's, made afresh.
  std::function<std::vector<std::string>()> portsToAsk;
  // Chooses the port in the dialog as the user would.
  std::function<void(const std::string& port)> choose;
  std::function<void()> read;  // "Чтение", on the port chosen
  // Whether the dialog itself is using the port (its display test runs there): it is not asked.
  std::function<bool(const std::string& port)> inUseHere = {};
};

class PanelScanWindow final : public QDialog {
 public:
  PanelScanWindow(QWidget& dialog, PanelScanServices services);
  ~PanelScanWindow() override;  // stops the scan and waits for its threads

  // The menu entry and the key: asks, then scans; raises the window while a scan runs.
  void Find();
  // Stops the scan: every port still asked is let go at once.
  void Cancel();
  // The found panel on the current row: its port chosen, its layout read when the user agrees.
  void ChooseCurrent();
  bool Running() const { return running_; }

  QAction* FindAction() const { return find_; }

  // The questions, answered by a test in the user's place: whether to send to these ports, and
  // whether to read the chosen panel's layout.
  std::function<bool(QWidget& parent, const QStringList& ports)> confirm;
  std::function<bool(QWidget& parent, const QString& port)> offerRead;
  // Says there is no port to ask.
  std::function<void(QWidget& parent)> tellNoPorts;

  // How long each port's answer is waited for.
  std::uint32_t waitMs = kProbeWaitMs;

  QTreeWidget& Rows() const { return *rows_; }
  QPushButton& ChooseButton() const { return *choose_; }
  QPushButton& CancelButton() const { return *cancel_; }

 private:
  void Start(const std::vector<std::string>& ports);
  void Show(std::size_t index, const ProbeResult& result);
  void Finished();
  void UpdateButtons();
  void TellProgress();

  PanelScanServices services_;
  QAction* find_;
  QLabel* progress_;
  QTreeWidget* rows_;
  QLabel* detail_;  // the current row's answer, whole
  QPushButton* choose_;
  QPushButton* cancel_;
  std::vector<std::optional<ProbeResult>> results_;
  std::unique_ptr<StoppableClock> clock_;
  std::thread runner_;  // the scan, which runs the ports' threads and waits for them
  bool running_ = false;
  bool placed_ = false;  // beside the dialog, the first time it shows
};

}  // namespace tavik
