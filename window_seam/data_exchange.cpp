// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_seam/data_exchange.h"

#include <climits>
#include <string>

namespace tavik {

namespace {

// Moves values between the window's controls and the dialog's members, one binding per call, with
// save_ fixing the direction for the whole exchange. Text() remembers its edit in lastEdit_ so
// that MinMaxInt() can point at it, which is why the range check must come straight after its
// edit. A bad number on save ends in Fail(), whose exception skips the bindings that follow.
constexpr std::string_view kNotANumber = "Введите целое число."_cp;
constexpr std::string_view kOutOfRange = "Введите целое число от %1 до %2."_cp;

tavik::Text RangeMessage(int lower, int upper) {
  tavik::Text text(kOutOfRange);
  text.replace(text.find("%1"), 2, std::to_string(lower));
  text.replace(text.find("%2"), 2, std::to_string(upper));
  return text;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<int> ParseLeadingInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  if (i == text.size() || text[i] < '0' || text[i] > '9')
    return std::nullopt;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding the value at INT_MAX + 1 keeps long digit strings from overflowing long long, and
    // still lets "-2147483648" come out as exactly INT_MIN.
    if (value > static_cast<long long>(INT_MAX) + 1)
      value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative)
    value = -value;
  if (value > INT_MAX)
    return INT_MAX;
  return static_cast<int>(value);
}

void DataExchange::Control(ControlId id, ControlRef& member) {
  if (!member.IsAttached())
    member.Attach(window_, id);
}

void DataExchange::Radio(std::span<const ControlId> group, int& index) {
  if (save_) {
    // Stays -1 if nothing is checked; loading -1 in turn clears the whole group.
    index = -1;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (window_.GetCheck(group[i])) {
        index = static_cast<int>(i);
        break;
      }
    }
    return;
  }
  for (std::size_t i = 0; i < group.size(); ++i) {
    window_.SetCheck(group[i], static_cast<int>(i) == index);
  }
}

void DataExchange::Text(ControlId edit, int& value) {
  lastEdit_ = edit;
  if (save_) {
    const auto parsed = ParseLeadingInt(window_.GetWindowText(edit));
    // Fail() throws, so the member keeps its old number and the dereference below always has a
    // parsed one.
    if (!parsed)
      Fail(edit, tavik::Text(kNotANumber));
    value = *parsed;
    return;
  }
  const auto text = std::to_string(value);
  if (window_.GetWindowText(edit) != text)
    window_.SetWindowText(edit, text);
}

void DataExchange::MinMaxInt(int value, int lower, int upper) {
  if (!save_)
    return;
  if (value < lower || value > upper)
    Fail(lastEdit_, RangeMessage(lower, upper));
}

void DataExchange::Check(ControlId box, int& value) {
  if (save_) {
    value = window_.GetCheck(box) ? 1 : 0;
    return;
  }
  // A stored 2 is shown as checked and becomes 1 when saved still checked; -1 or 3 is reset to 0
  // in the member itself.
  if (value < 0 || value > 2)
    value = 0;
  window_.SetCheck(box, value != 0);
}

void DataExchange::Fail(ControlId edit, const tavik::Text& message) {
  window_.MessageBox(message, title_, BoxIcon::kExclamation);
  window_.SetFocus(edit);
  window_.SelectAllText(edit);
  throw Failure{};
}

}  // namespace tavik
