// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/open_failure_text.h"

namespace tavik {

namespace {

// Turns an OpenFailure into the Russian text a user reads. The switch picks the wording by cause,
// and some causes splice in failure.holder or failure.systemText, so whoever fills the failure
// must supply words that fit the sentence around them. InParentheses wraps an optional detail and
// adds nothing for an empty one. A cause that leaves the switch without returning gets the
// system's own words, or a general sentence when there are none.
std::string InParentheses(const std::string& text) {
  return text.empty() ? text : " (" + text + ")";
}

}  // namespace

std::string OpenFailureText(const OpenFailure& failure) {
  switch (failure.cause) {
    case OpenCause::kNoPermission:
      return "Нет прав на доступ к порту. Добавьте пользователя в группу dialout "
             "(sudo usermod -aG dialout $USER) и войдите в систему заново.";
    case OpenCause::kHeld:
      // The holder may be unknown; testing it first avoids a sentence that ends in a bare colon.
      if (!failure.holder.empty())
        return "Порт занят другой программой: " + failure.holder + ".";
      return "Порт занят другой программой.";
    case OpenCause::kNotPresent:
      return "Устройство не найдено: порт отсутствует или отключён.";
    case OpenCause::kNotSerial:
      return "Это не последовательный порт.";
    case OpenCause::kNameTooLong:
      return "Слишком длинный путь к порту для его файла блокировки. Укажите более короткую "
             "ссылку на устройство.";
    case OpenCause::kBadLockFile:
      // systemText is the predicate here, so it must read on from the noun and carry no full stop
      // of its own.
      return "Файл блокировки порта " + failure.systemText +
             ". Удалите его, если порт не занят другой программой.";
    case OpenCause::kBadNetworkName:
      return "Неверный адрес порта: " + failure.systemText;
    case OpenCause::kNameNotResolved:
      // The detail brings its own leading space: "abc" gives "не найдено (abc).", an empty one "не
      // найдено." with no gap.
      return "Имя сервера не найдено" + InParentheses(failure.systemText) +
             ". Проверьте имя в адресе порта и доступ к DNS.";
    case OpenCause::kRefused:
      return "Сервер отказал в соединении: на этом порту никто не ждёт подключений. Проверьте "
             "номер порта и запущен ли на сервере ser2net.";
    case OpenCause::kNoRoute:
      return "Сервер недоступен по сети" + InParentheses(failure.systemText) +
             ". Проверьте адрес сервера и подключение к сети.";
    case OpenCause::kTimedOut:
      return "Сервер не ответил на подключение за 3 с. Проверьте адрес сервера, сеть и "
             "брандмауэр.";
    case OpenCause::kClosedByServer:
      return "Сервер закрыл соединение, ничего не объяснив. Проверьте настройки порта на "
             "сервере.";
    case OpenCause::kServerBusy:
      return "Порт занят: сервер ответил «" + failure.systemText +
             "» и закрыл соединение. Повторите, когда порт освободится.";
    case OpenCause::kNotComPortServer:
      return "Сервер не даёт задать параметры линии (RFC 2217). Укажите адрес socket:// или "
             "включите на сервере telnet(rfc2217).";
    case OpenCause::kCancelled:
      return "Подключение прервано.";
    case OpenCause::kOther:
      break;
  }
  return failure.systemText.empty() ? std::string("Неизвестная ошибка.") : failure.systemText;
}

}  // namespace tavik
