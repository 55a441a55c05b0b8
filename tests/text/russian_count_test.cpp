// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/russian_count.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tavik {
namespace {

// Checks that the last digit picks the noun's form, as in 21 экран and 22 экрана, unless the
// number ends in a teen: 11, 14 and 111 take экранов, as 0 does.
TEST(RussianCount, TheNounTakesTheFormOfItsNumber) {
  const std::pair<std::size_t, std::string> cases[] = {
      {1, "1 экран"},       {2, "2 экрана"},    {4, "4 экрана"},  {5, "5 экранов"},
      {11, "11 экранов"},   {14, "14 экранов"}, {21, "21 экран"}, {22, "22 экрана"},
      {111, "111 экранов"}, {0, "0 экранов"}};
  for (const auto& [count, words] : cases)
    EXPECT_EQ(CountRu(count, "экран", "экрана", "экранов"), words);
}

}  // namespace
}  // namespace tavik
