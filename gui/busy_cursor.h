// SPDX-License-Identifier: GPL-3.0-or-later
// The busy cursor over the program's windows while an exchange keeps the user waiting. A message
// box shows the ordinary cursor: the user is asked to act there.
#pragma once

namespace tavik {

class BusyCursor {
 public:
  BusyCursor() = default;
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  void Begin();  // nests
  void End();
  void BoxOpened();  // nests
  void BoxClosed();
  bool Active() const { return depth_ > 0; }  // an exchange keeps the user waiting

 private:
  void Apply();

  int depth_ = 0;
  int openBoxes_ = 0;
  bool shown_ = false;
};

}  // namespace tavik
