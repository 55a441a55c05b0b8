// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window_placement.h"

#include <algorithm>

namespace tavik {

namespace {

// A corner this big is enough to take hold of a window and drag it back.
constexpr int kGraspable = 48;
constexpr int kGap = 8;  // between the two frames

}  // namespace

// Width and height must both suffice on one and the same screen; parts on two screens are not
// added up. A frame under 48 pixels wide has to show its whole width: 30 of 30, but 48 of 400.
bool ShowsOnAScreen(const QRect& frame, const QList<QRect>& screens) {
  return std::any_of(screens.begin(), screens.end(), [&frame](const QRect& screen) {
    const QRect shown = frame.intersected(screen);
    return shown.width() >= std::min(kGraspable, frame.width()) &&
           shown.height() >= std::min(kGraspable, frame.height());
  });
}

QRect BesideOnScreen(const QRect& neighbour, QSize size, int narrowest, const QRect& screen) {
  size = size.boundedTo(screen.size());
  // QRect's bottom() is top + height - 1, hence the + 1. The size was cut to the screen just
  // before, which keeps the upper bound from falling below the lower one, as std::clamp requires.
  const int top = std::clamp(neighbour.top(), screen.top(), screen.bottom() + 1 - size.height());
  // Pixels left for the frame after the gap: with the screen's right at 1919 and the neighbour's
  // at 999, 912 remain, columns 1008 to 1919.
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
  // The size may have been cut below the minimum by a small screen; the minimum then follows it
  // down.
  narrowest = std::min(narrowest, size.width());
  if (roomRight >= narrowest)
    return right(roomRight);
  if (roomLeft >= narrowest)
    return left(roomLeft);
  // No side has room: full size against the screen's right edge, even over the neighbour.
  return {QPoint(screen.right() + 1 - size.width(), top), size};
}

namespace {

// The frames beside `anchor` that BesideOnScreen weighs, in its order: whole to the right, whole
// to the left, then narrowed to the room on either side, no narrower than `narrowest`.
QList<QRect> BesideFrames(const QRect& anchor, QSize size, int narrowest, const QRect& screen) {
  const int top = std::clamp(anchor.top(), screen.top(), screen.bottom() + 1 - size.height());
  const int roomRight = screen.right() - anchor.right() - kGap;
  const int roomLeft = anchor.left() - kGap - screen.left();
  QList<QRect> frames;
  const auto right = [&](int width) {
    frames.append(QRect(anchor.right() + 1 + kGap, top, width, size.height()));
  };
  const auto left = [&](int width) {
    frames.append(QRect(anchor.left() - kGap - width, top, width, size.height()));
  };
  if (roomRight >= size.width())
    right(size.width());
  if (roomLeft >= size.width())
    left(size.width());
  narrowest = std::min(narrowest, size.width());
  // The second condition skips a side that was already offered at full width.
  if (roomRight >= narrowest && roomRight < size.width())
    right(roomRight);
  if (roomLeft >= narrowest && roomLeft < size.width())
    left(roomLeft);
  return frames;
}

// Below and above `anchor`, its left edge kept where the screen allows, as tall as the room there
// up to `size`, at least a third of it.
QList<QRect> OverAndUnderFrames(const QRect& anchor, QSize size, const QRect& screen) {
  // Relies on the caller having cut the size to the screen, or the clamp's bounds would cross.
  const int left = std::clamp(anchor.left(), screen.left(), screen.right() + 1 - size.width());
  const int roomBelow = screen.bottom() - anchor.bottom() - kGap;
  const int roomAbove = anchor.top() - kGap - screen.top();
  // For a height of 600, 200 pixels of room are enough and 150 are not.
  const int lowest = size.height() / 3;
  QList<QRect> frames;
  if (roomBelow >= lowest) {
    frames.append(
        QRect(left, anchor.bottom() + 1 + kGap, size.width(), std::min(size.height(), roomBelow)));
  }
  if (roomAbove >= lowest) {
    const int height = std::min(size.height(), roomAbove);
    frames.append(QRect(left, anchor.top() - kGap - height, size.width(), height));
  }
  return frames;
}

}  // namespace

// Takes the first free candidate: beside the dialog, then beside each other window in list order,
// then below or above the dialog. If none is free, overlap with the other windows is accepted.
QRect PlaceBeside(const QRect& dialog, const QList<QRect>& others, QSize size, int narrowest,
                  const QRect& screen) {
  size = size.boundedTo(screen.size());
  QList<QRect> taken = others;
  taken.prepend(dialog);
  const auto free = [&](const QRect& frame) {
    // The containment test matters because an anchor may lie off this screen: one ending left of
    // it seems to have ample room on its right, yet the frame would start outside.
    return screen.contains(frame) &&
           std::none_of(taken.begin(), taken.end(),
                        [&frame](const QRect& window) { return window.intersects(frame); });
  };
  for (const QRect& anchor : taken) {
    for (const QRect& frame : BesideFrames(anchor, size, narrowest, screen)) {
      if (free(frame))
        return frame;
    }
  }
  for (const QRect& frame : OverAndUnderFrames(dialog, size, screen)) {
    if (free(frame))
      return frame;
  }
  return BesideOnScreen(dialog, size, narrowest, screen);
}

QRect ClampedToScreens(const QRect& frame, const QList<QRect>& screens) {
  if (screens.isEmpty())
    return frame;
  const auto shown = [&frame](const QRect& screen) {
    const QRect part = frame.intersected(screen);
    // The area is widened before multiplying so that it cannot overflow an int.
    return part.isEmpty() ? 0LL : static_cast<long long>(part.width()) * part.height();
  };
  // On equal areas max_element keeps the first, so a frame that shows on no screen goes to the
  // first in the list.
  const QRect screen =
      *std::max_element(screens.begin(), screens.end(),
                        [&shown](const QRect& a, const QRect& b) { return shown(a) < shown(b); });
  const QSize size = frame.size().boundedTo(screen.size());
  // A frame 400 wide at 1800 on a screen of columns 0 to 1919 moves to 1520; one already inside
  // stays put.
  const int left = std::clamp(frame.left(), screen.left(), screen.right() + 1 - size.width());
  const int top = std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - size.height());
  return {QPoint(left, top), size};
}

}  // namespace tavik
