// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/russian_locale.h"

#include <clocale>
#include <cstdlib>

#include <QLocale>

namespace tavik {

namespace {

// LC_ALL outweighs every other; LANGUAGE orders the languages of texts such as file types.
constexpr std::pair<const char*, const char*> kRussian[] = {{"LC_ALL", "ru_RU.UTF-8"},
                                                            {"LANGUAGE", "ru"}};

}  // namespace

RussianSystemLocale::RussianSystemLocale() {
  for (const auto& [name, value] : kRussian) {
    const char* was = std::getenv(name);
    saved_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
    ::setenv(name, value, 1);
  }
}

void RussianSystemLocale::Settle() {
  // Qt reads its system locale at its first use, and never again.
  (void)QLocale::system().name();
  (void)QLocale().uiLanguages();
  for (const auto& [name, value] : saved_) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  std::setlocale(LC_ALL, "");
}

}  // namespace tavik
