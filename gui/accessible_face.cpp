// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/accessible_face.h"

#include <QAccessibleWidget>

#include "gui/accessible_entry.h"
#include "gui/panel_face_widget.h"
#include "gui/window_words.h"

namespace tavik {

namespace {

// A line's key among the parts: its screen's key and its number after it.
constexpr long long kLinesPerScreen = 100;

class AccessibleFace final : public QAccessibleWidget {
 public:
  explicit AccessibleFace(PanelFaceWidget* face)
      : QAccessibleWidget(face, QAccessible::Grouping,
                          QString::fromUtf8(words::panel_view::kTitle)) {}

  int childCount() const override { return static_cast<int>(Face()->Face().screens.size()); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount())
      return nullptr;
    return parts_.Get(index * kLinesPerScreen, 0, [this, index] { return MakeScreen(index); });
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto key = parts_.KeyOf(child);
    // Only screens are direct children: key 201 leaves remainder 1 and is a line, so it gives -1,
    // as does a screen the face no longer has.
    return key >= 0 && key % kLinesPerScreen == 0 && key / kLinesPerScreen < childCount()
               ? static_cast<int>(key / kLinesPerScreen)
               : -1;
  }

 private:
  PanelFaceWidget* Face() const { return static_cast<PanelFaceWidget*>(widget()); }

  AccessiblePart* MakeScreen(int screen) const {
    PanelFaceWidget* face = Face();
    // Indexes the screens without a check: AccessiblePart asks for the count or a child only after
    // `valid` has passed.
    const auto lines = [face, screen] {
      return static_cast<int>(face->Face().screens[static_cast<std::size_t>(screen)].lines.size());
    };
    return new AccessiblePart(
        face, QAccessible::Grouping,
        {.valid = [face, screen] { return screen < static_cast<int>(face->Face().screens.size()); },
         .name =
             [face, screen] {
               // Marked() is read at each question, so the wording follows the screen shown now.
               // Screens count from 0 here and from 1 in the words.
               return QString::fromUtf8(face->Marked() == screen
                                            ? words::panel_view::kScreenShownNow
                                            : words::panel_view::kScreen)
                   .arg(screen + 1);
             },
         .state = {},
         .childCount = lines,
         .child = [this, screen, lines](int line) -> QAccessibleInterface* {
           if (line < 0 || line >= lines())
             return nullptr;
           // The screen's part is already registered, so this is its id, and the line's parent()
           // leads to the screen instead of the face. `this` stays good in the callback because
           // parts_ dies with this object.
           const QAccessible::Id parent = QAccessible::uniqueId(child(screen));
           return parts_.Get(screen * kLinesPerScreen + 1 + line, parent,
                             [this, screen, line] { return MakeLine(screen, line); });
         },
         .press =
             [face, screen] {
               if (face->onScreenClicked)
                 face->onScreenClicked(screen);
             }});
  }

  AccessiblePart* MakeLine(int screen, int line) const {
    PanelFaceWidget* face = Face();
    // Finds the line afresh, or null once its screen or the line itself is gone. The pointer is
    // for use at once and must not be kept, since the face's lines may change.
    const auto at = [face, screen, line]() -> const FaceLine* {
      const auto& screens = face->Face().screens;
      if (screen >= static_cast<int>(screens.size()))
        return nullptr;
      const auto& lines = screens[static_cast<std::size_t>(screen)].lines;
      return line < static_cast<int>(lines.size()) ? &lines[static_cast<std::size_t>(line)]
                                                   : nullptr;
    };
    return new AccessiblePart(
        face, QAccessible::StaticText,
        {.valid = [at] { return at() != nullptr; },
         .name =
             [at, line] {
               // Not null here: text() has just run `valid`, which makes the same lookup.
               const FaceLine& shown = *at();
               const QString name = QString::fromStdString(shown.name);
               const QString unit = QString::fromStdString(shown.unit).trimmed();
               if (unit.isEmpty())
                 return QString::fromUtf8(words::accessible::kLine).arg(line + 1).arg(name);
               // The two-string arg() fills both places in one pass, so a "%" and digit inside the
               // name is not taken for the unit's place.
               return QString::fromUtf8(words::accessible::kLineWithUnit)
                   .arg(line + 1)
                   .arg(name, unit);
             },
         .state = {},
         .childCount = {},
         .child = {},
         .press = {}});
  }

  mutable AccessibleParts parts_;
};

}  // namespace

QAccessibleInterface* MakeAccessibleFace(PanelFaceWidget* face) {
  return new AccessibleFace(face);
}

void FaceChanged(PanelFaceWidget* face) {
  // The reorder event is for changed screens or lines, the name event for the changed wording of
  // the screen shown now; both are sent for the face itself.
  for (const auto change : {QAccessible::ObjectReorder, QAccessible::NameChanged}) {
    QAccessibleEvent event(face, change);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace tavik
