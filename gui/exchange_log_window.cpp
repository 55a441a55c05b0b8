// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/exchange_log_window.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/exchange_log_file.h"
#include "gui/qt_text.h"
#include "gui/save_file_dialog.h"
#include "gui/settings_file.h"
#include "gui/window_words.h"
#include "protocol/exchange_log.h"
#include "text/terminal_text.h"

namespace tavik {

namespace {

// Shows each exchange as text and keeps the entry behind it, so that the same history can be saved
// as a log or as a capture. An entry arrives through the log's onEntry, set in the constructor,
// and goes formatted into the view and whole into entries_. SaveChosen asks for a path and passes
// it to SaveTo, which writes the view's text or the kept entries and then remembers the folder.
// The view and entries_ share one limit and are cleared together; a change to how one is trimmed
// has to be made to the other.
const QString kLastFolderKey = QStringLiteral("exchangeLog/lastFolder");
constexpr int kColumns = 100;          // the time, a long frame's bytes and what they are
constexpr int kNarrowestColumns = 48;  // the time and a short frame's bytes

QString DefaultChooseToSave(QWidget& parent, const QString& suggested) {
  return ChooseFileToSave(parent, QString::fromUtf8(words::exchange_log::kSaveTitle), suggested,
                          QString::fromUtf8(words::exchange_log::kFilter), QStringLiteral("log"));
}

}  // namespace

ExchangeLogWindow::ExchangeLogWindow(QWidget& dialog, ExchangeLog& log, QSettings* settings)
    : SideWindow(dialog, settings, QString::fromUtf8(words::exchange_log::kTitle),
                 QKeySequence(Qt::CTRL | Qt::Key_L), QStringLiteral("exchangeLog")),
      chooseFileToSave(DefaultChooseToSave),
      presentBox(ShowMessageBox),
      log_(log),
      view_(new QPlainTextEdit(this)) {
  view_->setReadOnly(true);
  view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);  // a frame's bytes stay on one line
  view_->setAccessibleName(QString::fromUtf8(words::exchange_log::kTitle));
  view_->setAccessibleDescription(QString::fromUtf8(words::accessible::kLogLines));
  view_->setMaximumBlockCount(kKeptLines);
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto* save = new QPushButton(QString::fromUtf8(words::exchange_log::kSaveButton), this);
  auto* clear = new QPushButton(QString::fromUtf8(words::exchange_log::kClearButton), this);
  connect(save, &QPushButton::clicked, this, [this] { SaveChosen(); });
  connect(clear, &QPushButton::clicked, this, [this] { Clear(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(clear);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  layout->addLayout(buttons);

  // The viewport is listed beside the view because mouse events over the text go to the viewport,
  // not to the scroll area around it.
  for (QObject* part : {static_cast<QObject*>(view_), static_cast<QObject*>(view_->viewport()),
                        static_cast<QObject*>(save), static_cast<QObject*>(clear)})
    WatchUserInput(*part);
  JoinDialogMenu(true);

  // In the user's Russian, the hex and the times as tavik-cli's trace has them. What came from
  // outside (a port's path) is written out as that trace writes it: no control in it reorders the
  // rest of its line, or reaches a saved log raw.
  log_.onEntry = [this](const TraceEntry& entry) {
    Append(QString::fromStdString(TerminalSafe(FormatTraceEntry(entry, Language::kRussian))));
    entries_.push_back(entry);
    // Each call adds one entry, so dropping one is enough: the 1001st pushes out the first, much
    // as the view's block limit drops its oldest line.
    if (entries_.size() > static_cast<std::size_t>(kKeptLines))
      entries_.pop_front();
  };
}

ExchangeLogWindow::~ExchangeLogWindow() {
  // The callback holds this; left set, an entry logged later would write into a destroyed window.
  log_.onEntry = nullptr;
}

void ExchangeLogWindow::Append(const QString& line) {
  // It follows the newest line unless the user has scrolled up to read an older one.
  QScrollBar* bar = view_->verticalScrollBar();
  // Read before the append: the new line can raise the maximum, and a bar that stood at the end
  // would then seem scrolled up.
  const bool following = bar->value() == bar->maximum();
  view_->appendPlainText(line);
  if (following)
    bar->setValue(bar->maximum());
}

QStringList ExchangeLogWindow::Lines() const {
  // An empty document still has one block, and splitting its empty text would give one empty line,
  // which a saved log would show as a lone line break.
  if (view_->document()->isEmpty())
    return {};
  return view_->toPlainText().split(u'\n');
}

void ExchangeLogWindow::Clear() {
  view_->clear();
  // Otherwise a capture saved after clearing would still hold frames whose lines are gone.
  entries_.clear();
}

void ExchangeLogWindow::Opened() {
  // Standing at the maximum also makes Append follow the newest line again.
  view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

void ExchangeLogWindow::PlaceBesideDialog() {
  // In a fixed-pitch font one digit's width serves for every column. With a digit 8 pixels wide
  // the text asks for 800 pixels at kColumns and 384 at kNarrowestColumns, and the scroll bar,
  // margins and frame are added to both.
  const int column = QFontMetrics(view_->font()).horizontalAdvance(QLatin1Char('0'));
  const QMargins margins = layout()->contentsMargins();
  const int besideText = view_->verticalScrollBar()->sizeHint().width() + margins.left() +
                         margins.right() + 2 * view_->frameWidth();
  SizeAndPlace(column * kColumns + besideText, column * kNarrowestColumns + besideText);
}

void ExchangeLogWindow::SaveChosen() {
  const QString suggested =
      QDir(LastFolder()).filePath(DefaultLogFileName(QDateTime::currentDateTime()));
  const QString path = chooseFileToSave(*this, suggested);
  if (!path.isEmpty())
    SaveTo(path);
}

bool ExchangeLogWindow::SaveTo(const QString& path) {
  const std::string application =
      (QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion())
          .trimmed()
          .toStdString();
  // Either writer returns a reason only when it failed, so this branch is the failure path. The
  // entries are copied from the deque into the vector that the capture writer takes.
  if (const auto reason =
          IsCaptureFileName(path)
              ? WriteCaptureFile(path, {entries_.begin(), entries_.end()}, application)
              : WriteLogFile(path, Lines())) {
    presentBox(*this,
               Utf8ToCp1251(words::boxes::kLogNotSaved) + SystemText(path.toStdString()) + "\n\n" +
                   SystemText(*reason) + Utf8ToCp1251(words::boxes::kLogStaysInWindow),
               ToCp1251(QGuiApplication::applicationDisplayName()), BoxIcon::kWarning);
    return false;
  }
  if (settings_ != nullptr) {
    // Reached only after a successful save, so a failed one leaves the earlier folder remembered.
    settings_->setValue(kLastFolderKey, QFileInfo(path).absolutePath());
    SyncSettings(*settings_);
  }
  return true;
}

QString ExchangeLogWindow::LastFolder() const {
  const QString folder =
      settings_ != nullptr ? settings_->value(kLastFolderKey).toString() : QString();
  // The remembered folder may have been deleted or unmounted since; the home folder then takes its
  // place.
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

}  // namespace tavik
