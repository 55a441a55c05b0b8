// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/qt_window.h"

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "gui/app_icon.h"
#include "gui/dialog_widget.h"
#include "gui/qt_text.h"

namespace tavik {

using res::ControlKind;

namespace {

// Carries out the program's window calls on Qt widgets built from a dialog template. Controls are
// reached by id through At, and texts change between Windows-1251 and Qt's Unicode on the way in
// and out. List items also carry their exact bytes, so reading one does not depend on what is
// displayed. Timer ticks go the other way, through routing_ to the program's event sink. EndDialog
// keeps its result in endResult_, which Exec prefers to Qt's own.
QByteArray Bytes(const std::string& text) {
  return {text.data(), static_cast<qsizetype>(text.size())};
}

// Where an item keeps the bytes of the port's name it shows, beside the window's text of it.
constexpr int kPortNameRole = Qt::UserRole + 1;

}  // namespace

// routing_ is given the dialog and the controls, so both must be built before it. C++ initialises
// members in the order the class declares them, whatever the order written here.
QtWindow::QtWindow(const res::DialogTemplate& tmpl)
    : dialog_(std::make_unique<DialogWidget>()),
      controls_(BuildTemplateWidgets(*dialog_, tmpl)),
      routing_(*this, *dialog_, controls_, tmpl, clock_) {
  // Only a user told to wait by the busy cursor loses what he does meanwhile.
  clock_.dropsInput = [this] { return busyCursor_.Active(); };
  clock_.onCloseDuringWait = [this] {
    clock_.Cancel();
    routing_.CancelAfterHandlers();
  };
}

QtWindow::~QtWindow() {
  // The widgets go first, while the controls their signals refer to still exist.
  routing_.SetSink(nullptr);
  // The timers made in SetTimer are children of the dialog and are deleted with it.
  dialog_.reset();
}

// An unknown id throws. Where a control may be absent, ask HasControl first or use Widget, which
// gives null.
WindowControl& QtWindow::At(ControlId id) {
  auto it = controls_.find(id);
  if (it == controls_.end())
    throw std::out_of_range("no control " + std::to_string(id));
  return it->second;
}

const WindowControl& QtWindow::At(ControlId id) const {
  // The cast just shares the lookup: At changes nothing, and the result is const again for the
  // caller.
  return const_cast<QtWindow*>(this)->At(id);
}

// --- Combo boxes ----------------------------------------------------------------------------

namespace {

QComboBox* Combo(QWidget* widget) {
  auto* combo = qobject_cast<QComboBox*>(widget);
  if (combo == nullptr)
    throw std::invalid_argument("not a list");
  return combo;
}

}  // namespace

void QtWindow::AddString(ControlId list, const Text& item) {
  auto* combo = Combo(At(list).widget);
  const int selected = combo->currentIndex();
  // The exact bytes ride along with the shown text, so that reading an item gives them back.
  combo->addItem(FromCp1251(item), Bytes(item));
  // Qt selects the first item added to an empty list; the platform selects nothing.
  if (selected == -1)
    combo->setCurrentIndex(-1);
}

// An item added here holds three forms of the name: the text shown, the Windows-1251 bytes for
// GetLBText and the UTF-8 bytes for GetPortName. Items from AddString lack the last, so
// GetPortName returns an empty name for them.
void QtWindow::AddPortName(ControlId list, const PortName& name) {
  auto* combo = Combo(At(list).widget);
  const int selected = combo->currentIndex();
  // Shown as the system spells it; the exact bytes ride along, as the window's text of it does.
  combo->addItem(QString::fromUtf8(Bytes(name.utf8())), Bytes(Utf8ToCp1251(name.utf8())));
  // addItem appends, so the new item is the last one.
  combo->setItemData(combo->count() - 1, Bytes(name.utf8()), kPortNameRole);
  if (selected == -1)
    combo->setCurrentIndex(-1);
}

void QtWindow::ResetContent(ControlId list) {
  Combo(At(list).widget)->clear();
}

void QtWindow::SetCurSel(ControlId list, int index) {
  auto* combo = Combo(At(list).widget);
  // An index outside the list clears the selection: with three items, 3 becomes -1.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int QtWindow::GetCurSel(ControlId list) const {
  return Combo(At(list).widget)->currentIndex();
}

int QtWindow::GetCount(ControlId list) const {
  return Combo(At(list).widget)->count();
}

Text QtWindow::GetLBText(ControlId list, int index) const {
  auto* combo = Combo(At(list).widget);
  // GetWindowText passes the current index unchecked, so -1 for no selection has to give an empty
  // text here.
  if (index < 0 || index >= combo->count())
    return {};
  return combo->itemData(index).toByteArray().toStdString();
}

PortName QtWindow::GetPortName(ControlId list, int index) const {
  auto* combo = Combo(At(list).widget);
  if (index < 0 || index >= combo->count())
    return {};
  return PortName(combo->itemData(index, kPortNameRole).toByteArray().toStdString());
}

void QtWindow::SetItemTip(ControlId list, int index, const UnicodeText& tip) {
  auto* combo = Combo(At(list).widget);
  // An empty tip is stored as an invalid QVariant, which removes the earlier one. An index outside
  // the list is ignored.
  if (index >= 0 && index < combo->count())
    combo->setItemData(
        index, tip.utf8().empty() ? QVariant() : QVariant(QString::fromStdString(tip.utf8())),
        Qt::ToolTipRole);
}

UnicodeText QtWindow::GetItemTip(ControlId list, int index) const {
  auto* combo = Combo(At(list).widget);
  if (index < 0 || index >= combo->count())
    return {};
  return SystemText(combo->itemData(index, Qt::ToolTipRole).toString().toStdString());
}

// Qt shows the placeholder while no item is selected, which is one more reason why adding items
// must leave the index at -1.
void QtWindow::SetCueBanner(ControlId list, const Text& cue) {
  Combo(At(list).widget)->setPlaceholderText(FromCp1251(cue));
}

Text QtWindow::GetCueBanner(ControlId list) const {
  return ToCp1251(Combo(At(list).widget)->placeholderText());
}

// --- Buttons --------------------------------------------------------------------------------

void QtWindow::SetCheck(ControlId button, bool checked) {
  auto* widget = qobject_cast<QAbstractButton*>(At(button).widget);
  // A plain push button is refused here, whereas GetCheck answers false for it.
  if (widget == nullptr || !widget->isCheckable())
    throw std::invalid_argument("not a check button");
  widget->setChecked(checked);
}

bool QtWindow::GetCheck(ControlId button) const {
  auto* widget = qobject_cast<QAbstractButton*>(At(button).widget);
  return widget != nullptr && widget->isChecked();
}

// --- Any control ----------------------------------------------------------------------------

bool QtWindow::HasControl(ControlId control) const {
  return controls_.count(control) != 0;
}

void QtWindow::EnableWindow(ControlId control, bool enable) {
  At(control).widget->setEnabled(enable);
}

bool QtWindow::IsWindowEnabled(ControlId control) const {
  // Also false for an enabled control while the dialog around it is disabled.
  return At(control).widget->isEnabled();
}

void QtWindow::SetWindowText(ControlId control, const Text& text) {
  auto& c = At(control);
  // An edit's text lives in the widget, where the user changes it, so it is not copied to c.text.
  if (auto* edit = qobject_cast<QLineEdit*>(c.widget)) {
    const QString shown = FromCp1251(text);
    // textChanged, and with it the change notification, follows only a real change.
    if (edit->text() != shown)
      edit->setText(shown);
    return;
  }
  // Kept for every control but an edit, and set before the switch because ShowRadioCaption is
  // handed the control itself. For kinds the switch leaves out, the text is stored without being
  // displayed.
  c.text = text;
  switch (c.kind) {
    case ControlKind::kRadioButton:
      ShowRadioCaption(c);
      break;
    case ControlKind::kPushButton:
    case ControlKind::kCheckBox:
      static_cast<QAbstractButton*>(c.widget)->setText(FromCp1251(text));
      break;
    case ControlKind::kLabel:
      static_cast<QLabel*>(c.widget)->setText(FromCp1251(text));
      break;
    case ControlKind::kGroupBox:
      static_cast<QGroupBox*>(c.widget)->setTitle(FromCp1251(text));
      break;
    default:
      break;
  }
}

Text QtWindow::GetWindowText(ControlId control) const {
  const auto& c = At(control);
  if (auto* edit = qobject_cast<QLineEdit*>(c.widget))
    return ToCp1251(edit->text());
  // A list answers with its selected item, not with c.text, and with an empty text when nothing is
  // selected.
  if (auto* combo = qobject_cast<QComboBox*>(c.widget))
    return GetLBText(control, combo->currentIndex());
  return c.text;
}

void QtWindow::SetFocus(ControlId control) {
  At(control).widget->setFocus(Qt::OtherFocusReason);
  routing_.FocusTaken(control);
}

ControlId QtWindow::GetFocus() const {
  // focusWidget names the child that has the focus or would get it once the dialog is active, so
  // the answer holds while another window is in front.
  return IdOf(controls_, dialog_->focusWidget());
}

void QtWindow::SelectAllText(ControlId edit) {
  auto& c = At(edit);
  auto* line = qobject_cast<QLineEdit*>(c.widget);
  if (line == nullptr)
    return;
  line->selectAll();
  // Qt cannot show a selection in an empty edit, so the request is noted for IsAllTextSelected.
  c.selectAllAsked = true;
}

bool QtWindow::IsAllTextSelected(ControlId edit) const {
  const auto& c = At(edit);
  auto* line = qobject_cast<QLineEdit*>(c.widget);
  if (line == nullptr)
    return false;
  // In an empty edit the comparison below would be true at all times; the noted request decides
  // instead.
  if (line->text().isEmpty())
    return c.selectAllAsked;
  return line->selectedText() == line->text();
}

// --- Spin controls --------------------------------------------------------------------------

void QtWindow::SetRange(ControlId spin, int lower, int upper) {
  // The bounds are just recorded with the control; a value already standing in an edit is not
  // adjusted here.
  auto& c = At(spin);
  c.lower = lower;
  c.upper = upper;
}

// --- Boxes, timers, icon, end ---------------------------------------------------------------

void QtWindow::MessageBox(const UnicodeText& text, const Text& caption, BoxIcon icon) {
  // The busy cursor is told before and after the box whichever way it is presented, so both calls
  // stand outside the branch.
  busyCursor_.BoxOpened();
  if (presenter_) {
    presenter_(*dialog_, text, caption, icon);
  } else {
    ShowMessageBox(*dialog_, text, caption, icon);
  }
  busyCursor_.BoxClosed();
}

void QtWindow::SetTimer(int timer, unsigned periodMs) {
  // A new id gets a null entry and its timer is made below. A known id reuses its timer, so the
  // signal is connected once and a tick is not delivered twice.
  QTimer*& qtimer = timers_[timer];
  if (qtimer == nullptr) {
    qtimer = new QTimer(dialog_.get());
    qtimer->setObjectName(TimerName(timer));
    // A window timer never fires before its period; Qt's default coarse timer may, by 5 %.
    qtimer->setTimerType(Qt::PreciseTimer);
    // The lambda keeps the timer's id and not the sink, which routing_ supplies at each tick and
    // SetSink may have changed.
    QObject::connect(qtimer, &QTimer::timeout, dialog_.get(), [this, timer] {
      routing_.Deliver([timer](WindowEvents& sink) { sink.OnTimerTick(timer); });
    });
  }
  // QTimer takes an int, so a longer period is cut to the largest one: 3000000000 becomes
  // 2147483647 instead of turning negative.
  qtimer->start(static_cast<int>(std::min<unsigned>(periodMs, std::numeric_limits<int>::max())));
}

void QtWindow::KillTimer(int timer) {
  // Stopped rather than deleted: a tick handler may kill its own timer.
  auto it = timers_.find(timer);
  if (it != timers_.end())
    it->second->stop();
}

// The name makes a timer findable among the dialog's children; timer 3 is "timer 3".
QString QtWindow::TimerName(int timer) {
  return QStringLiteral("timer %1").arg(timer);
}

void QtWindow::SetIcon(int iconResource, bool /*big*/) {
  // Qt keeps one window icon holding every size; the window manager picks big and small.
  dialog_->setWindowIcon(IconResource(iconResource));
}

void QtWindow::EndDialog(int result) {
  // Stored before done, so that Exec can return it even when the dialog ends before its loop has
  // started.
  endResult_ = result;
  dialog_->done(result);
}

void QtWindow::Show() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = dialog_->frameGeometry();
    // The available area leaves out the desktop's bars. On 1920 by 1040 at the origin, a 400 by
    // 300 dialog goes to (760, 370). With no primary screen it is shown without being moved.
    frame.moveCenter(screen->availableGeometry().center());
    dialog_->move(frame.topLeft());
  }
  dialog_->show();
}

int QtWindow::Exec() {
  if (endResult_)
    return *endResult_;  // ended before it was shown
  // Shown first so that it is centred; exec then runs the modal loop on the dialog already
  // visible.
  Show();
  const int result = dialog_->exec();
  // When the dialog closed without EndDialog, Qt's own result is returned.
  return endResult_.value_or(result);
}

QDialog& QtWindow::Dialog() {
  return *dialog_;
}

QWidget* QtWindow::Widget(ControlId control) const {
  auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : it->second.widget;
}

}  // namespace tavik
