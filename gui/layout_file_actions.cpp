// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layout_file_actions.h"

#include <sys/stat.h>

#include <cerrno>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QUrl>

#include "files/file_error_text.h"
#include "files/layout_load.h"
#include "files/replaced_file.h"
#include "gui/qt_window.h"
#include "gui/recovery_file.h"
#include "gui/save_file_dialog.h"
#include "gui/settings_file.h"

namespace tavik {

namespace {

const QString kLastFolderKey = QStringLiteral("files/lastFolder");
const QString kFilter = QStringLiteral("Макеты панели (*.json)");

QString DefaultChooseToOpen(QWidget& parent, const QString& folder) {
  return QFileDialog::getOpenFileName(&parent, QStringLiteral("Открыть макет"), folder, kFilter);
}

QString DefaultChooseToSave(QWidget& parent, const QString& suggested) {
  return ChooseFileToSave(parent, QStringLiteral("Сохранить макет"), suggested, kFilter,
                          QStringLiteral("json"));
}

LayoutFileActions::Answer DefaultAskToSave(QWidget& parent, const QString& fileName) {
  // Captioned, as the framework's own boxes are, with the application title.
  const QString text = fileName.isEmpty()
                           ? QStringLiteral(
                                 "Макет изменён и не сохранён ни в файле, ни в панели.\n"
                                 "Сохранить его в файл?")
                           : QStringLiteral(
                                 "Макет изменён после того, как был открыт или сохранён в «%1».\n"
                                 "Сохранить изменения?")
                                 .arg(fileName);
  QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &parent);
  box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return LayoutFileActions::Answer::kSave;
    case QMessageBox::Discard:
      return LayoutFileActions::Answer::kDiscard;
    default:
      return LayoutFileActions::Answer::kCancel;
  }
}

bool DefaultAskToRecover(QWidget& parent) {
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                  QStringLiteral("Когда программу в прошлый раз остановили, макет не был "
                                 "сохранён. Он сбережён.\nВосстановить его?"),
                  QMessageBox::Yes | QMessageBox::No, &parent);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Восстановить"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Не восстанавливать"));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

// Why a file failed, in the window's words: by the errno the failed call left, or Qt's own
// words when the call left none.
std::string FileError(int error, const QFileDevice& file) {
  return error != 0 ? FileErrorText(error) : file.errorString().toStdString();
}

// The one local .json file a drag carries, or an empty string.
QString DroppedLayout(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1)
    return {};
  const QUrl url = mime->urls().constFirst();
  if (!url.isLocalFile())
    return {};
  const QString path = url.toLocalFile();
  return path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) ? path : QString();
}

}  // namespace

LayoutFileActions::LayoutFileActions(QtWindow& window, LayoutDocument& document,
                                     const SettingsFile& settings)
    : window_(window),
      document_(document),
      settings_(settings),
      caption_(window.Dialog().windowTitle()) {
  chooseFileToOpen = DefaultChooseToOpen;
  chooseFileToSave = DefaultChooseToSave;
  askToSave = DefaultAskToSave;
  askToRecover = DefaultAskToRecover;

  QDialog& dialog = window_.Dialog();
  AddAction(QStringLiteral("Открыть макет…"), QKeySequence::Open, [this] { OpenChosen(); });
  AddAction(QStringLiteral("Сохранить макет"), QKeySequence::Save, [this] { Save(); });
  AddAction(QStringLiteral("Сохранить макет как…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            [this] { SaveAs(); });
  dialog.setContextMenuPolicy(Qt::ActionsContextMenu);

  // A file may be dropped anywhere on the window, an edit field included.
  dialog.setAcceptDrops(true);
  dialog.installEventFilter(this);
  for (QWidget* child : dialog.findChildren<QWidget*>())
    child->installEventFilter(this);
  RefreshTitle();
}

LayoutFileActions::~LayoutFileActions() {
  window_.Dialog().removeEventFilter(this);
  for (QWidget* child : window_.Dialog().findChildren<QWidget*>())
    child->removeEventFilter(this);
}

void LayoutFileActions::AddAction(const QString& text, QKeySequence keys,
                                  std::function<void()> run) {
  auto* action = new QAction(text, &window_.Dialog());
  action->setShortcut(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
  window_.Dialog().addAction(action);
  menu_.append(action);
}

QList<QAction*> LayoutFileActions::MenuActions() const {
  return menu_;
}

// --- Events of the window -------------------------------------------------------------------

void LayoutFileActions::OnNotify(ControlId control, Notification code) {
  if (target_ != nullptr)
    target_->OnNotify(control, code);
  Refresh();
}

void LayoutFileActions::OnTimerTick(int timer) {
  if (target_ != nullptr)
    target_->OnTimerTick(timer);
}

void LayoutFileActions::OnOkCommand() {
  if (target_ != nullptr)
    target_->OnOkCommand();
  Refresh();
}

void LayoutFileActions::OnCancelCommand() {
  if (!MayLeaveFile())
    return;
  if (target_ != nullptr)
    target_->OnCancelCommand();
}

bool LayoutFileActions::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedLayout(drag->mimeData()).isEmpty())
        return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = DroppedLayout(drop->mimeData());
      if (path.isEmpty())
        return false;
      drop->acceptProposedAction();
      if (MayLeaveFile())
        OpenFile(path);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

// --- Commands -------------------------------------------------------------------------------

bool LayoutFileActions::MayLeaveFile() {
  // Composed work that stands nowhere, neither in a file nor in the panel, is asked about; the
  // start-up layout counts as standing somewhere.
  if (!document_.UnsavedText())
    return true;
  const QString name = QFileInfo(QString::fromStdString(document_.Path())).fileName();
  switch (askToSave(window_.Dialog(), name)) {
    case Answer::kSave:
      return Save();
    case Answer::kDiscard:
      return true;
    case Answer::kCancel:
      break;
  }
  return false;
}

void LayoutFileActions::OpenChosen() {
  if (!MayLeaveFile())
    return;
  const QString path = chooseFileToOpen(window_.Dialog(), LastFolder());
  if (!path.isEmpty())
    OpenFile(path);
}

bool LayoutFileActions::OpenFile(const QString& path) {
  const std::string name = path.toStdString();
  // A folder, a device or a pipe is no layout file, and reading a pipe could block the window.
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) {
    document_.CannotOpen(
        name, info.isDir() ? FileErrorText(EISDIR) : "Это не обычный файл: устройство или канал.");
    return false;
  }
  QFile file(path);
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) {
    document_.CannotOpen(name, FileError(errno, file));
    return false;
  }
  // One byte more than a layout file may hold is enough to refuse a larger one.
  errno = 0;
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxLayoutFileBytes) + 1);
  if (file.error() != QFileDevice::NoError) {
    document_.CannotOpen(name, FileError(errno, file));
    return false;
  }
  RememberFolder(path);
  const bool opened = document_.Open(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), name);
  Refresh();
  return opened;
}

bool LayoutFileActions::Save() {
  const std::string path = document_.Path();
  return path.empty() ? SaveAs() : SaveTo(QString::fromStdString(path));
}

bool LayoutFileActions::SaveAs() {
  const QString open = QString::fromStdString(document_.Path());
  const QString suggested =
      open.isEmpty() ? QDir(LastFolder()).filePath(QStringLiteral("layout.json")) : open;
  const QString path = chooseFileToSave(window_.Dialog(), suggested);
  return !path.isEmpty() && SaveTo(path);
}

bool LayoutFileActions::SaveTo(const QString& path) {
  const auto text = document_.SaveText();
  if (!text)
    return false;
  const std::string name = path.toStdString();
  // Written beside the file and renamed over it: a failed save leaves the old file whole.
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) {
    document_.CannotSave(name, FileError(errno, file));
    return false;
  }
  struct stat replaced {};
  if (::stat(QFile::encodeName(path).constData(), &replaced) == 0)
    TakeOwnerAndMode(file.handle(), replaced);
  errno = 0;
  file.write(text->data(), static_cast<qint64>(text->size()));
  if (!file.commit()) {
    document_.CannotSave(name, FileError(errno, file));
    return false;
  }
  document_.Saved(name, *text);
  RememberFolder(path);
  Refresh();
  return true;
}

// --- Title and settings ---------------------------------------------------------------------

void LayoutFileActions::Refresh() {
  RefreshTitle();
  if (afterEachEvent)
    afterEachEvent();
}

QString LayoutFileActions::FileName() const {
  const QString path = QString::fromStdString(document_.Path());
  return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

void LayoutFileActions::RefreshTitle() {
  QDialog& dialog = window_.Dialog();
  const QString path = QString::fromStdString(document_.Path());
  const QString title =
      path.isEmpty() ? caption_ : QFileInfo(path).fileName() + QStringLiteral("[*] — ") + caption_;
  if (dialog.windowTitle() != title)
    dialog.setWindowTitle(title);
  dialog.setWindowModified(document_.IsModified());
}

bool LayoutFileActions::KeepUnsavedWork() {
  const auto text = document_.UnsavedText();
  return !text || RecoveryFile::BesideSettings(settings_.Path()).Keep(*text);
}

void LayoutFileActions::OfferKeptWork() {
  const RecoveryFile kept = RecoveryFile::BesideSettings(settings_.Path());
  const auto text = kept.Read();
  if (!text)
    return;
  const bool take = askToRecover(window_.Dialog());
  if (window_.EndResult())
    return;  // the window ended while it asked (a stop signal): the work stays kept
  kept.Remove();
  if (take)
    document_.OpenUnsaved(*text);
  Refresh();
}

QString LayoutFileActions::LastFolder() const {
  QSettings* settings = settings_.Settings();
  const QString folder = settings ? settings->value(kLastFolderKey).toString() : QString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void LayoutFileActions::RememberFolder(const QString& path) {
  QSettings* settings = settings_.Settings();
  if (!settings)
    return;
  settings->setValue(kLastFolderKey, QFileInfo(path).absolutePath());
  settings->sync();
}

}  // namespace tavik
