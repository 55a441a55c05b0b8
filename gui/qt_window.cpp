// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/qt_window.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "framework/data_exchange.h"
#include "gui/app_icon.h"
#include "gui/dialog_units.h"
#include "gui/dialog_widget.h"
#include "gui/digits_validator.h"
#include "gui/drop_down_combo.h"
#include "gui/qt_text.h"
#include "gui/spin_arrows.h"
#include "gui/text_wrap.h"
#include "res/control_ids.h"

namespace tavik {

using res::ControlKind;

namespace {

constexpr int kCaptionMargin = 3;  // pixels kept free on each side of a button's caption

QByteArray Bytes(const Text& text) {
  return {text.data(), static_cast<qsizetype>(text.size())};
}

// Height of a closed drop-down list: one line of text in a sunken field, as Windows sizes it.
int ClosedComboHeight(const QFont& font) {
  return QFontMetrics(font).height() + 6;
}

}  // namespace

QtWindow::QtWindow(const res::DialogTemplate& tmpl) : dialog_(std::make_unique<DialogWidget>()) {
  dialog_->onEnter = [this] { PressEnter(); };
  dialog_->onCancel = [this] { Deliver([](WindowEvents& sink) { sink.OnCancelCommand(); }); };
  // Only a user told to wait by the busy cursor loses what he does meanwhile.
  clock_.dropsInput = [this] { return busyCursor_.Active(); };
  clock_.onCloseDuringWait = [this] {
    clock_.Cancel();
    closeAfterExchange_ = true;
  };
  dialog_->onChildEvent = [this](QWidget* child, QEvent* event) {
    return ChildEvent(child, event);
  };
  Build(tmpl);
}

QtWindow::~QtWindow() {
  // The widgets go first, while the controls their signals refer to still exist.
  sink_ = nullptr;
  dialog_.reset();
}

void QtWindow::Build(const res::DialogTemplate& tmpl) {
  dialog_->setWindowTitle(FromCp1251(Text(tmpl.caption)));
  const QFont font = DialogFont(tmpl);
  dialog_->setFont(font);
  const auto units = DialogBaseUnits::Of(font);
  dialog_->setFixedSize(units.ToPixelsX(tmpl.width), units.ToPixelsY(tmpl.height));

  for (const auto& c : tmpl.controls) {
    Control control;
    control.kind = c.kind;
    control.text = Text(c.text);
    control.buddy = c.buddy;
    QWidget* widget = MakeWidget(c.id, c, control);
    QRect place = units.ToPixels(c.rect);
    if (c.kind == ControlKind::kComboBox) {
      // The template gives the height with the list dropped down.
      const int closed = ClosedComboHeight(font);
      auto* combo = static_cast<QComboBox*>(widget);
      const int itemHeight = QFontMetrics(font).height() + 2;
      combo->setMaxVisibleItems(std::max(1, (place.height() - closed) / itemHeight));
      place.setHeight(closed);
    }
    widget->setGeometry(place);
    // Template order is stacking order, the first control on top.
    widget->lower();
    control.widget = widget;
    if (c.id != res::kStaticLabel)
      controls_.emplace(c.id, std::move(control));
    if (c.kind == ControlKind::kRadioButton)
      ShowCaption(controls_.at(c.id));
  }
  BuildRadioGroups(tmpl);
}

QWidget* QtWindow::MakeWidget(ControlId id, const res::ControlTemplate& c, Control& control) {
  QWidget* parent = dialog_.get();
  const QString text = FromCp1251(control.text);
  switch (c.kind) {
    case ControlKind::kComboBox: {
      auto* combo = new DropDownCombo(parent);
      // Not Qt's wheel focus: a wheel passing over a list would take the focus and turn it.
      combo->setFocusPolicy(Qt::StrongFocus);
      combo->installEventFilter(dialog_.get());
      combo->onDropDown = [this, id] { Notify(id, Notification::kDropDown); };
      // Only the user's choice is a selection change; programmatic changes stay silent.
      QObject::connect(combo, &QComboBox::activated, parent,
                       [this, id](int) { Notify(id, Notification::kSelChange); });
      return combo;
    }
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(text, parent);
      button->setAutoDefault(false);  // Enter reaches the dialog, which clicks the focused button
      QObject::connect(button, &QPushButton::clicked, parent,
                       [this, id] { Notify(id, Notification::kClicked); });
      return button;
    }
    case ControlKind::kRadioButton: {
      // Drawn as a push button that stays pressed while checked. The group's exclusivity is
      // kept here, not by Qt, so that setting one check leaves the others alone.
      auto* button = new QPushButton(parent);
      button->setCheckable(true);
      button->setAutoDefault(false);
      button->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      button->installEventFilter(dialog_.get());
      QObject::connect(button, &QPushButton::clicked, parent, [this, id] { ClickRadio(id); });
      return button;
    }
    case ControlKind::kCheckBox: {
      auto* box = new QCheckBox(text, parent);
      QObject::connect(box, &QCheckBox::clicked, parent,
                       [this, id] { Notify(id, Notification::kClicked); });
      return box;
    }
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(parent);
      edit->setAlignment(c.align == res::Align::kLeft ? Qt::AlignLeft : Qt::AlignHCenter);
      edit->setValidator(new DigitsValidator(edit));
      edit->installEventFilter(dialog_.get());
      QObject::connect(edit, &QLineEdit::textChanged, parent, [this, id] {
        At(id).selectAllAsked = false;
        Notify(id, Notification::kChange);
      });
      return edit;
    }
    case ControlKind::kSpin: {
      auto* spin = new SpinArrows(parent);
      spin->onStep = [this, id](int step) { StepSpin(id, step); };
      return spin;
    }
    case ControlKind::kGroupBox: {
      auto* group = new QGroupBox(text, parent);
      group->setAlignment(Qt::AlignHCenter);
      // A frame drawn over other controls; clicks go through it to them.
      group->setAttribute(Qt::WA_TransparentForMouseEvents);
      return group;
    }
    case ControlKind::kLabel: {
      auto* label = new QLabel(text, parent);
      label->setTextFormat(Qt::PlainText);
      label->setMargin(0);
      label->setIndent(0);
      if (c.align == res::Align::kLeft) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      } else {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
      }
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      return label;
    }
  }
  throw std::logic_error("unknown control kind");
}

void QtWindow::BuildRadioGroups(const res::DialogTemplate& tmpl) {
  // A radio group runs from a radio button to the next control that starts a group.
  std::vector<std::vector<ControlId>> groups;
  bool groupOpen = false;
  for (const auto& c : tmpl.controls) {
    if (c.startsGroup)
      groupOpen = false;
    if (c.kind != ControlKind::kRadioButton)
      continue;
    if (!groupOpen)
      groups.emplace_back();
    groupOpen = true;
    groups.back().push_back(c.id);
  }
  for (const auto& group : groups) {
    for (ControlId id : group)
      controls_.at(id).group = group;
  }
}

void QtWindow::ShowCaption(const Control& control) {
  auto* button = static_cast<QPushButton*>(control.widget);
  const QString text = FromCp1251(control.text);
  // Radio buttons wrap their caption over several lines, centred.
  button->setText(WrapWords(text, button->fontMetrics(), button->width() - 2 * kCaptionMargin));
}

QtWindow::Control& QtWindow::At(ControlId id) {
  auto it = controls_.find(id);
  if (it == controls_.end())
    throw std::out_of_range("no control " + std::to_string(id));
  return it->second;
}

const QtWindow::Control& QtWindow::At(ControlId id) const {
  return const_cast<QtWindow*>(this)->At(id);
}

void QtWindow::Notify(ControlId id, Notification code) {
  if (lockDepth_ > 0)
    return;
  Deliver([id, code](WindowEvents& sink) { sink.OnNotify(id, code); });
}

void QtWindow::Deliver(const std::function<void(WindowEvents&)>& event) {
  if (sink_ == nullptr || clock_.Waiting())
    return;
  ++delivering_;
  event(*sink_);
  --delivering_;
  // A close during the exchange's wait ends the dialog once the handler has let go of the port.
  if (delivering_ == 0 && closeAfterExchange_ && sink_ != nullptr) {
    closeAfterExchange_ = false;
    sink_->OnCancelCommand();
  }
}

ControlId QtWindow::IdOf(const QWidget* widget) const {
  for (const auto& [id, control] : controls_) {
    if (control.widget == widget)
      return id;
  }
  return 0;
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

void QtWindow::ResetContent(ControlId list) {
  Combo(At(list).widget)->clear();
}

void QtWindow::SetCurSel(ControlId list, int index) {
  auto* combo = Combo(At(list).widget);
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
  if (index < 0 || index >= combo->count())
    return {};
  return combo->itemData(index).toByteArray().toStdString();
}

void QtWindow::SetItemTip(ControlId list, int index, const Text& tip) {
  auto* combo = Combo(At(list).widget);
  if (index >= 0 && index < combo->count())
    combo->setItemData(index, tip.empty() ? QVariant() : QVariant(FromCp1251(tip)),
                       Qt::ToolTipRole);
}

Text QtWindow::GetItemTip(ControlId list, int index) const {
  auto* combo = Combo(At(list).widget);
  if (index < 0 || index >= combo->count())
    return {};
  return ToCp1251(combo->itemData(index, Qt::ToolTipRole).toString());
}

// --- Buttons --------------------------------------------------------------------------------

void QtWindow::SetCheck(ControlId button, bool checked) {
  auto* widget = qobject_cast<QAbstractButton*>(At(button).widget);
  if (widget == nullptr || !widget->isCheckable())
    throw std::invalid_argument("not a check button");
  widget->setChecked(checked);
}

bool QtWindow::GetCheck(ControlId button) const {
  auto* widget = qobject_cast<QAbstractButton*>(At(button).widget);
  return widget != nullptr && widget->isChecked();
}

void QtWindow::ClickRadio(ControlId id) {
  // Qt toggled the clicked button; a click on a radio button always leaves it alone checked.
  for (ControlId member : At(id).group)
    SetCheck(member, member == id);
  Notify(id, Notification::kClicked);
}

// --- Any control ----------------------------------------------------------------------------

bool QtWindow::HasControl(ControlId control) const {
  return controls_.count(control) != 0;
}

void QtWindow::EnableWindow(ControlId control, bool enable) {
  At(control).widget->setEnabled(enable);
}

bool QtWindow::IsWindowEnabled(ControlId control) const {
  return At(control).widget->isEnabled();
}

void QtWindow::SetWindowText(ControlId control, const Text& text) {
  auto& c = At(control);
  if (auto* edit = qobject_cast<QLineEdit*>(c.widget)) {
    const QString shown = FromCp1251(text);
    // textChanged, and with it the change notification, follows only a real change.
    if (edit->text() != shown)
      edit->setText(shown);
    return;
  }
  c.text = text;
  switch (c.kind) {
    case ControlKind::kRadioButton:
      ShowCaption(c);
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
  if (auto* combo = qobject_cast<QComboBox*>(c.widget))
    return GetLBText(control, combo->currentIndex());
  return c.text;
}

void QtWindow::SetFocus(ControlId control) {
  const auto& c = At(control);
  c.widget->setFocus(Qt::OtherFocusReason);
  // An unchecked radio button taking the focus reports a click on itself, without checking.
  if (c.kind == ControlKind::kRadioButton && !GetCheck(control))
    Notify(control, Notification::kClicked);
}

ControlId QtWindow::GetFocus() const {
  return IdOf(dialog_->focusWidget());
}

void QtWindow::SelectAllText(ControlId edit) {
  auto& c = At(edit);
  auto* line = qobject_cast<QLineEdit*>(c.widget);
  if (line == nullptr)
    return;
  line->selectAll();
  c.selectAllAsked = true;
}

bool QtWindow::IsAllTextSelected(ControlId edit) const {
  const auto& c = At(edit);
  auto* line = qobject_cast<QLineEdit*>(c.widget);
  if (line == nullptr)
    return false;
  if (line->text().isEmpty())
    return c.selectAllAsked;
  return line->selectedText() == line->text();
}

// --- Spin controls --------------------------------------------------------------------------

void QtWindow::SetRange(ControlId spin, int lower, int upper) {
  auto& c = At(spin);
  c.lower = lower;
  c.upper = upper;
}

void QtWindow::StepSpin(ControlId spin, int steps) {
  const auto& c = At(spin);
  if (!c.widget->isEnabled() || c.buddy == 0)
    return;
  const int current = ParseLeadingInt(GetWindowText(c.buddy)).value_or(c.lower);
  const int clamped = std::clamp(current, c.lower, c.upper);
  const int next = std::clamp(clamped + steps, c.lower, c.upper);
  SetWindowText(c.buddy, std::to_string(next));
}

// --- Keys -----------------------------------------------------------------------------------

void QtWindow::PressEnter() {
  // A push button with the focus takes Enter as a click; anywhere else it is the OK command.
  const ControlId focus = GetFocus();
  if (focus != 0 && At(focus).kind == ControlKind::kPushButton) {
    auto* button = static_cast<QPushButton*>(At(focus).widget);
    if (button->isEnabled())
      button->click();
    return;
  }
  Deliver([](WindowEvents& sink) { sink.OnOkCommand(); });
}

bool QtWindow::ChildEvent(QWidget* child, QEvent* event) {
  const ControlId id = IdOf(child);
  if (id == 0)
    return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // The number pad's arrows count as arrows.
      const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
      return modifiers == Qt::NoModifier && ChildKey(id, key->key());
    }
    case QEvent::Wheel:
      // The wheel turns only the list that has the focus; elsewhere it would change a
      // selection the user is not looking at.
      return At(id).kind == ControlKind::kComboBox && !child->hasFocus();
    default:
      return false;
  }
}

bool QtWindow::ChildKey(ControlId id, int key) {
  const auto& c = At(id);
  const bool up = key == Qt::Key_Up || key == Qt::Key_Left;
  const bool down = key == Qt::Key_Down || key == Qt::Key_Right;
  if (!up && !down)
    return false;

  if (c.kind == ControlKind::kEdit) {
    // The up and down arrow keys in a buddy step its spin control.
    if (key != Qt::Key_Up && key != Qt::Key_Down)
      return false;
    for (const auto& [spinId, spin] : controls_) {
      if (spin.kind == ControlKind::kSpin && spin.buddy == id) {
        StepSpin(spinId, key == Qt::Key_Up ? 1 : -1);
        return true;
      }
    }
    return false;
  }

  if (c.kind == ControlKind::kRadioButton) {
    // Arrow keys move through the group to the next enabled button and check it.
    const auto& group = c.group;
    const auto n = static_cast<int>(group.size());
    const int at = static_cast<int>(std::find(group.begin(), group.end(), id) - group.begin());
    for (int i = 1; i < n; ++i) {
      const ControlId next = group[static_cast<std::size_t>((at + (up ? n - i : i)) % n)];
      if (!At(next).widget->isEnabled())
        continue;
      At(next).widget->setFocus(Qt::TabFocusReason);
      if (!GetCheck(next))
        ClickRadio(next);
      return true;
    }
    return true;
  }
  return false;
}

// --- Boxes, timers, icon, end ---------------------------------------------------------------

void QtWindow::MessageBox(const UnicodeText& text, const Text& caption, BoxIcon icon) {
  busyCursor_.BoxOpened();
  if (presenter_) {
    presenter_(*dialog_, text, caption, icon);
  } else {
    ShowMessageBox(*dialog_, text, caption, icon);
  }
  busyCursor_.BoxClosed();
}

void QtWindow::SetTimer(int timer, unsigned periodMs) {
  QTimer*& qtimer = timers_[timer];
  if (qtimer == nullptr) {
    qtimer = new QTimer(dialog_.get());
    // A window timer never fires before its period; Qt's default coarse timer may, by 5 %.
    qtimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(qtimer, &QTimer::timeout, dialog_.get(), [this, timer] {
      Deliver([this, timer](WindowEvents& sink) {
        ++ticks_[timer];
        sink.OnTimerTick(timer);
      });
    });
  }
  qtimer->start(static_cast<int>(std::min<unsigned>(periodMs, std::numeric_limits<int>::max())));
}

void QtWindow::KillTimer(int timer) {
  // Stopped rather than deleted: a tick handler may kill its own timer.
  auto it = timers_.find(timer);
  if (it != timers_.end())
    it->second->stop();
}

bool QtWindow::IsTimerRunning(int timer) const {
  auto it = timers_.find(timer);
  return it != timers_.end() && it->second->isActive();
}

int QtWindow::TicksDelivered(int timer) const {
  auto it = ticks_.find(timer);
  return it == ticks_.end() ? 0 : it->second;
}

void QtWindow::SetIcon(int iconResource, bool big) {
  // Qt keeps one window icon holding every size; the window manager picks big and small.
  dialog_->setWindowIcon(IconResource(iconResource));
  (big ? bigIcon_ : smallIcon_) = iconResource;
}

void QtWindow::EndDialog(int result) {
  endResult_ = result;
  dialog_->done(result);
}

void QtWindow::Show() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = dialog_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog_->move(frame.topLeft());
  }
  dialog_->show();
}

int QtWindow::Exec() {
  if (endResult_)
    return *endResult_;  // ended before it was shown
  Show();
  const int result = dialog_->exec();
  return endResult_.value_or(result);
}

QDialog& QtWindow::Dialog() {
  return *dialog_;
}

QWidget* QtWindow::Widget(ControlId control) const {
  auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : it->second.widget;
}

SpinArrows* QtWindow::Spin(ControlId spin) const {
  auto it = controls_.find(spin);
  if (it == controls_.end() || it->second.kind != ControlKind::kSpin)
    return nullptr;
  return static_cast<SpinArrows*>(it->second.widget);
}

}  // namespace tavik
