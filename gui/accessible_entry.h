// SPDX-License-Identifier: GPL-3.0-or-later
// A part of a widget that a screen reader reads as an object of its own though no widget stands
// behind it (a list's entry, a screen of the panel's face, one of its lines): its words and its
// children come from its owner, and an action may be done on it.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

namespace tavik {

class AccessiblePart final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  struct Source {
    std::function<bool()> valid;  // while the part still stands in its owner
    std::function<QString()> name;
    std::function<QAccessible::State()> state;
    std::function<int()> childCount;
    std::function<QAccessibleInterface*(int)> child;
    std::function<void()> press;  // none: no action
  };

  AccessiblePart(QWidget* owner, QAccessible::Role role, Source source)
      : owner_(owner), role_(role), source_(std::move(source)) {}

  void SetParent(QAccessible::Id parent) { parent_ = parent; }

  bool isValid() const override { return owner_ && (!source_.valid || source_.valid()); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return role_; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString& name) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QWidget> owner_;
  QAccessible::Role role_;
  Source source_;
  QAccessible::Id parent_ = 0;  // none: the owner
};

// The parts of one owner, made once each and kept registered while the owner stands.
class AccessibleParts final {
 public:
  ~AccessibleParts();
  // The part under `key`, made by `make` the first time; `parent`: the part it stands in, or 0.
  QAccessibleInterface* Get(long long key, QAccessible::Id parent,
                            const std::function<AccessiblePart*()>& make);
  // Which of the parts made `part` is, by its key; -1 for none.
  long long KeyOf(const QAccessibleInterface* part) const;

 private:
  std::map<long long, QAccessible::Id> made_;
};

}  // namespace tavik
