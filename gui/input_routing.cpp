// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/input_routing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string>

#include "gui/dialog_widget.h"
#include "gui/drop_down_combo.h"
#include "gui/spin_arrows.h"
#include "gui/window_clock.h"
#include "window_seam/data_exchange.h"

namespace tavik {

using res::ControlKind;

InputRouting::InputRouting(Window& window, DialogWidget& dialog, WindowControls& controls,
                           const res::DialogTemplate& tmpl, const WindowClock& clock)
    : window_(window), dialog_(dialog), controls_(controls), groups_(tmpl), clock_(clock) {
  dialog_.onEnter = [this] { PressEnter(); };
  dialog_.onCancel = [this] { Deliver([](WindowEvents& sink) { sink.OnCancelCommand(); }); };
  dialog_.onChildEvent = [this](QWidget* child, QEvent* event) { return ChildEvent(child, event); };
  for (auto& [id, control] : controls_)
    Connect(id, control);
}

void InputRouting::Connect(ControlId id, WindowControl& control) {
  QWidget* const context = &dialog_;
  switch (control.kind) {
    case ControlKind::kComboBox: {
      auto* combo = static_cast<DropDownCombo*>(control.widget);
      combo->installEventFilter(&dialog_);
      combo->onDropDown = [this, id] { Notify(id, Notification::kDropDown); };
      // Only the user's choice is a selection change; programmatic changes stay silent.
      QObject::connect(combo, &QComboBox::activated, context,
                       [this, id](int) { Notify(id, Notification::kSelChange); });
      return;
    }
    case ControlKind::kPushButton:
      control.widget->installEventFilter(&dialog_);  // the menu keys
      QObject::connect(static_cast<QPushButton*>(control.widget), &QPushButton::clicked, context,
                       [this, id] { Notify(id, Notification::kClicked); });
      return;
    case ControlKind::kRadioButton:
      control.widget->installEventFilter(&dialog_);
      QObject::connect(static_cast<QPushButton*>(control.widget), &QPushButton::clicked, context,
                       [this, id] { ClickRadio(id); });
      return;
    case ControlKind::kCheckBox:
      control.widget->installEventFilter(&dialog_);  // the menu keys
      QObject::connect(static_cast<QCheckBox*>(control.widget), &QCheckBox::clicked, context,
                       [this, id] { Notify(id, Notification::kClicked); });
      return;
    case ControlKind::kEdit:
      control.widget->installEventFilter(&dialog_);
      QObject::connect(static_cast<QLineEdit*>(control.widget), &QLineEdit::textChanged, context,
                       [this, id] {
                         controls_.at(id).selectAllAsked = false;
                         Notify(id, Notification::kChange);
                       });
      return;
    case ControlKind::kSpin:
      static_cast<SpinArrows*>(control.widget)->onStep = [this, id](int step) {
        StepSpin(id, step);
      };
      return;
    case ControlKind::kGroupBox:
    case ControlKind::kLabel:
      return;
  }
}

void InputRouting::Notify(ControlId id, Notification code) {
  if (lockDepth_ > 0)
    return;
  Deliver([id, code](WindowEvents& sink) { sink.OnNotify(id, code); });
}

void InputRouting::Deliver(const std::function<void(WindowEvents&)>& event) {
  if (sink_ == nullptr || clock_.Waiting())
    return;
  ++delivering_;
  event(*sink_);
  --delivering_;
  // A close during the exchange's wait ends the dialog once the handler has let go of the port.
  if (delivering_ == 0 && cancelAfterHandlers_ && sink_ != nullptr) {
    cancelAfterHandlers_ = false;
    sink_->OnCancelCommand();
  }
}

void InputRouting::FocusTaken(ControlId control) {
  if (groups_.FocusReportsClick(control, window_.GetCheck(control)))
    Notify(control, Notification::kClicked);
}

void InputRouting::ClickRadio(ControlId id) {
  // Qt toggled the clicked button; a click on a radio button always leaves it alone checked.
  for (const auto& [member, checked] : groups_.ChecksAfterClick(id))
    window_.SetCheck(member, checked);
  Notify(id, Notification::kClicked);
}

void InputRouting::StepSpin(ControlId spin, int steps) {
  const auto& c = controls_.at(spin);
  if (!c.widget->isEnabled() || c.buddy == 0)
    return;
  const int current = ParseLeadingInt(window_.GetWindowText(c.buddy)).value_or(c.lower);
  const int clamped = std::clamp(current, c.lower, c.upper);
  const int next = std::clamp(clamped + steps, c.lower, c.upper);
  window_.SetWindowText(c.buddy, std::to_string(next));
}

void InputRouting::PressEnter() {
  // A push button with the focus takes Enter as a click; anywhere else it is the OK command.
  const ControlId focus = window_.GetFocus();
  if (focus != 0 && controls_.at(focus).kind == ControlKind::kPushButton) {
    auto* button = static_cast<QPushButton*>(controls_.at(focus).widget);
    if (button->isEnabled())
      button->click();
    return;
  }
  Deliver([](WindowEvents& sink) { sink.OnOkCommand(); });
}

bool InputRouting::ChildEvent(QWidget* child, QEvent* event) {
  const ControlId id = IdOf(controls_, child);
  if (id == 0)
    return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // The number pad's arrows count as arrows.
      const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
      if (IsMenuKey(key->key(), modifiers)) {
        OpenDialogMenu(*child);
        return true;
      }
      return modifiers == Qt::NoModifier && ChildKey(id, key->key());
    }
    case QEvent::Wheel:
      // The wheel turns only the list that has the focus; elsewhere it would change a
      // selection the user is not looking at.
      return controls_.at(id).kind == ControlKind::kComboBox && !child->hasFocus();
    default:
      return false;
  }
}

bool InputRouting::IsMenuKey(int key, Qt::KeyboardModifiers modifiers) {
  return (key == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
         (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

void InputRouting::OpenDialogMenu(QWidget& control) {
  // From any control, the lists and the number fields included, as a right click on the dialog
  // opens it; an edit's own menu stays a right click away.
  QWidget& dialog = *control.window();
  const QPoint global = control.mapToGlobal(QPoint(0, control.height()));
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, dialog.mapFromGlobal(global), global);
  QCoreApplication::sendEvent(&dialog, &menu);
}

bool InputRouting::ChildKey(ControlId id, int key) {
  const auto& c = controls_.at(id);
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
    const ControlId next = groups_.NextByArrow(
        id, down, [this](ControlId b) { return controls_.at(b).widget->isEnabled(); });
    if (next != 0) {
      controls_.at(next).widget->setFocus(Qt::TabFocusReason);
      if (!window_.GetCheck(next))
        ClickRadio(next);
    }
    return true;
  }
  return false;
}

}  // namespace tavik
