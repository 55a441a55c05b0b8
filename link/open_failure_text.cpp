// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/open_failure_text.h"

namespace tavik {

// Picks a Russian sentence for the user by the cause of the failure, adding the holder or the
// system's text where the case uses it. Causes with a fixed sentence ignore systemText.
std::string OpenFailureText(const OpenFailure& failure) {
  switch (failure.cause) {
    case OpenCause::kNoPermission:
      return "Нет прав на доступ к порту. Добавьте пользователя в группу dialout "
             "(sudo usermod -aG dialout $USER) и войдите в систему заново.";
    case OpenCause::kHeld:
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
      // systemText lands in mid-sentence, so it must read on from the words before it and carry no
      // full stop of its own.
      return "Файл блокировки порта " + failure.systemText +
             ". Удалите его, если порт не занят другой программой.";
    // With no default label, a compiler that checks enum switches can report a cause added later.
    case OpenCause::kOther:
      break;
  }
  return failure.systemText.empty() ? std::string("Неизвестная ошибка.") : failure.systemText;
}

}  // namespace tavik
