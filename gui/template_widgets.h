// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's widgets built from a dialog template: every control at its template place, sized
// in dialog units of the template's font, of the kind and look its template gives. What the
// widgets do when the user acts on them is gui/input_routing.*'s.
#pragma once

#include <map>

#include "dialog_template/dialog_template.h"
#include "window_seam/window.h"

class QDialog;
class QWidget;

namespace tavik {

// A control of the window: its widget, and what the window keeps beside the widget.
struct WindowControl {
  res::ControlKind kind = res::ControlKind::kLabel;
  QWidget* widget = nullptr;
  Text text;            // buttons and labels: the bytes last set, returned as they were
  ControlId buddy = 0;  // spin controls
  int lower = 0, upper = 100;
  bool selectAllAsked = false;  // edits: SelectAllText on an empty text
};

using WindowControls = std::map<ControlId, WindowControl>;

// Gives `dialog` the template's caption, font and size and builds every control on it, the first
// control on top. Returns the controls the code addresses: labels it never addresses are built
// but not returned.
WindowControls BuildTemplateWidgets(QDialog& dialog, const res::DialogTemplate& tmpl);

// The control whose widget `widget` is; 0 for any other widget.
ControlId IdOf(const WindowControls& controls, const QWidget* widget);

// Shows a radio button's text on it: wrapped over several lines, centred.
void ShowRadioCaption(const WindowControl& control);

}  // namespace tavik
