// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/failure_detail.h"

#include "text/russian_count.h"

namespace tavik {

namespace {

std::string BytesRu(std::size_t count) {
  return CountRu(count, "байт", "байта", "байт");
}

}  // namespace

std::string SecondsRu(std::uint32_t ms) {
  const std::uint64_t tenths = (std::uint64_t{ms} + 50) / 100;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " с";
}

std::string NoReplyDetail(const std::optional<WaitEnd>& wait, UnansweredFrame frame) {
  if (!wait)
    return {};
  const std::string seconds = SecondsRu(wait->elapsedMs);
  switch (wait->kind) {
    case WaitEnd::Kind::kNoReply:
      if (frame == UnansweredFrame::kUnits)
        return "Панель приняла кадр названий, но на кадр единиц не ответила за " + seconds + ".";
      return "Панель не ответила за " + seconds + ".";
    case WaitEnd::Kind::kKeptGrowing:
      return "За " + seconds + " получено " + BytesRu(wait->bytes) +
             " без паузы — это не ответ панели: на линии говорит другое устройство или помеха.";
    case WaitEnd::Kind::kPortFailed:
      return "Порт отказал через " + seconds +
             " ожидания: проверьте, подключён ли преобразователь.";
    case WaitEnd::Kind::kConnectionLost:
      return "Соединение с сервером оборвалось через " + seconds +
             " ожидания: сервер закрыл его или сеть стала недоступна.";
    case WaitEnd::Kind::kReply:
    case WaitEnd::Kind::kCancelled:
      break;
  }
  return {};
}

std::string NotAReplyDetail(std::size_t bytes) {
  return "Получено " + BytesRu(bytes) + " — это не ответ панели.";
}

}  // namespace tavik
