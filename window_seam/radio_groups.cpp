// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_seam/radio_groups.h"

#include <algorithm>

namespace tavik {

// Sorts a template's radio buttons into groups once, on construction, and answers clicks and arrow
// keys from them. The other queries go through GroupOf(), so a control that is no radio button
// gets an empty result or 0.
RadioGroups::RadioGroups(const res::DialogTemplate& tmpl) {
  bool groupOpen = false;
  for (const auto& c : tmpl.controls) {
    // Comes before the kind test so that a control of another kind can end a group too.
    if (c.startsGroup)
      groupOpen = false;
    if (c.kind != res::ControlKind::kRadioButton)
      continue;
    if (!groupOpen)
      groups_.emplace_back();
    groupOpen = true;
    groups_.back().push_back(c.id);
    groupOf_[c.id] = groups_.size() - 1;
  }
}

std::span<const int> RadioGroups::GroupOf(int button) const {
  const auto it = groupOf_.find(button);
  if (it == groupOf_.end())
    return {};
  return groups_[it->second];
}

std::vector<RadioCheck> RadioGroups::ChecksAfterClick(int button) const {
  std::vector<RadioCheck> checks;
  for (int member : GroupOf(button))
    checks.push_back({member, member == button});
  return checks;
}

int RadioGroups::NextByArrow(int button, bool forward,
                             const std::function<bool(int)>& enabled) const {
  const auto group = GroupOf(button);
  const auto n = group.size();
  const auto at =
      static_cast<std::size_t>(std::find(group.begin(), group.end(), button) - group.begin());
  for (std::size_t step = 1; step < n; ++step) {
    // Stepping back adds n - step, which keeps the unsigned sum from wrapping: with n = 3 and at =
    // 0, the first step gives (0 + 2) % 3 = 2.
    const int next = group[(at + (forward ? step : n - step)) % n];
    if (enabled(next))
      return next;
  }
  return 0;
}

}  // namespace tavik
