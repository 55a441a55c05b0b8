// SPDX-License-Identifier: GPL-3.0-or-later
#include "port/parallel_ports.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tavik {

// Lets a fixed pool of threads draw indices from one shared counter, so a slow item holds up only
// its own thread.
void ForEachInParallel(std::size_t count, std::size_t jobs,
                       const std::function<void(std::size_t)>& work,
                       const std::function<bool()>& stop) {
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (;;) {
      if (stop && stop())
        return;
      const std::size_t index = next.fetch_add(1);
      if (index >= count)
        return;
      work(index);
    }
  };
  // 3 items with 8 jobs start 3 threads.
  const std::size_t threads = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(count, 1));
  // Declared after next and worker, so its destructor joins the threads before what they refer to
  // goes.
  std::vector<std::jthread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t)
    pool.emplace_back(worker);
}

}  // namespace tavik
