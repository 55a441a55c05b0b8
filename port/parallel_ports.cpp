// SPDX-License-Identifier: GPL-3.0-or-later
#include "port/parallel_ports.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace tavik {

StartThread PlainThreads() {
  return [](std::function<void()> body) -> std::function<void()> {
    auto thread = std::make_shared<std::thread>(std::move(body));
    return [thread] {
      if (thread->joinable())
        thread->join();
    };
  };
}

void ForEachInParallel(std::size_t count, std::size_t jobs,
                       const std::function<void(std::size_t)>& work,
                       const std::function<bool()>& stop, const StartThread& start) {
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
  const std::size_t threads = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(count, 1));
  std::vector<std::function<void()>> joins;
  joins.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t)
    joins.push_back(start(worker));
  for (const auto& join : joins)
    join();
}

}  // namespace tavik
