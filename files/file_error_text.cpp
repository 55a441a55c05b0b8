// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_error_text.h"

#include <cerrno>
#include <cstring>

namespace tavik {

// The caller passes in the error number, and errno itself is not read here, so later library calls
// cannot change which error gets described.
std::string FileErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "Нет доступа: у вас нет прав на этот файл или папку.";
    case EROFS:
      return "Файловая система доступна только для чтения.";
    case ENOENT:
      return "Нет такого файла или папки.";
    case ENOTDIR:
      return "Часть пути — не папка.";
    case EISDIR:
      return "Это папка, а не файл.";
    case ENOSPC:
      return "На диске нет места.";
    case EDQUOT:
      return "Исчерпана дисковая квота.";
    case ENAMETOOLONG:
      return "Слишком длинное имя файла.";
    case EIO:
      return "Ошибка ввода-вывода.";
    case EMFILE:
    case ENFILE:
      return "Открыто слишком много файлов.";
    default:
      // The number stays beside the system's words because std::strerror follows the locale; its
      // text is copied into the result at once, since a later call may overwrite it.
      return "Системная ошибка " + std::to_string(error) + " (" + std::strerror(error) + ").";
  }
}

}  // namespace tavik
