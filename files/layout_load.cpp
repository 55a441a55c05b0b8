// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/layout_load.h"

#include "files/layout_file.h"
#include "layout/catalogue.h"
#include "protocol/frame.h"
#include "text/russian_count.h"

namespace tavik {

LayoutFileError DescribeLayoutProblem(const std::string& file, const PanelLayout& layout,
                                      const LayoutProblem& problem) {
  using Kind = LayoutProblem::Kind;
  const auto range = [](int low, int high) {
    return std::to_string(low) + ".." + std::to_string(high);
  };
  switch (problem.kind) {
    case Kind::kNoConverter:
      return {file, {"converter"}, "not a converter", "нет такого преобразователя"};
    case Kind::kTimeOutOfRange:
      return {file,
              {"time"},
              "outside " + range(kMinTime, kMaxTime),
              "вне " + range(kMinTime, kMaxTime)};
    case Kind::kScreensOutOfRange:
      return {file,
              {"screens"},
              "outside " + range(kMinScreens, kMaxScreens),
              "вне " + range(kMinScreens, kMaxScreens)};
    case Kind::kLinesOutOfRange:
      return {file, {"lines"}, "not 3 or 8", "не 3 и не 8"};
    case Kind::kParameterNotOffered: {
      // The file parser refuses such a line first; this stands for layouts made otherwise.
      const std::string converter(g_converterNames[static_cast<std::size_t>(layout.converter)]);
      return {file, FilePlace::Line(problem.screen, problem.line),
              "code " + std::to_string(problem.code) + " names no parameter of " + converter +
                  "'s lists; it cannot be sent",
              "код " + std::to_string(problem.code) + " не называет параметра из списков " +
                  converter + "; его нельзя отправить"};
    }
    case Kind::kNamesTooLong:
      return {
          file,
          {"layout"},
          "the names frame would carry " +
              DescribeSize(kMaxPayload + problem.excessBytes, Language::kEnglish) + ", " +
              DescribeSize(problem.excessBytes, Language::kEnglish) + " over its limit of " +
              std::to_string(kMaxPayload) + "; leave out at least " +
              std::to_string(problem.linesToDrop) +
              (problem.linesToDrop == 1 ? " line" : " lines") + " or choose shorter names",
          "кадр названий занял бы " +
              DescribeSize(kMaxPayload + problem.excessBytes, Language::kRussian) + ", на " +
              DescribeSize(problem.excessBytes, Language::kRussian) + " больше предела в " +
              std::to_string(kMaxPayload) + "; уберите не меньше " +
              CountRu(static_cast<std::size_t>(problem.linesToDrop), "строки", "строк", "строк") +
              " или выберите параметры с более короткими названиями"};
  }
  return {file, {}, "cannot be written", "не может быть записан"};
}

PanelLayout LoadLayoutText(std::string_view text, const std::string& file) {
  // ParseLayoutFile refuses text over kMaxLayoutFileBytes unread.
  const PanelLayout layout = ParseLayoutFile(text, file);
  if (const auto problem = CheckLayout(layout))
    throw DescribeLayoutProblem(file, layout, *problem);
  return layout;
}

}  // namespace tavik
