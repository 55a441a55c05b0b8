// SPDX-License-Identifier: GPL-3.0-or-later
// The radio groups of a dialog template and what they do: a group runs from a radio button to the
// next control that starts a group; a click leaves the clicked button alone checked in its group;
// an unchecked radio button that takes the focus reports a click on itself without checking it;
// the arrow keys move through the group. Both windows act on this one rule.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "dialog_template/dialog_template.h"

namespace tavik {

// One button's check after a click in its group.
struct RadioCheck {
  int button;
  bool checked;
  bool operator==(const RadioCheck&) const = default;
};

class RadioGroups {
 public:
  explicit RadioGroups(const res::DialogTemplate& tmpl);

  // The group of `button` in template order; empty for a control that is no radio button.
  std::span<const int> GroupOf(int button) const;
  bool IsRadio(int control) const { return groupOf_.count(control) != 0; }

  // Every button of the clicked button's group with its check afterwards: the clicked one alone
  // checked. Empty for a control that is no radio button.
  std::vector<RadioCheck> ChecksAfterClick(int button) const;

  // Whether a control taking the focus reports a click on itself: an unchecked radio button does.
  bool FocusReportsClick(int control, bool checked) const { return IsRadio(control) && !checked; }

  // The button an arrow key moves to from `button`: the next in its group (`forward`) or the
  // previous, round the end, passing over those `enabled` refuses. 0 when there is none.
  int NextByArrow(int button, bool forward, const std::function<bool(int)>& enabled) const;

 private:
  std::vector<std::vector<int>> groups_;
  std::map<int, std::size_t> groupOf_;  // radio button -> its group in groups_
};

}  // namespace tavik
