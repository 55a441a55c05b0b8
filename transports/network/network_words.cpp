// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/network_words.h"

#include <netdb.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>

#include "transports/network/setting_replies.h"
#include "transports/network/tcp_connect.h"

namespace tavik {

namespace {

// Turns the causes, error numbers and line settings of the network transport into the sentences a
// user reads, mostly by searching or indexing constant tables. A failure passes through
// NetworkFailure, which pairs the sentence with an OpenCause that the opening code then acts on.
// SystemReason, LookupReason, SetOtherwiseWords and PortNameProblemText give shorter texts, fit to
// be the detail of such a sentence. The tables hold no changing state, so the calls need no order
// among themselves.
struct CauseWords {
  NetworkCause cause;
  OpenCause category;
  std::string_view words;  // %1: the detail, in parentheses where it is the system's
};

// Rows are found by their cause, so their order is free. The category is more than a label:
// OpenNetworkPort and RetryRefused try again only on kBusy, and OpenNetworkPort stops its retries
// at once on kCancelled. Moving a row to another category therefore changes how the port is
// opened.
constexpr CauseWords kCauseWords[] = {
    {NetworkCause::kBadName, OpenCause::kOther, "Неверный адрес порта: %1"},
    {NetworkCause::kNameNotResolved, OpenCause::kNotFound,
     "Имя сервера не найдено%1. Проверьте имя в адресе порта и доступ к DNS."},
    {NetworkCause::kRefused, OpenCause::kNotFound,
     "Сервер отказал в соединении: на этом порту никто не ждёт подключений. Проверьте номер "
     "порта и запущен ли на сервере ser2net."},
    {NetworkCause::kNoRoute, OpenCause::kConnectionLost,
     "Сервер недоступен по сети%1. Проверьте адрес сервера и подключение к сети."},
    {NetworkCause::kTimedOut, OpenCause::kConnectionLost,
     "Сервер не ответил на подключение за %2 с. Проверьте адрес сервера, сеть и брандмауэр."},
    {NetworkCause::kClosedByServer, OpenCause::kConnectionLost,
     "Сервер закрыл соединение, ничего не объяснив. Проверьте настройки порта на сервере."},
    {NetworkCause::kServerBusy, OpenCause::kBusy,
     "Порт занят: сервер ответил «%1» и закрыл соединение. Повторите, когда порт освободится."},
    {NetworkCause::kClosedWithText, OpenCause::kOther,
     "Сервер закрыл соединение, ответив «%1». Проверьте адрес порта: отвечает ли на нём сервер "
     "последовательного порта."},
    {NetworkCause::kNotComPortServer, OpenCause::kRefusedSettings,
     "Сервер не даёт задать параметры линии (RFC 2217). Укажите адрес socket:// или включите на "
     "сервере telnet(rfc2217)."},
    {NetworkCause::kLineSetOtherwise, OpenCause::kRefusedSettings,
     "Сервер установил %1: на такой линии панель не поймёт ни одного кадра. Проверьте настройки "
     "порта на сервере (19200 бод, 8 бит данных, чётность, 1 стоп-бит)."},
    {NetworkCause::kCancelled, OpenCause::kCancelled, "Подключение прервано."},
    {NetworkCause::kOther, OpenCause::kOther, "Не удалось подключиться к серверу: %1."},
};

constexpr std::string_view kUnknown = "Неизвестная ошибка.";

// By PortNameProblem, in its order.
constexpr std::string_view kNameProblems[] = {
    "Адрес порта должен начинаться с socket:// или rfc2217://.",
    "В адресе порта не должно быть пробелов и управляющих символов.",
    "В адресе порта не указан узел.",
    "Имя узла в адресе порта содержит недопустимые символы.",
    "Адрес IPv6 нужно заключить в квадратные скобки: rfc2217://[::1]:2217.",
    "В квадратных скобках должен стоять адрес IPv6.",
    "В адресе порта не указан номер TCP-порта: узел:порт.",
    "Номер TCP-порта должен быть числом.",
    "Номер TCP-порта должен быть от 1 до 65535.",
    "После номера TCP-порта допускается только ?silence=мс.",
    "Неизвестный параметр адреса порта; допускается только silence.",
    "Параметр silence указан дважды.",
    "silence должно быть целым числом миллисекунд от 1 до 10000.",
};
// The texts are indexed by the enumerator's value, so a problem added without a text stops the
// build, as long as kSilenceOutOfRange stays the last enumerator. Only the count is checked: two
// texts swapped would still compile and explain the wrong problem.
static_assert(std::size(kNameProblems) ==
              static_cast<std::size_t>(PortNameProblem::kSilenceOutOfRange) + 1);

constexpr std::string_view kRfc2217Description = "RFC 2217 port on %1";
constexpr std::string_view kSocketDescription = "TCP port on %1";

constexpr WaitWords kConnectionEnded = {
    "Соединение с сервером оборвалось через %1 ожидания: сервер закрыл его или сеть стала "
    "недоступна.",
    {"соединение с сервером оборвалось через %1", "the connection ended after %1"}};
constexpr WaitWords kServerReported = {
    "Сервер сообщил об ошибках %1: проверьте скорость и чётность линии.",
    {"сервер сообщил об ошибках %1", "the server reported %1"}};
constexpr PortWords kRfc2217Words{
    .failedUnderWait = kConnectionEnded, .lineNotReported = {}, .lineReported = kServerReported};
// socket://: the server sets the line from its own configuration, and nothing of it can be
// learnt over the connection.
constexpr PortWords kSocketWords{
    .failedUnderWait = kConnectionEnded,
    .lineNotReported = {"линию настраивает сервер", "the line as the server sets it"}};

// The system's reasons that a connection or a lookup meets, in Russian; any other is named by
// its symbol (ECONNABORTED), which a technician can look up.
struct ReasonWords {
  // An errno value in one table and a getaddrinfo code in the other. The two numberings are
  // unrelated, so a number must be looked up in the table of its own kind.
  int error;
  std::string_view words;
};

constexpr ReasonWords kSystemReasons[] = {
    {ECONNREFUSED, "соединение отвергнуто"},
    {ENETUNREACH, "сеть недоступна"},
    {EHOSTUNREACH, "узел недоступен"},
    {EHOSTDOWN, "узел выключен"},
    {ENETDOWN, "сеть отключена"},
    {EACCES, "доступ запрещён правилами сети"},
    {EPERM, "доступ запрещён правилами сети"},
    {EADDRNOTAVAIL, "нет свободного адреса для соединения"},
    {ETIMEDOUT, "время ожидания истекло"},
    {ECONNRESET, "соединение сброшено сервером"},
    {ECONNABORTED, "соединение прервано"},
    {EPIPE, "соединение закрыто"},
    {ENOMEM, "не хватило памяти"},
    {ENOBUFS, "не хватило памяти"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "открыто слишком много файлов"},
};

constexpr ReasonWords kLookupReasons[] = {
    {EAI_NONAME, "такого имени нет"},
    {EAI_AGAIN, "сервер имён временно недоступен"},
    {EAI_FAIL, "сервер имён не смог ответить"},
    {EAI_NODATA, "у имени нет адреса"},
    {EAI_ADDRFAMILY, "у имени нет адреса нужного вида"},
    {EAI_MEMORY, "не хватило памяти"},
};

constexpr std::string_view kOtherSystemReason = "ошибка системы %1";
constexpr std::string_view kOtherLookupReason = "ошибка поиска имени %1";

// By LineSetting: %1 what the server set, %2 what was asked.
constexpr std::string_view kSetOtherwise[] = {
    "%1 бод вместо %2",
    "%1 бит данных вместо %2",
    "чётность «%1» вместо «%2»",
    "стоп-битов %1 вместо %2",
};

// By ComPortParity, from kNone on.
constexpr std::string_view kParityNames[] = {"нет", "нечётная", "чётная", "mark", "space"};
// By ComPortStopSize, from kOne on.
constexpr std::string_view kStopSizeNames[] = {"1", "2", "1,5"};
constexpr std::string_view kCode = "код %1";

// Names are numbered from 1, as the protocol's values are. For kParityNames, 3 gives names[2],
// "чётная", while 0 and 6 fall outside the five names and give "код 0" and "код 6". The check for
// at least 1 also keeps value - 1 from wrapping round, so any number a server sends can be passed
// in.
std::string Named(std::span<const std::string_view> names, std::uint32_t value) {
  if (value >= 1 && value <= names.size())
    return std::string(names[value - 1]);
  return FillIn(kCode, {std::to_string(value)});
}

}  // namespace

std::string SystemReason(int error) {
  for (const auto& entry : kSystemReasons) {
    if (entry.error == error)
      return std::string(entry.words);
  }
  // The GNU C library returns null for a number it has no symbol for; the bare number is then
  // shown instead.
  const char* symbol = ::strerrorname_np(error);
  return FillIn(kOtherSystemReason, {symbol ? symbol : std::to_string(error)});
}

std::string LookupReason(int lookupError, int error) {
  // EAI_SYSTEM only says that the reason is in errno, so the caller has to hand over the errno it
  // saved right after the lookup. For other codes `error` is not used.
  if (lookupError == EAI_SYSTEM)
    return SystemReason(error);
  for (const auto& entry : kLookupReasons) {
    if (entry.error == lookupError)
      return std::string(entry.words);
  }
  return FillIn(kOtherLookupReason, {std::to_string(lookupError)});
}

std::string SetOtherwiseWords(LineSetting setting, std::uint32_t set) {
  // Indexed by the enumerator itself, so kSetOtherwise has to keep the order of LineSetting and
  // gain a pattern with each new setting.
  const std::string_view pattern = kSetOtherwise[static_cast<std::size_t>(setting)];
  switch (setting) {
    case LineSetting::kBaud:
      return FillIn(pattern, {std::to_string(set), std::to_string(kAskedBaud)});
    case LineSetting::kDataSize:
      return FillIn(pattern, {std::to_string(set), std::to_string(kAskedDataSize)});
    case LineSetting::kParity:
      // Both sides go through the same naming, so the value set and the value asked for read
      // alike. A server that set parity 1 is reported as «нечётная», followed by the name of
      // kAskedParity.
      return FillIn(pattern, {Named(kParityNames, set),
                              Named(kParityNames, static_cast<std::uint32_t>(kAskedParity))});
    case LineSetting::kStopSize:
      return FillIn(pattern, {Named(kStopSizeNames, set),
                              Named(kStopSizeNames, static_cast<std::uint32_t>(kAskedStopSize))});
  }
  return {};
}

OpenFailure NetworkFailure(NetworkCause cause, const std::string& detail) {
  for (const auto& entry : kCauseWords) {
    if (entry.cause != cause)
      continue;
    // Without a detail the kOther sentence would break off after its colon, so the general words
    // replace it.
    if (cause == NetworkCause::kOther && detail.empty())
      return {entry.category, std::string(kUnknown)};
    // The system's words stand in parentheses where the sentence names the cause itself.
    const bool inParentheses =
        cause == NetworkCause::kNameNotResolved || cause == NetworkCause::kNoRoute;
    // The space before the parenthesis belongs to the inserted text, since the patterns have %1
    // directly after a word. With the detail "сеть недоступна" the sentence begins "Сервер
    // недоступен по сети (сеть недоступна)."; with none it closes up to "по сети." and no stray
    // space or empty parentheses remain.
    const std::string first = inParentheses && !detail.empty() ? " (" + detail + ")"
                              : inParentheses                  ? std::string()
                                                               : detail;
    // Whole seconds, rounded down: a limit of 2500 ms would be told as 2. Only the kTimedOut
    // sentence has a place for it.
    const std::string seconds = std::to_string(kConnectTimeoutMs / 1000);
    return {entry.category, FillIn(entry.words, {first, seconds})};
  }
  // Reached when a cause has no row in kCauseWords, which nothing checks at build time; the user
  // then gets the general words and the category kOther.
  return {OpenCause::kOther, std::string(kUnknown)};
}

std::string PortNameProblemText(PortNameProblem problem) {
  const auto index = static_cast<std::size_t>(problem);
  // A value past the table gives an empty text instead of reading beyond its end.
  return index < std::size(kNameProblems) ? std::string(kNameProblems[index]) : std::string();
}

std::string NetworkPortDescription(const NetworkPortName& name) {
  return FillIn(name.scheme == NetworkScheme::kRfc2217 ? kRfc2217Description : kSocketDescription,
                {name.host});
}

const PortWords& NetworkPortWords(NetworkScheme scheme) {
  // The reference is to a constant that lives as long as the program, which lets NetworkPort keep
  // it as a member without copying.
  return scheme == NetworkScheme::kRfc2217 ? kRfc2217Words : kSocketWords;
}

}  // namespace tavik
