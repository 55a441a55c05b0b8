// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/layout_file_actions.h"

#include <cerrno>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include "dialog/layout_document.h"
#include "files/file_error_text.h"
#include "files/layout_load.h"
#include "gui/qt_window.h"
#include "gui/replacing_save.h"
#include "gui/save_file_dialog.h"
#include "gui/settings_file.h"
#include "gui/window_words.h"

namespace tavik {

namespace {

// Opens and saves layout files, and stands between the window's events and target_ so that unsaved
// work is asked about before it is left. Events go on to target_ when one is set; after a
// notification or OK, Refresh updates the title and runs afterEachEvent. Opening from the menu,
// dropping a file and Cancel go through MayLeaveFile first, while OpenFile itself does not ask, so
// a new caller must. The document takes the bytes read, gives the text to write and is told of
// failures; the settings, if there are any, keep the last folder.
const QString kLastFolderKey = QStringLiteral("files/lastFolder");
QString DefaultChooseToOpen(QWidget& parent, const QString& folder) {
  return QFileDialog::getOpenFileName(&parent, QString::fromUtf8(words::layout_files::kOpenTitle),
                                      folder, QString::fromUtf8(words::layout_files::kFilter));
}

QString DefaultChooseToSave(QWidget& parent, const QString& suggested) {
  return ChooseFileToSave(parent, QString::fromUtf8(words::layout_files::kSaveTitle), suggested,
                          QString::fromUtf8(words::layout_files::kFilter), QStringLiteral("json"));
}

// Why a file failed, in the window's words: by the errno the failed call left, or Qt's own
// words when the call left none.
std::string FileError(int error, const QFileDevice& file) {
  return error != 0 ? FileErrorText(error) : file.errorString().toStdString();
}

}  // namespace

LayoutFileActions::LayoutFileActions(QtWindow& window, LayoutDocument& document,
                                     QSettings* settings)
    : chooseFileToOpen(DefaultChooseToOpen),
      chooseFileToSave(DefaultChooseToSave),
      askToSave(AskToSaveLayout),
      window_(window),
      document_(document),
      settings_(settings),
      title_(window.Dialog(), document),
      drop_(window.Dialog(), [this](const QString& path) {
        if (MayLeaveFile())
          OpenFile(path);
      }) {
  AddAction(QString::fromUtf8(words::menu::kOpenLayout), QKeySequence::Open,
            [this] { OpenChosen(); });
  AddAction(QString::fromUtf8(words::menu::kSaveLayout), QKeySequence::Save, [this] { Save(); });
  AddAction(QString::fromUtf8(words::menu::kSaveLayoutAs),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { SaveAs(); });
  // Under this policy the dialog's own actions make up its context menu, so what AddAction adds
  // shows there in the order added as well as answering to its keys.
  window_.Dialog().setContextMenuPolicy(Qt::ActionsContextMenu);
  title_.Refresh();
}

void LayoutFileActions::AddAction(const QString& text, QKeySequence keys,
                                  std::function<void()> run) {
  auto* action = new QAction(text, &window_.Dialog());
  action->setShortcut(keys);
  // The keys then work whichever widget of the dialog's window has the focus.
  action->setShortcutContext(Qt::WindowShortcut);
  // Passing this as the context ends the connection when this object goes; the action belongs to
  // the dialog and may outlive it.
  QObject::connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
  window_.Dialog().addAction(action);
}

// --- Events of the window -------------------------------------------------------------------

void LayoutFileActions::OnNotify(ControlId control, Notification code) {
  if (target_ != nullptr)
    target_->OnNotify(control, code);
  // Comes after target_ has handled the event, so the title reflects what the handler changed.
  Refresh();
}

// A tick passes through without Refresh, so afterEachEvent is not run for it, whatever its name
// suggests.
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
  // When the user cancels the question, or the save it leads to fails, target_ never hears of the
  // command.
  if (!MayLeaveFile())
    return;
  if (target_ != nullptr)
    target_->OnCancelCommand();
}

void LayoutFileActions::Refresh() {
  title_.Refresh();
  if (afterEachEvent)
    afterEachEvent();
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
      // Leaving depends on the save's result: a file choice cancelled in SaveAs or a failed write
      // returns false, and the work stays open.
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
  // A path that does not exist is let through here; opening it below fails and gives the system's
  // own reason.
  if (info.exists() && !info.isFile()) {
    document_.CannotOpen(name, info.isDir() ? FileErrorText(EISDIR)
                                            : std::string(words::layout_files::kNoRegularFile));
    return false;
  }
  QFile file(path);
  // Successful calls do not reset errno, so an old value could pass for this failure's reason.
  // Left at zero, it makes FileError use Qt's words.
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) {
    document_.CannotOpen(name, FileError(errno, file));
    return false;
  }
  // One byte more than a layout file may hold is enough to refuse a larger one.
  errno = 0;
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxLayoutFileBytes) + 1);
  // read() returns an empty array both for an empty file and for an error, so the error has to be
  // asked for separately.
  if (file.error() != QFileDevice::NoError) {
    document_.CannotOpen(name, FileError(errno, file));
    return false;
  }
  // Remembered as soon as the bytes are read, so a file whose content the document refuses still
  // sets the folder for the next choice.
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
      open.isEmpty() ? QDir(LastFolder())
                           .filePath(QString::fromUtf8(words::file_names::kUnnamedLayout) + ".json")
                     : open;
  const QString path = chooseFileToSave(window_.Dialog(), suggested);
  return !path.isEmpty() && SaveTo(path);
}

bool LayoutFileActions::SaveTo(const QString& path) {
  // Without a text nothing is written and the old file is left alone; the false result also keeps
  // MayLeaveFile from letting the work go.
  const auto text = document_.SaveText();
  if (!text)
    return false;
  const std::string name = path.toStdString();
  // Written beside the file and renamed over it: a failed save leaves the old file whole.
  if (const auto reason =
          SaveReplacing(path, QByteArray(text->data(), static_cast<qsizetype>(text->size())))) {
    document_.CannotSave(name, *reason);
    return false;
  }
  // Told only once the write has succeeded, and given the very text written rather than a newly
  // made one.
  document_.Saved(name, *text);
  RememberFolder(path);
  Refresh();
  return true;
}

// --- The folder remembered ------------------------------------------------------------------

QString LayoutFileActions::LastFolder() const {
  // The key is separate from the exchange log's, so each kind of file keeps its own last folder.
  const QString folder = settings_ ? settings_->value(kLastFolderKey).toString() : QString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void LayoutFileActions::RememberFolder(const QString& path) {
  if (!settings_)
    return;
  // For /home/a/x.json this stores /home/a. A relative path is made absolute now, since a later
  // run may start in another directory.
  settings_->setValue(kLastFolderKey, QFileInfo(path).absolutePath());
  SyncSettings(*settings_);
}

}  // namespace tavik
