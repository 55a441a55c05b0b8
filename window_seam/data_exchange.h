// SPDX-License-Identifier: GPL-3.0-or-later
// One data exchange between the window's controls and the dialog's members, in either direction.
// A save validates; the first failing binding shows its message, gives its edit the focus with the
// whole text selected, and stops the exchange (DataExchange::Failure unwinds out of it).
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "window_seam/controls.h"
#include "window_seam/window.h"

namespace tavik {

class DataExchange {
 public:
  struct Failure {};

  // `title` is the caption of the validation boxes: the application title.
  DataExchange(Window& window, bool save, Text title)
      : window_(window), save_(save), title_(std::move(title)) {}

  bool IsSaving() const { return save_; }

  // Attaches a control member on the first exchange; later exchanges leave it alone.
  void Control(ControlId id, ControlRef& member);
  // The index of the checked button of a radio group given in index order (-1 for none).
  void Radio(std::span<const ControlId> group, int& index);
  // An integer in an edit, as decimal text.
  void Text(ControlId edit, int& value);
  // On save: fails unless lower <= value <= upper. Follows Text() of the same edit.
  void MinMaxInt(int value, int lower, int upper);
  // A check box: 0 clear, 1 checked.
  void Check(ControlId box, int& value);

 private:
  [[noreturn]] void Fail(ControlId edit, const tavik::Text& message);

  Window& window_;
  bool save_;
  tavik::Text title_;
  ControlId lastEdit_ = 0;
};

// Reads text as an edit's integer: leading blanks and a sign are accepted, digits are read up to
// the first non-digit. nullopt when the text does not begin with a number. Beyond the range of
// int the value saturates, so that a range check still refuses it.
std::optional<int> ParseLeadingInt(std::string_view text);

}  // namespace tavik
