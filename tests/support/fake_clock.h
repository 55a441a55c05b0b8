// SPDX-License-Identifier: GPL-3.0-or-later
// A clock that advances only when slept on, so that waits of seconds run in no time.
#pragma once

#include <cstdint>
#include <functional>

#include "port/clock.h"

namespace tavik::testing {

class FakeClock final : public Clock {
 public:
  std::uint32_t Ticks() override { return now_; }
  void Sleep(std::uint32_t ms) override {
    now_ += ms;
    slept_ += ms;
    if (onSleep)
      onSleep(ms);
  }
  bool Cancelled() override { return cancelled; }
  void Advance(std::uint32_t ms) { now_ += ms; }
  std::uint64_t TotalSlept() const { return slept_; }
  std::function<void(std::uint32_t)> onSleep;
  bool cancelled = false;

  explicit FakeClock(std::uint32_t start = 1000) : now_(start) {}

 private:
  std::uint32_t now_;
  std::uint64_t slept_ = 0;
};

}  // namespace tavik::testing
