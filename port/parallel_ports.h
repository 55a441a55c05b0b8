// SPDX-License-Identifier: GPL-3.0-or-later
// Work on many ports at once. Each port is a line of its own, so exchanges on different ports run
// side by side; how many at a time is bounded, so that a plant's worth of ports never asks for a
// thread, or a descriptor, per port.
#pragma once

#include <cstddef>
#include <functional>

namespace tavik {

// How many exchanges run at once unless the user says otherwise.
inline constexpr std::size_t kDefaultParallelPorts = 8;

// Calls `work(i)` once for every i in [0, count), lowest first, on at most `jobs` threads at once
// (at least one). No call starts once `stop()` is true; every call that started is waited for.
// `work` must not throw.
void ForEachInParallel(std::size_t count, std::size_t jobs,
                       const std::function<void(std::size_t)>& work,
                       const std::function<bool()>& stop = {});

}  // namespace tavik
