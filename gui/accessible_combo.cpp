// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/accessible_combo.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

#include "gui/accessible_entry.h"
#include "gui/drop_down_combo.h"

namespace tavik {

namespace {

// Presents the drop-down list as a combo box whose children are its entries, each made when first
// asked for. child() looks an entry up by its index in entries_, and MakeEntry() builds it if it
// is not there yet. An entry holds the combo and an index, not the text, so it reads whatever item
// stands at that index when asked. Once the list is too short for it, it turns invalid but stays
// registered, and it is valid again if the list grows.
class AccessibleCombo final : public QAccessibleWidget {
 public:
  explicit AccessibleCombo(DropDownCombo* combo)
      : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return Combo()->accessibleName();
      case QAccessible::Value:
        return Combo()->currentText();
      default:
        return QAccessibleWidget::text(t);
    }
  }
  int childCount() const override { return Combo()->count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= Combo()->count())
      return nullptr;
    // Parent 0 makes the entry's parent() answer with the combo's own interface.
    return entries_.Get(index, 0, [this, index] { return MakeEntry(index); });
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto key = entries_.KeyOf(child);
    // KeyOf() gives -1 for a stranger, which passes this test and is returned as it is; an entry
    // past the end (key 5 when 3 are left) gives -1 too.
    return key < Combo()->count() ? static_cast<int>(key) : -1;
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = Combo()->view()->isVisible();
    return state;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == showMenuAction() || name == pressAction())
      Combo()->showPopup();
    else
      QAccessibleWidget::doAction(name);
  }

 private:
  DropDownCombo* Combo() const { return static_cast<DropDownCombo*>(widget()); }

  AccessiblePart* MakeEntry(int index) const {
    DropDownCombo* combo = Combo();
    return new AccessiblePart(combo, QAccessible::ListItem,
                              {.valid = [combo, index] { return index < combo->count(); },
                               .name = [combo, index] { return combo->itemText(index); },
                               .state =
                                   [combo, index] {
                                     QAccessible::State state;
                                     state.selectable = true;
                                     state.selected = combo->currentIndex() == index;
                                     return state;
                                   },
                               .childCount = {},
                               .child = {},
                               .press =
                                   [combo, index] {
                                     // An action arrives as a direct call, so a disabled list has
                                     // to refuse it here.
                                     if (!combo->isEnabled())
                                       return;
                                     combo->hidePopup();
                                     combo->setCurrentIndex(index);
                                     // setCurrentIndex() does not emit activated, so it is emitted
                                     // by hand, even when the entry was already the current one.
                                     emit combo->activated(index);  // as the user's own choice
                                   }});
  }

  mutable AccessibleParts entries_;
};

}  // namespace

QAccessibleInterface* MakeAccessibleCombo(DropDownCombo* combo) {
  return new AccessibleCombo(combo);
}

}  // namespace tavik
