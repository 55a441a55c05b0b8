// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/accessible_entry.h"

namespace tavik {

// Answers a screen reader's questions about parts that have no widget: words, state, children and
// action come from the callbacks in source_, window and rectangle from the owner's interface. The
// callbacks for these run only after isValid() has passed, so they may rely on the owner and on
// their own place in it. AccessibleParts makes each part once, registers it with Qt under a key
// and deletes it at the end.
QWindow* AccessiblePart::window() const {
  QAccessibleInterface* owner = QAccessible::queryAccessibleInterface(owner_.data());
  return owner ? owner->window() : nullptr;
}

QAccessibleInterface* AccessiblePart::parent() const {
  if (parent_ != 0)
    return QAccessible::accessibleInterface(parent_);
  return QAccessible::queryAccessibleInterface(owner_.data());
}

QAccessibleInterface* AccessiblePart::child(int index) const {
  return source_.child && isValid() ? source_.child(index) : nullptr;
}

int AccessiblePart::childCount() const {
  return source_.childCount && isValid() ? source_.childCount() : 0;
}

// Compares pointers, so the child callback must return the same interface for an index each time,
// as AccessibleParts::Get() does. The search may itself make children not asked for before.
int AccessiblePart::indexOfChild(const QAccessibleInterface* child) const {
  for (int index = 0; index < childCount(); ++index) {
    if (this->child(index) == child)
      return index;
  }
  return -1;
}

QString AccessiblePart::text(QAccessible::Text t) const {
  // The name callback is called without a test for an empty one: a Source must set it.
  return t == QAccessible::Name && isValid() ? source_.name() : QString();
}

QRect AccessiblePart::rect() const {
  QAccessibleInterface* owner = QAccessible::queryAccessibleInterface(owner_.data());
  return owner ? owner->rect() : QRect();
}

QAccessible::State AccessiblePart::state() const {
  if (!isValid()) {
    QAccessible::State gone;
    gone.invisible = true;
    return gone;
  }
  return source_.state ? source_.state() : QAccessible::State();
}

void* AccessiblePart::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::ActionInterface && source_.press
             ? static_cast<QAccessibleActionInterface*>(this)
             : nullptr;
}

QStringList AccessiblePart::actionNames() const {
  return source_.press ? QStringList{pressAction()} : QStringList();
}

void AccessiblePart::doAction(const QString& name) {
  if (name == pressAction() && source_.press && isValid())
    source_.press();
}

AccessibleParts::~AccessibleParts() {
  // Deletes the interfaces themselves, so pointers that Get() returned end here.
  for (const auto& [key, id] : made_)
    QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* AccessibleParts::Get(long long key, QAccessible::Id parent,
                                           const std::function<AccessiblePart*()>& make) {
  // `parent` and `make` count only on the first call for a key; later calls ignore them.
  auto it = made_.find(key);
  if (it == made_.end()) {
    AccessiblePart* part = make();
    part->SetParent(parent);
    it = made_.emplace(key, QAccessible::registerAccessibleInterface(part)).first;
  }
  return QAccessible::accessibleInterface(it->second);
}

long long AccessibleParts::KeyOf(const QAccessibleInterface* part) const {
  for (const auto& [key, id] : made_) {
    if (QAccessible::accessibleInterface(id) == part)
      return key;
  }
  return -1;
}

}  // namespace tavik
