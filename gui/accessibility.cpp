// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPushButton>

#include "gui/accessible_combo.h"
#include "gui/accessible_face.h"
#include "gui/drop_down_combo.h"
#include "gui/panel_face_widget.h"
#include "gui/side_window.h"

namespace tavik {

namespace {

// A screen button: drawn as a push button that stays pressed, read as the radio button it is.
class AccessibleRadio final : public QAccessibleWidget {
 public:
  explicit AccessibleRadio(QPushButton* button)
      : QAccessibleWidget(button, QAccessible::RadioButton) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = Button()->isChecked();
    return state;
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction())
      Button()->click();
    else
      QAccessibleWidget::doAction(name);
  }

 private:
  QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
};

// Qt asks under each class name of the object's meta-objects; ours have none of their own.
QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("QComboBox")) {
    if (auto* combo = dynamic_cast<DropDownCombo*>(object))
      return MakeAccessibleCombo(combo);
  } else if (className == QLatin1String("QPushButton")) {
    auto* button = static_cast<QPushButton*>(object);
    if (button->property(kRadioProperty).toBool())
      return new AccessibleRadio(button);
  } else if (className == QLatin1String("QWidget")) {
    if (auto* face = dynamic_cast<PanelFaceWidget*>(object))
      return MakeAccessibleFace(face);
    if (auto* side = dynamic_cast<SideWindow*>(object))  // a window of its own, not a filler
      return new QAccessibleWidget(side, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  QAccessible::installFactory(MakeAccessible);
}

}  // namespace tavik
