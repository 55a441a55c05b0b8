// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/serial/serial_words.h"

#include <iterator>

namespace tavik {

namespace {

// Turns the causes and faults of a serial port into finished Russian text, with an OpenCause for a
// failed opening. SerialFailure looks the cause up in one table and fills in the caller's detail
// or holder, which LockFileFaultWords and HolderWords can word beforehand. All texts are constants
// and nothing here keeps state, so the calls need no order among themselves.
struct CauseWords {
  SerialCause cause;
  OpenCause category;
  std::string_view words;  // %1: the detail
};

// Rows are found by cause, so their order is free, but a cause without a row would come out as the
// unknown error. Only the kBadLockFile and kOther texts have a %1; a detail given with another
// cause has no place in the words.
constexpr CauseWords kCauseWords[] = {
    {SerialCause::kNoPermission, OpenCause::kNoAccess,
     "Нет прав на доступ к порту. Добавьте пользователя в группу dialout "
     "(sudo usermod -aG dialout $USER) и войдите в систему заново."},
    {SerialCause::kHeld, OpenCause::kBusy, "Порт занят другой программой."},
    {SerialCause::kExclusiveUseRefused, OpenCause::kBusy,
     "Порт не допускает монопольного доступа: на нём остался флаг исключительного использования "
     "(TIOCEXCL), а программы, которая держит порт, не видно. Закройте программы, работающие с "
     "портом, или отключите и снова подключите преобразователь."},
    {SerialCause::kNotPresent, OpenCause::kNotFound,
     "Устройство не найдено: порт отсутствует или отключён."},
    {SerialCause::kNotSerial, OpenCause::kOther, "Это не последовательный порт."},
    {SerialCause::kNameTooLong, OpenCause::kOther,
     "Слишком длинный путь к порту для его файла блокировки. Укажите более короткую ссылку на "
     "устройство."},
    {SerialCause::kBadLockFile, OpenCause::kOther,
     "Файл блокировки порта %1. Удалите его, если порт не занят другой программой."},
    {SerialCause::kOther, OpenCause::kOther, "%1"},
};

constexpr std::string_view kHeldBy = "Порт занят другой программой: %1.";
constexpr std::string_view kUnknown = "Неизвестная ошибка.";
constexpr std::string_view kProcess = "процесс %1";
constexpr std::string_view kProgramAndProcess = "%1 (процесс %2)";

// Indexed by the value of LockFileFault, so the order must follow the enum: kEmpty is 4 and picks
// the fifth text.
constexpr std::string_view kLockFileFaults[] = {
    "— символическая ссылка",              // kLink
    "— не обычный файл",                   // kNotRegular
    "не читается",                         // kUnreadable
    "слишком велик для файла блокировки",  // kTooLarge
    "пуст",                                // kEmpty
    "не называет процесс",                 // kNamesNoProcess
};

constexpr PortWords kPortWords{
    .failedUnderWait = {"Порт отказал через %1 ожидания: проверьте, подключён ли преобразователь.",
                        {"порт отказал через %1", "the port failed after %1"}},
    .lineNotReported = {},
};

}  // namespace

OpenFailure SerialFailure(SerialCause cause, const std::string& detail, const std::string& holder) {
  for (const auto& entry : kCauseWords) {
    if (entry.cause != cause)
      continue;
    std::string words;
    // A known holder is named through kHeldBy; with an empty one the table's row says only that
    // another program has the port.
    if (cause == SerialCause::kHeld && !holder.empty())
      words = FillIn(kHeldBy, {holder});
    else if (cause == SerialCause::kOther && detail.empty())
      words = kUnknown;
    else
      words = FillIn(entry.words, {detail});
    return {entry.category, std::move(words), holder};
  }
  return {OpenCause::kOther, std::string(kUnknown)};
}

std::string HolderWords(const std::string& program, long pid) {
  const std::string process = FillIn(kProcess, {std::to_string(pid)});
  return program.empty() ? process : FillIn(kProgramAndProcess, {program, std::to_string(pid)});
}

std::string_view LockFileFaultWords(LockFileFault fault) {
  const auto index = static_cast<std::size_t>(fault);
  // A value past the table gives an empty view instead of a read beyond the array.
  return index < std::size(kLockFileFaults) ? kLockFileFaults[index] : std::string_view();
}

const PortWords& SerialPortWords() {
  return kPortWords;
}

}  // namespace tavik
