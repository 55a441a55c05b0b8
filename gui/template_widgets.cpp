// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/template_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>

#include "dialog_template/control_ids.h"
#include "gui/accessibility.h"
#include "gui/dialog_units.h"
#include "gui/digits_validator.h"
#include "gui/drop_down_combo.h"
#include "gui/qt_text.h"
#include "gui/spin_arrows.h"
#include "gui/text_wrap.h"
#include "gui/window_words.h"

namespace tavik {

using res::ControlKind;

namespace {

constexpr int kCaptionMargin = 3;  // pixels kept free on each side of a button's caption

// Height of a closed drop-down list: one line of text in a sunken field, as Windows sizes it.
int ClosedComboHeight(const QFont& font) {
  return QFontMetrics(font).height() + 6;
}

QWidget* MakeWidget(QDialog& parent, const res::ControlTemplate& c) {
  const QString text = FromCp1251(Text(c.text));
  switch (c.kind) {
    case ControlKind::kComboBox: {
      auto* combo = new DropDownCombo(&parent);
      // Not Qt's wheel focus: a wheel passing over a list would take the focus and turn it.
      combo->setFocusPolicy(Qt::StrongFocus);
      return combo;
    }
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(text, &parent);
      button->setAutoDefault(false);  // Enter reaches the dialog, which clicks the focused button
      return button;
    }
    case ControlKind::kRadioButton: {
      // Drawn as a push button that stays pressed while checked. The group's exclusivity is
      // kept by the window, not by Qt, so that setting one check leaves the others alone.
      auto* button = new QPushButton(&parent);
      button->setProperty(kRadioProperty, true);  // read as the radio button it is
      button->setCheckable(true);
      button->setAutoDefault(false);
      button->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      return button;
    }
    case ControlKind::kCheckBox:
      return new QCheckBox(text, &parent);
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(&parent);
      edit->setAlignment(c.align == res::Align::kLeft ? Qt::AlignLeft : Qt::AlignHCenter);
      edit->setValidator(new DigitsValidator(edit));
      return edit;
    }
    case ControlKind::kSpin:
      return new SpinArrows(&parent);
    case ControlKind::kGroupBox: {
      auto* group = new QGroupBox(text, &parent);
      group->setAlignment(Qt::AlignHCenter);
      // A frame drawn over other controls; clicks go through it to them.
      group->setAttribute(Qt::WA_TransparentForMouseEvents);
      return group;
    }
    case ControlKind::kLabel: {
      auto* label = new QLabel(text, &parent);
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

// What a screen reader says a control is for, where its label does not say it all.
std::string_view DescriptionOf(int id) {
  namespace a = words::accessible;
  switch (id) {
    case res::kPortList:
      return a::kPortList;
    case res::kTimeEdit:
      return a::kTime;
    case res::kScreensEdit:
      return a::kScreens;
    case res::kLineModeCheck:
      return a::kLineMode;
    case res::kWriteButton:
      return a::kWrite;
    case res::kReadButton:
      return a::kRead;
    case res::kTestButton:
      return a::kTest;
    default:
      break;
  }
  if (std::find(std::begin(res::kScreenRadios), std::end(res::kScreenRadios), id) !=
      std::end(res::kScreenRadios))
    return a::kScreenButton;
  if (id >= res::LineList(0) && id <= res::LineList(res::kLineCount - 1))
    return a::kLineList;
  return {};
}

}  // namespace

WindowControls BuildTemplateWidgets(QDialog& dialog, const res::DialogTemplate& tmpl) {
  dialog.setWindowTitle(FromCp1251(Text(tmpl.caption)));
  const QFont font = DialogFont(tmpl);
  dialog.setFont(font);
  const auto units = DialogBaseUnits::Of(font);
  dialog.setFixedSize(units.ToPixelsX(tmpl.width), units.ToPixelsY(tmpl.height));

  WindowControls controls;
  // The label just before a list or a field names it, for a screen reader and for Alt and the
  // label's underlined letter; a spin control is named after its buddy.
  QLabel* label = nullptr;
  std::map<int, QString> names;
  for (const auto& c : tmpl.controls) {
    WindowControl control;
    control.kind = c.kind;
    control.text = Text(c.text);
    control.buddy = c.buddy;
    QWidget* widget = MakeWidget(dialog, c);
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
    if (c.kind == ControlKind::kRadioButton)
      ShowRadioCaption(control);
    widget->setAccessibleDescription(QString::fromUtf8(DescriptionOf(c.id)));
    if (c.kind == ControlKind::kLabel) {
      label = static_cast<QLabel*>(widget);
    } else if ((c.kind == ControlKind::kComboBox || c.kind == ControlKind::kEdit) && label) {
      label->setBuddy(widget);
      widget->setAccessibleName(label->text().simplified());
      names[c.id] = widget->accessibleName();
      label = nullptr;
    } else if (c.kind == ControlKind::kSpin && names.contains(c.buddy)) {
      widget->setAccessibleName(names.at(c.buddy));
    } else if (c.kind == ControlKind::kRadioButton) {
      widget->setAccessibleName(FromCp1251(control.text).simplified());  // one line, not wrapped
    }
    if (c.id != res::kStaticLabel)
      controls.emplace(c.id, std::move(control));
  }
  return controls;
}

ControlId IdOf(const WindowControls& controls, const QWidget* widget) {
  for (const auto& [id, control] : controls) {
    if (control.widget == widget)
      return id;
  }
  return 0;
}

void ShowRadioCaption(const WindowControl& control) {
  auto* button = static_cast<QPushButton*>(control.widget);
  const QString text = FromCp1251(control.text);
  button->setText(WrapWords(text, button->fontMetrics(), button->width() - 2 * kCaptionMargin));
}

}  // namespace tavik
