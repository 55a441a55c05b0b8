// Layout files: a panel layout as a JSON object a technician can keep, edit and send again.
//
//   {"converter": "Pellan", "time": 5, "screens": 1, "lines": 3,
//    "layout": [["Ibat", "Ubat", "Qbat"]]}
//
// Each line is a parameter name offered by the converter's line lists (UTF-8, "пусто" included)
// or a code 0..255. A code the converter's lists do not offer is refused, as the window cannot
// select it; a code its family does not know at all is kept and goes out as "пусто".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct LayoutFile {
  int converter = 0;  // converter list position 0..5
  int time = 1;       // seconds per screen
  int screens = 1;
  int lines = 8;
  std::vector<std::vector<std::uint8_t>> codes;  // [screen][line], screens x lines
};

// What is wrong with a layout file, and where.
class LayoutFileError : public std::runtime_error {
 public:
  LayoutFileError(std::string file, std::string place, std::string problem);
  const std::string& file() const { return file_; }
  const std::string& place() const { return place_; }  // JSON path, e.g. layout[2][5]
  const std::string& problem() const { return problem_; }

 private:
  std::string file_, place_, problem_;
};

// Parses and checks a whole file; `file` names it in errors. Throws LayoutFileError.
LayoutFile ParseLayoutFile(std::string_view text, const std::string& file);

// The file text: names where the converter's lists offer the code, the code itself otherwise,
// so that parsing the text gives back the same codes.
std::string FormatLayoutFile(const LayoutFile& layout);

}  // namespace tavik
