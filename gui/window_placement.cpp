// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window_placement.h"

#include <algorithm>

namespace tavik {

namespace {

// A corner this big is enough to take hold of a window and drag it back.
constexpr int kGraspable = 48;
constexpr int kGap = 8;  // between the two frames

}  // namespace

bool ShowsOnAScreen(const QRect& frame, const QList<QRect>& screens) {
  return std::any_of(screens.begin(), screens.end(), [&frame](const QRect& screen) {
    const QRect shown = frame.intersected(screen);
    return shown.width() >= std::min(kGraspable, frame.width()) &&
           shown.height() >= std::min(kGraspable, frame.height());
  });
}

QRect BesideOnScreen(const QRect& neighbour, QSize size, int narrowest, const QRect& screen) {
  size = size.boundedTo(screen.size());
  const int top = std::clamp(neighbour.top(), screen.top(), screen.bottom() + 1 - size.height());
  const int roomRight = screen.right() - neighbour.right() - kGap;
  const int roomLeft = neighbour.left() - kGap - screen.left();
  const auto right = [&](int width) {
    return QRect(neighbour.right() + 1 + kGap, top, width, size.height());
  };
  const auto left = [&](int width) {
    return QRect(neighbour.left() - kGap - width, top, width, size.height());
  };
  if (roomRight >= size.width())
    return right(size.width());
  if (roomLeft >= size.width())
    return left(size.width());
  narrowest = std::min(narrowest, size.width());
  if (roomRight >= narrowest)
    return right(roomRight);
  if (roomLeft >= narrowest)
    return left(roomLeft);
  return {QPoint(screen.right() + 1 - size.width(), top), size};
}
}  // namespace tavik
