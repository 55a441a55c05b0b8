// SPDX-License-Identifier: GPL-3.0-or-later
// The system's reasons inside the network ports' Russian messages are Russian too; one the table
// does not know is named by its symbol, never by the system's English.
#include "transports/network/network_words.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>

namespace tavik {
namespace {

TEST(NetworkWords, SayTheSystemsReasonsInRussian) {
  const struct {
    int error;
    std::string words;
  } reasons[] = {
      {ECONNRESET, "соединение сброшено сервером"},
      {ENETUNREACH, "сеть недоступна"},
      {ETIMEDOUT, "время ожидания истекло"},
      {EPROTO, "ошибка системы EPROTO"},
  };
  for (const auto& r : reasons)
    EXPECT_EQ(SystemReason(r.error), r.words) << r.error;

  EXPECT_EQ(LookupReason(EAI_NONAME, 0), "такого имени нет");
  EXPECT_EQ(LookupReason(EAI_AGAIN, 0), "сервер имён временно недоступен");
  EXPECT_EQ(LookupReason(EAI_SYSTEM, EHOSTUNREACH), "узел недоступен");
  EXPECT_EQ(LookupReason(-1000, 0), "ошибка поиска имени -1000");
  EXPECT_EQ(NetworkFailure(NetworkCause::kNameNotResolved, std::string(kLookupTimedOut)).words,
            "Имя сервера не найдено (сервер имён не ответил вовремя). Проверьте имя в адресе "
            "порта и доступ к DNS.");
  EXPECT_EQ(NetworkFailure(NetworkCause::kOther, SystemReason(ECONNRESET)).words,
            "Не удалось подключиться к серверу: соединение сброшено сервером.");
}

}  // namespace
}  // namespace tavik
