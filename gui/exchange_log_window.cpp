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
#include "gui/window_placement.h"
#include "link/exchange_log.h"

namespace tavik {

namespace {

const QString kOpenKey = QStringLiteral("exchangeLog/open");
const QString kGeometryKey = QStringLiteral("exchangeLog/geometry");
const QString kLastFolderKey = QStringLiteral("exchangeLog/lastFolder");
const QString kFilter = QStringLiteral("Журналы обмена (*.log);;Все файлы (*)");
constexpr int kColumns = 100;          // the time, a long frame's bytes and what they are
constexpr int kNarrowestColumns = 48;  // the time and a short frame's bytes
// Long enough for the window system to have activated a window it shows, and too short for a
// user to have seen the window and clicked on it.
constexpr int kShowSettlesMs = 400;

QString DefaultChooseToSave(QWidget& parent, const QString& suggested) {
  return ChooseFileToSave(parent, QStringLiteral("Сохранить журнал обмена"), suggested, kFilter,
                          QStringLiteral("log"));
}

QList<QRect> ScreenAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.append(screen->geometry());
  return areas;
}

bool IsUsersInputEvent(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

ExchangeLogWindow::ExchangeLogWindow(QWidget& dialog, ExchangeLog& log, QSettings* settings)
    : QWidget(&dialog, Qt::Window),
      chooseFileToSave(DefaultChooseToSave),
      presentBox(ShowMessageBox),
      dialog_(dialog),
      log_(log),
      settings_(settings),
      view_(new QPlainTextEdit(this)),
      toggle_(new QAction(QStringLiteral("Журнал обмена"), this)) {
  setWindowTitle(QStringLiteral("Журнал обмена"));
  // Shown, it leaves the focus where it was; a click on it activates it as any window.
  setAttribute(Qt::WA_ShowWithoutActivating);

  view_->setReadOnly(true);
  view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);  // a frame's bytes stay on one line
  view_->setMaximumBlockCount(kKeptLines);
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto* save = new QPushButton(QStringLiteral("Сохранить…"), this);
  auto* clear = new QPushButton(QStringLiteral("Очистить"), this);
  connect(save, &QPushButton::clicked, this, [this] { SaveChosen(); });
  connect(clear, &QPushButton::clicked, this, [this] { Clear(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(clear);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  layout->addLayout(buttons);

  for (QObject* part : {static_cast<QObject*>(view_), static_cast<QObject*>(view_->viewport()),
                        static_cast<QObject*>(save), static_cast<QObject*>(clear)})
    part->installEventFilter(this);

  // The same entry opens it from the dialog and closes it from here.
  toggle_->setCheckable(true);
  toggle_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  toggle_->setShortcutContext(Qt::WindowShortcut);
  connect(toggle_, &QAction::triggered, this, [this] { Toggle(); });
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  dialog_.addAction(separator);
  dialog_.addAction(toggle_);
  dialog_.setContextMenuPolicy(Qt::ActionsContextMenu);
  addAction(toggle_);

  log_.onEntry = [this](const TraceEntry& entry) {
    Append(QString::fromStdString(FormatTraceEntry(entry)));
  };
}

ExchangeLogWindow::~ExchangeLogWindow() {
  log_.onEntry = nullptr;
}

void ExchangeLogWindow::Append(const QString& line) {
  // It follows the newest line unless the user has scrolled up to read an older one.
  QScrollBar* bar = view_->verticalScrollBar();
  const bool following = bar->value() == bar->maximum();
  view_->appendPlainText(line);
  if (following)
    bar->setValue(bar->maximum());
}

QStringList ExchangeLogWindow::Lines() const {
  if (view_->document()->isEmpty())
    return {};
  return view_->toPlainText().split(u'\n');
}

void ExchangeLogWindow::Clear() {
  view_->clear();
}

void ExchangeLogWindow::Open() {
  if (isVisible())
    return;
  if (!placed_)
    PlaceBesideDialog();
  QWidget* active = QApplication::activeWindow();
  keepActive_ = active != this ? active : nullptr;
  show();
  // Past this, an activation is the user's doing, a click or a key of the window manager.
  QTimer::singleShot(kShowSettlesMs, this, [this] { keepActive_ = nullptr; });
  view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

void ExchangeLogWindow::Toggle() {
  if (isVisible()) {
    hide();
  } else {
    Open();
  }
}

void ExchangeLogWindow::PlaceBesideDialog() {
  const QRect dialogFrame = dialog_.frameGeometry();
  const QRect dialogInside = dialog_.geometry();
  // This window's frame will be as wide as the dialog's.
  const QMargins frame(
      dialogInside.left() - dialogFrame.left(), dialogInside.top() - dialogFrame.top(),
      dialogFrame.right() - dialogInside.right(), dialogFrame.bottom() - dialogInside.bottom());
  const int column = QFontMetrics(view_->font()).horizontalAdvance(QLatin1Char('0'));
  const QMargins margins = layout()->contentsMargins();
  const int besideText = view_->verticalScrollBar()->sizeHint().width() + margins.left() +
                         margins.right() + 2 * view_->frameWidth() + frame.left() + frame.right();
  const QSize frameSize(column * kColumns + besideText, dialogFrame.height());
  const QRect placed =
      BesideOnScreen(dialogFrame, frameSize, column * kNarrowestColumns + besideText,
                     dialog_.screen()->availableGeometry());
  resize(placed.size().shrunkBy(frame));
  move(placed.topLeft());
  placed_ = true;
}

void ExchangeLogWindow::RestoreRemembered() {
  if (settings_ == nullptr)
    return;
  const QRect geometry = settings_->value(kGeometryKey).toRect();
  if (geometry.isValid() && ShowsOnAScreen(geometry, ScreenAreas())) {
    setGeometry(geometry);
    placed_ = true;
  }
  if (settings_->value(kOpenKey).toBool())
    Open();
}

void ExchangeLogWindow::Remember() {
  if (settings_ == nullptr)
    return;
  settings_->setValue(kOpenKey, isVisible());
  if (placed_)
    settings_->setValue(kGeometryKey, geometry());
  settings_->sync();
}

void ExchangeLogWindow::SaveChosen() {
  const QString suggested =
      QDir(LastFolder()).filePath(DefaultLogFileName(QDateTime::currentDateTime()));
  const QString path = chooseFileToSave(*this, suggested);
  if (!path.isEmpty())
    SaveTo(path);
}

bool ExchangeLogWindow::SaveTo(const QString& path) {
  if (const auto reason = WriteLogFile(path, Lines())) {
    presentBox(*this,
               Text("Журнал обмена не сохранён: "_cp) + SystemText(path.toStdString()) + "\n\n" +
                   SystemText(*reason) +
                   Text("\n\nЖурнал остался в окне. Сохраните его в другую папку или под "
                        "другим именем."_cp),
               ToCp1251(QGuiApplication::applicationDisplayName()), BoxIcon::kWarning);
    return false;
  }
  if (settings_ != nullptr) {
    settings_->setValue(kLastFolderKey, QFileInfo(path).absolutePath());
    settings_->sync();
  }
  return true;
}

QString ExchangeLogWindow::LastFolder() const {
  const QString folder =
      settings_ != nullptr ? settings_->value(kLastFolderKey).toString() : QString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

bool ExchangeLogWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
      toggle_->setChecked(isVisible());
      if (!isVisible())
        keepActive_ = nullptr;
      break;
    case QEvent::WindowActivate:
      // Some window systems activate every window shown: that activation goes back.
      if (keepActive_ && keepActive_->isVisible())
        keepActive_->activateWindow();
      keepActive_ = nullptr;
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

bool ExchangeLogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (IsUsersInputEvent(*event))
    keepActive_ = nullptr;  // the user has taken this window on
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavik
