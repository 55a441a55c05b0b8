// SPDX-License-Identifier: GPL-3.0-or-later
// The line under "Нет ответа" and "Недопустимый аргумент." that says what came back, in UTF-8,
// for the window's box and for tavik-cli alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "port/serial_port.h"

namespace tavik {

// Which frame went unanswered: the units frame's wait follows a names frame the panel took.
enum class UnansweredFrame { kNamesOrRead, kUnits };

// How the last wait ended, in words: "Панель не ответила за 6,0 с." and the like, then what the
// line reported meanwhile ("На линии были ошибки чётности: …"); empty when no wait was made.
std::string NoReplyDetail(const std::optional<WaitEnd>& wait,
                          UnansweredFrame frame = UnansweredFrame::kNamesOrRead);

// A read reply that cannot be taken: "Получено 12 байт — это не ответ панели.", then what the line
// reported during the wait for it.
std::string NotAReplyDetail(std::size_t bytes, const std::optional<WaitEnd>& wait = std::nullopt);

// Seconds with one decimal and a decimal comma: 6,0 с.
std::string SecondsRu(std::uint32_t ms);

}  // namespace tavik
