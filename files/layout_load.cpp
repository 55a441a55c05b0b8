// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/layout_load.h"

#include "layout/catalogue.h"
#include "link/frame.h"

namespace tavik {

LayoutFileError DescribeLayoutProblem(const std::string& file, const PanelLayout& layout,
                                      const LayoutProblem& problem) {
  using Kind = LayoutProblem::Kind;
  switch (problem.kind) {
    case Kind::kNoConverter:
      return {file, "converter", "not a converter"};
    case Kind::kTimeOutOfRange:
      return {file, "time",
              "outside " + std::to_string(kMinTime) + ".." + std::to_string(kMaxTime)};
    case Kind::kScreensOutOfRange:
      return {file, "screens", "outside 1.." + std::to_string(kMaxScreens)};
    case Kind::kLinesOutOfRange:
      return {file, "lines", "not 3 or 8"};
    case Kind::kParameterNotOffered:
      // The file parser refuses such a line first; this stands for layouts made otherwise.
      return {
          file,
          "layout[" + std::to_string(problem.screen) + "][" + std::to_string(problem.line) + "]",
          "code " + std::to_string(problem.code) + " names no parameter of " +
              std::string(g_converterNames[static_cast<std::size_t>(layout.converter)]) +
              "'s lists; it cannot be sent"};
    case Kind::kNamesTooLong:
      return {file, "layout",
              "the names frame would carry " + DescribeSize(kMaxPayload + problem.excessBytes) +
                  ", " + DescribeSize(problem.excessBytes) + " over its limit of " +
                  std::to_string(kMaxPayload) + "; leave out at least " +
                  std::to_string(problem.linesToDrop) +
                  (problem.linesToDrop == 1 ? " line" : " lines") + " or choose shorter names"};
  }
  return {file, "", "cannot be written"};
}

PanelLayout LoadLayoutText(std::string_view text, const std::string& file) {
  // ParseLayoutFile refuses text over kMaxLayoutFileBytes unread.
  const PanelLayout layout = ParseLayoutFile(text, file);
  if (const auto problem = CheckLayout(layout))
    throw DescribeLayoutProblem(file, layout, *problem);
  return layout;
}

}  // namespace tavik
