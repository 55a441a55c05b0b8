// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/layout_load.h"

#include "files/layout_file.h"
#include "layout/catalogue.h"
#include "protocol/frame.h"

namespace tavik {

// Turns layout text into a PanelLayout that has passed two checks in turn. LoadLayoutText parses
// the text first, then gives the result to CheckLayout; a problem found there goes through
// DescribeLayoutProblem, which ties it to a key or line of the file and is thrown as the same
// LayoutFileError type the parser uses. Callers therefore have one error type to catch.
LayoutFileError DescribeLayoutProblem(const std::string& file, const PanelLayout& layout,
                                      const LayoutProblem& problem) {
  using Kind = LayoutProblem::Kind;
  switch (problem.kind) {
    case Kind::kNoConverter:
      return {file, {"converter"}, LayoutFault::kNoConverter};
    case Kind::kTimeOutOfRange:
      return {file, {"time"}, LayoutFault::kOutOfRange, {FaultArgument::Range(kMinTime, kMaxTime)}};
    case Kind::kScreensOutOfRange:
      return {file,
              {"screens"},
              LayoutFault::kOutOfRange,
              {FaultArgument::Range(kMinScreens, kMaxScreens)}};
    case Kind::kLinesOutOfRange:
      return {file, {"lines"}, LayoutFault::kLinesNotThreeOrEight};
    case Kind::kParameterNotOffered: {
      // The file parser refuses such a line first; this stands for layouts made otherwise.
      const std::string converter(g_converterNames[static_cast<std::size_t>(layout.converter)]);
      return {
          file,
          FilePlace::Line(problem.screen, problem.line),
          LayoutFault::kCodeNamesNoParameter,
          {FaultArgument::Plain(std::to_string(problem.code)), FaultArgument::Plain(converter)}};
    }
    case Kind::kNamesTooLong:
      // The problem carries only the excess, so the frame's full size is rebuilt as the limit plus
      // the excess. The order of the four arguments matches %1 to %4 in the wording.
      return {file,
              {"layout"},
              LayoutFault::kNamesTooLong,
              {FaultArgument::Size(kMaxPayload + problem.excessBytes),
               FaultArgument::Size(problem.excessBytes),
               FaultArgument::Plain(std::to_string(kMaxPayload)),
               FaultArgument::Count(static_cast<std::size_t>(problem.linesToDrop),
                                    FaultArgument::Noun::kLinesToLeaveOut)}};
  }
  // A kind the switch does not name is still refused, with the file as a whole as its place.
  return {file, {}, LayoutFault::kCannotBeWritten};
}

PanelLayout LoadLayoutText(std::string_view text, const std::string& file) {
  // ParseLayoutFile refuses text over kMaxLayoutFileBytes unread.
  const PanelLayout layout = ParseLayoutFile(text, file);
  // Runs only on a layout that parsed, so a file's own faults are reported before these.
  if (const auto problem = CheckLayout(layout))
    throw DescribeLayoutProblem(file, layout, *problem);
  return layout;
}

}  // namespace tavik
