// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panel_scan_window.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/window_placement.h"
#include "gui/window_words.h"
#include "port/parallel_ports.h"
#include "port/stoppable_clock.h"
#include "protocol/port_probe_words.h"
#include "text/russian_count.h"
#include "text/words.h"

namespace tavik {

namespace {

// Each port is a line of its own; this many are asked together, as tavik-cli scan does.
constexpr std::size_t kPortsAskedTogether = 16;
// The window's width need not go below this to show a port and the start of its answer.
constexpr int kNarrowest = 360;
// Where a row keeps whether a panel answered on it.
constexpr int kPanelRole = Qt::UserRole;

// A string_view need not end in a null character, so its length is passed along.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

bool DefaultConfirm(QWidget& parent, const QStringList& ports) {
  const std::string count =
      CountRu(static_cast<std::size_t>(ports.size()), "порт", "порта", "портов");
  // arg() with two strings fills both places in one pass, so a "%1" inside a port's name would not
  // be taken for a place to fill.
  QMessageBox box(QMessageBox::Question, Q(words::scan::kTitle),
                  Q(words::scan::kAskToSend).arg(Q(count), ports.join('\n')),
                  QMessageBox::Yes | QMessageBox::Cancel, &parent);
  box.button(QMessageBox::Yes)->setText(Q(words::scan::kFind));
  box.button(QMessageBox::Cancel)->setText(Q(words::boxes::kCancel));
  box.setDefaultButton(QMessageBox::Yes);
  // Escape counts as Cancel, so a dismissed question starts no scan.
  return box.exec() == QMessageBox::Yes;
}

bool DefaultOfferRead(QWidget& parent, const QString& port) {
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                  Q(words::scan::kAskToRead).arg(port), QMessageBox::Yes | QMessageBox::No,
                  &parent);
  box.button(QMessageBox::Yes)->setText(Q(words::scan::kRead));
  box.button(QMessageBox::No)->setText(Q(words::scan::kDontRead));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void DefaultTellNoPorts(QWidget& parent) {
  QMessageBox box(QMessageBox::Information, Q(words::scan::kTitle), Q(words::scan::kNoPorts),
                  QMessageBox::Ok, &parent);
  box.button(QMessageBox::Ok)->setText(Q(words::boxes::kOk));
  box.exec();
}

}  // namespace

PanelScanWindow::PanelScanWindow(QWidget& dialog, PanelScanServices services)
    : QDialog(&dialog),
      confirm(DefaultConfirm),
      offerRead(DefaultOfferRead),
      tellNoPorts(DefaultTellNoPorts),
      services_(std::move(services)),
      find_(new QAction(Q(words::menu::kFindPanels), &dialog)),
      progress_(new QLabel(this)),
      rows_(new QTreeWidget(this)),
      detail_(new QLabel(this)),
      choose_(new QPushButton(Q(words::scan::kChoose), this)),
      cancel_(new QPushButton(Q(words::boxes::kCancel), this)) {
  setWindowTitle(Q(words::scan::kTitle));
  // The dialog stays usable while the ports are being asked.
  setModal(false);
  rows_->setColumnCount(2);
  rows_->setHeaderLabels({Q(words::scan::kPortColumn), Q(words::scan::kAnswerColumn)});
  rows_->setRootIsDecorated(false);
  rows_->setAllColumnsShowFocus(true);
  rows_->setAccessibleName(Q(words::scan::kRowsName));
  rows_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // An answer says why and what to do: the current row's is shown whole below the list.
  detail_->setWordWrap(true);
  detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  detail_->setAccessibleName(Q(words::scan::kAnswerColumn));
  progress_->setAccessibleName(Q(words::scan::kTitle));
  progress_->setBuddy(rows_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(choose_, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
  choose_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(progress_);
  layout->addWidget(rows_);
  layout->addWidget(detail_);
  layout->addWidget(buttons);
  resize(640, 320);

  connect(choose_, &QPushButton::clicked, this, [this] { ChooseCurrent(); });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // One button, two jobs: during a scan it stops the asking and leaves the window open with the
    // answers so far; after it, it hides the window.
    if (running_)
      Cancel();
    else
      hide();
  });
  connect(rows_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  // Enter or a double click gets here whether or not the choose button is enabled, so
  // ChooseCurrent() checks the row itself.
  connect(rows_, &QTreeWidget::itemActivated, this, [this] { ChooseCurrent(); });

  find_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  find_->setShortcutContext(Qt::WindowShortcut);
  connect(find_, &QAction::triggered, this, [this] { Find(); });
  // The action belongs to the dialog, not to this window, so the shortcut works while this window
  // is hidden.
  dialog.addAction(find_);
}

PanelScanWindow::~PanelScanWindow() {
  // Stopped first, so that the join does not sit through the ports still to be asked. The join is
  // needed: the thread uses this object and its clock, and destroying a joinable std::thread ends
  // the program.
  if (clock_)
    clock_->Stop();
  if (runner_.joinable())
    runner_.join();
}

void PanelScanWindow::Find() {
  // A scan under way is brought to the front, not started anew: its answers are stored by row
  // number and would land in the new list.
  if (running_) {
    show();
    raise();
    activateWindow();
    return;
  }
  const std::vector<std::string> ports = services_.portsToAsk();
  QWidget& parent = *parentWidget();
  if (ports.empty()) {
    tellNoPorts(parent);
    return;
  }
  QStringList names;
  for (const auto& port : ports)
    names.append(Q(port));
  if (!confirm(parent, names))
    return;
  Start(ports);
}

// Sets up the rows and the state, shows the window, then hands the asking to runner_ and returns.
// Answers come back through Show(), the end through Finished(), both on the window's thread.
void PanelScanWindow::Start(const std::vector<std::string>& ports) {
  if (runner_.joinable())
    runner_.join();  // the last scan's threads have ended: it said so before running_ fell
  rows_->clear();
  // Entry i belongs to row i and to ports[i]; an empty entry means no answer yet.
  results_.assign(ports.size(), std::nullopt);
  for (const auto& port : ports)
    new QTreeWidgetItem(rows_, {Q(port), Q(words::scan::kAsking)});
  // Show() takes the first row being current as the sign that the user has not moved, so each scan
  // starts from it.
  rows_->setCurrentItem(rows_->topLevelItem(0));
  // A new clock for each scan, since the last one may have been stopped. It is replaced only after
  // the join above, because the old thread held a reference to it.
  clock_ = std::make_unique<StoppableClock>();
  // Set before TellProgress(), which picks its wording by it.
  running_ = true;
  cancel_->setText(Q(words::boxes::kCancel));
  UpdateButtons();
  TellProgress();
  // Placed for the first scan only; later the window opens where the user left it.
  if (!placed_) {
    // Beside the dialog, where it covers neither, as the windows beside the dialog open.
    const QWidget& dialog = *parentWidget();
    const QScreen* screen = dialog.screen();
    const QRect frame = PlaceBeside(dialog.frameGeometry(), {}, size(), kNarrowest,
                                    screen ? screen->availableGeometry() : QRect());
    // May shrink the window to the place found, never enlarge it.
    resize(frame.size().boundedTo(size()));
    move(frame.topLeft());
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
  rows_->setFocus();

  // The answers come back to this window's thread, one event each; the window outlives them, since
  // it waits for the threads before it goes.
  std::vector<std::size_t> toAsk;
  for (std::size_t index = 0; index < ports.size(); ++index) {
    // A port this program is using itself is reported as held at once and never probed. The check
    // is optional: without it every port is asked.
    if (services_.inUseHere && services_.inUseHere(ports[index])) {
      Show(index, {.port = ports[index],
                   .status = ProbeResult::Status::kHeld,
                   .failure = {OpenCause::kBusy, std::string(words::scan::kUnderTest)}});
    } else {
      toAsk.push_back(index);
    }
  }
  StoppableClock& clock = *clock_;
  // The names and indices are copied, since Start() returns while the thread still runs. The clock
  // goes by reference and lives until the next join.
  runner_ = std::thread([this, ports, toAsk, &clock] {
    const std::uint32_t wait = waitMs;
    ForEachInParallel(
        toAsk.size(), kPortsAskedTogether,
        [&](std::size_t at) {
          // `at` counts within toAsk, `index` within the rows. With the second of three ports in
          // use here, toAsk is {0, 2}, and at = 1 means the third row.
          const std::size_t index = toAsk[at];
          // One log for each probe, so the threads do not share it.
          ExchangeLog log;
          ProbeResult result = ProbePort(services_.ports, clock, ports[index], wait, log);
          // Widgets may be touched only on their own thread, so the answer travels there as a
          // queued event with its own copy of the result.
          QMetaObject::invokeMethod(
              this, [this, index, result = std::move(result)] { Show(index, result); },
              Qt::QueuedConnection);
        },
        [&clock] { return clock.Cancelled(); });
    // Posted once the loop is over, so it is handled after the answers already queued.
    QMetaObject::invokeMethod(
        this, [this] { Finished(); }, Qt::QueuedConnection);
  });
}

void PanelScanWindow::Cancel() {
  // Only asks the scan to stop. running_ stays true until Finished() arrives, so Find() cannot
  // start another scan in between.
  if (clock_)
    clock_->Stop();
}

void PanelScanWindow::Show(std::size_t index, const ProbeResult& result) {
  if (index >= results_.size())
    return;
  results_[index] = result;
  QTreeWidgetItem* row = rows_->topLevelItem(static_cast<int>(index));
  if (result.status == ProbeResult::Status::kInterrupted) {
    row->setText(1, Q(words::scan::kNotAsked));
  } else {
    row->setText(1, Q(DescribeProbe(result, waitMs, Language::kRussian)));
    row->setToolTip(1, row->text(1));
  }
  const bool panel = result.status == ProbeResult::Status::kPanel;
  // ChooseCurrent() and UpdateButtons() go by this flag, so it is set before the buttons are
  // updated below.
  row->setData(0, kPanelRole, panel);
  QFont font = row->font(0);
  font.setBold(panel);
  row->setFont(0, font);
  row->setFont(1, font);
  // The first panel found becomes the current row, unless the user has moved on their own.
  const auto panels = std::count_if(results_.begin(), results_.end(), [](const auto& other) {
    return other && other->status == ProbeResult::Status::kPanel;
  });
  // results_ already holds this answer, so a count of 1 means it is the first panel. If row 3
  // answers and then row 1, the count is 2 and row 3 stays current.
  if (panel && panels == 1 && rows_->currentItem() == rows_->topLevelItem(0))
    rows_->setCurrentItem(row);
  // Needed even when the current row stays the same: its answer may be the one that has just
  // changed.
  UpdateButtons();
  TellProgress();
}

void PanelScanWindow::Finished() {
  running_ = false;
  // Ports the stopped loop never reached have no result, and their rows would go on saying that
  // they are being asked.
  for (std::size_t i = 0; i < results_.size(); ++i) {
    if (!results_[i])
      rows_->topLevelItem(static_cast<int>(i))->setText(1, Q(words::scan::kNotAsked));
  }
  cancel_->setText(Q(words::scan::kClose));
  UpdateButtons();
  TellProgress();
}

void PanelScanWindow::ChooseCurrent() {
  QTreeWidgetItem* row = rows_->currentItem();
  if (row == nullptr || !row->data(0, kPanelRole).toBool())
    return;
  const QString port = row->text(0);
  // The dialog is where the chosen port and what is read from it show: this window steps aside.
  hide();
  // Chosen before the question is put: a user who declines the reading still keeps the port.
  services_.choose(port.toStdString());
  if (offerRead(*parentWidget(), port))
    services_.read();
}

// Also runs while the list is being emptied, when there may be no current row.
void PanelScanWindow::UpdateButtons() {
  const QTreeWidgetItem* row = rows_->currentItem();
  choose_->setEnabled(row != nullptr && row->data(0, kPanelRole).toBool());
  detail_->setText(row != nullptr ? row->text(0) + QStringLiteral(": ") + row->text(1) : QString());
}

void PanelScanWindow::TellProgress() {
  std::size_t asked = 0, panels = 0;
  for (const auto& result : results_) {
    // Interrupted probes are left out, ports held by someone count as asked. Of 5 ports with one
    // panel, two silent and two interrupted, 3 are asked and 1 is a panel.
    if (result && result->status != ProbeResult::Status::kInterrupted)
      ++asked;
    if (result && result->status == ProbeResult::Status::kPanel)
      ++panels;
  }
  progress_->setText(Q(running_ ? words::scan::kProgress : words::scan::kDone)
                         .arg(asked)
                         .arg(results_.size())
                         .arg(panels));
}

}  // namespace tavik
