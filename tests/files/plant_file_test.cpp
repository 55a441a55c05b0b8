// SPDX-License-Identifier: GPL-3.0-or-later
// Plant files: what a good one gives, and every fault of a bad one, named by its JSON path.
#include "files/plant_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/layout_load.h"

namespace tavik {

// Runs ParsePlantFile on texts held in memory: the fixture's lookups answer for ports and layout
// files from a map and note each path asked for. Parse hands those lookups to the parser, and
// Faults turns a thrown PlantFileError into its list of faults, so a table of bad texts can be
// compared with whole lists, order included. PrintTo is how gtest words a fault when such a
// comparison fails; it stays outside the unnamed namespace because argument-dependent lookup would
// not find it there.
void PrintTo(const PlantFault& fault, std::ostream* out) {
  *out << fault.place << ": " << fault.problem;
}

namespace {

// One screen of three lines, so the layout is one row of three codes.
const std::string kPellan = R"({"converter": "Pellan", "time": 5, "screens": 1, "lines": 3,
  "layout": [["Ibat", "Ubat", "Qbat"]]})";
// Differs from the good one in its second code alone, so its fault must lie at layout[0][1], both
// counted from zero.
const std::string kBadLine = R"({"converter": "Pellan", "time": 5, "screens": 1, "lines": 3,
  "layout": [["Ibat", "Xyz", "Qbat"]]})";

// Layout files in a folder "site", and ports as the program tells them apart: "via:" names the
// line of the name after it, as a link names its device; "bad://" is no port's name.
class Plant : public ::testing::Test {
 protected:
  // Keyed by the path the parser must ask for: "pellan.json" is sought as "site/pellan.json",
  // while an absolute name is asked for unchanged.
  std::map<std::string, std::string> files{
      {"site/pellan.json", kPellan}, {"site/bad.json", kBadLine}, {"/abs/pellan.json", kPellan}};
  std::vector<std::string> read;  // every path read, in order
  PlantLookups lookups{
      [](const std::string& port) -> PortLine {
        // An empty line with a problem refuses the port; the problem becomes the text of the fault
        // at that panel's port.
        if (port.starts_with("bad://"))
          return {{}, "no such scheme"};
        // Two spellings of one line must come out equal: "via:/dev/a" loses its first four
        // characters and gives "/dev/a", the same as the plain name.
        return {port.starts_with("via:") ? port.substr(4) : port, {}};
      },
      [this](const std::string& path, std::string& why) -> std::optional<std::string> {
        // Noted before the search, so a read that fails is counted as well.
        read.push_back(path);
        const auto found = files.find(path);
        if (found == files.end()) {
          // This reason ends up in the fault, after the file's name and "cannot read: ".
          why = "No such file or directory";
          return std::nullopt;
        }
        return found->second;
      }};

  std::vector<PlantPanel> Parse(const std::string& text) {
    // "plant.json" is the name put before each fault in the message, and "site" the folder where
    // relative layout names are looked up.
    return ParsePlantFile(text, "plant.json", "site", lookups);
  }
  // The faults of a refused file; none when it was taken.
  std::vector<PlantFault> Faults(const std::string& text) {
    try {
      // The panels are dropped: what counts here is whether the call throws.
      Parse(text);
    } catch (const PlantFileError& error) {
      return error.faults();
    }
    return {};
  }
};

TEST_F(Plant, EveryPanelWithItsLayoutEachFileReadOnceBesideThePlantFile) {
  // The second panel gives its keys in another order, and the first and third share a layout file.
  const auto panels = Parse(R"({"panels": [
    {"name": "Щит 1", "port": "/dev/ttyUSB0", "layout": "pellan.json"},
    {"layout": "/abs/pellan.json", "port": "rfc2217://cab7:2217", "name": "Щит 7"},
    {"name": "Щит 8", "port": "socket://cab7:2218", "layout": "pellan.json"}]})");
  ASSERT_EQ(panels.size(), 3u);
  const PanelLayout pellan = LoadLayoutText(kPellan, "pellan.json");
  EXPECT_EQ(panels[0].name, "Щит 1");
  EXPECT_EQ(panels[0].port, "/dev/ttyUSB0");
  EXPECT_EQ(panels[0].layoutFile, "pellan.json");
  EXPECT_EQ(panels[1].name, "Щит 7");
  EXPECT_EQ(panels[1].port, "rfc2217://cab7:2217");
  EXPECT_EQ(panels[1].layoutFile, "/abs/pellan.json");
  for (const auto& panel : panels) {
    EXPECT_EQ(panel.layout.converter, pellan.converter);
    EXPECT_EQ(panel.layout.codes, pellan.codes);
  }
  // Three panels but two reads: the third must reuse what the first one loaded. Comparing the
  // whole list checks the order too.
  EXPECT_EQ(read, (std::vector<std::string>{"site/pellan.json", "/abs/pellan.json"}));
}

TEST_F(Plant, ARefusedFileNamesEveryFaultByItsPath) {
  const auto panel = [](const std::string& name, const std::string& port,
                        const std::string& layout) {
    // The values go in unescaped, so a quote or a backslash in one would break the JSON.
    return R"({"name": ")" + name + R"(", "port": ")" + port + R"(", "layout": ")" + layout +
           R"("})";
  };
  const std::string good = panel("A", "/dev/a", "pellan.json");
  struct Case {
    std::string name;
    std::string text;
    std::vector<PlantFault> faults;
  };
  // Faults are listed in the order they must be reported: "colour" stands last in its panel's
  // text, yet comes before name, port and layout. The cut-off text has 12 characters, so its end
  // is met at column 13. The object, its array and a panel make the 3 levels allowed, and an array
  // as a name opens a fourth. Spaces are no JSON either, yet for the text one byte too long the
  // size is the sole fault expected.
  const Case cases[] = {
      {"not JSON",
       R"({"panels": [)",
       {{"",
         "not JSON: at line 1, column 13: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal"}}},
      {"not an object", "[1]", {{"", "not a JSON object"}}},
      {"nested too deep",
       R"({"panels": [{"name": ["A"]}]})",
       {{"", "nested deeper than 3 levels: not a plant file"}}},
      {"no panels key", "{}", {{"panels", "missing"}}},
      {"no panels", R"({"panels": []})", {{"panels", "no panels"}}},
      {"panels of another kind, and a key a plant file has not",
       R"({"site": 1, "panels": 2})",
       {{"site", "unknown key; a plant file holds only \"panels\""},
        {"panels", "not an array of panels"}}},
      {"a key given twice",
       R"({"panels": [{"name": "A", "name": "B", "port": "/dev/a", "layout": "pellan.json"}]})",
       {{"panels[0].name", "given twice"}}},
      {"a panel that is no object, and fields missing, empty or no text",
       R"({"panels": [3, {"name": 7, "port": "", "colour": "red"}]})",
       {{"panels[0]", "not a JSON object"},
        {"panels[1].colour", "unknown key; a panel has name, port and layout"},
        {"panels[1].name", "not a text: 7"},
        {"panels[1].port", "empty"},
        {"panels[1].layout", "missing"}}},
      {"a name given twice",
       R"({"panels": [)" + good + "," + panel("A", "/dev/b", "pellan.json") + "]}",
       {{"panels[1].name", "\"A\" is the name of panels[0] too"}}},
      {"one line under two names, and a name that is no port's",
       R"({"panels": [)" + good + "," + panel("B", "via:/dev/a", "pellan.json") + "," +
           panel("C", "bad://x", "pellan.json") + "]}",
       {{"panels[1].port",
         "the same line as panels[0].port: two panels cannot share one line, every panel answers "
         "to the same address"},
        {"panels[2].port", "no such scheme"}}},
      {"a layout file missing, and one the panel cannot take, each named as often as used",
       R"({"panels": [)" + panel("A", "/dev/a", "gone.json") + "," +
           panel("B", "/dev/b", "bad.json") + "," + panel("C", "/dev/c", "bad.json") + "]}",
       {{"panels[0].layout", "gone.json: cannot read: No such file or directory"},
        {"panels[1].layout", "bad.json: layout[0][1]: \"Xyz\" is not a parameter Pellan offers"},
        {"panels[2].layout", "bad.json: layout[0][1]: \"Xyz\" is not a parameter Pellan offers"}}},
      {"larger than a plant file is",
       std::string(kMaxPlantFileBytes + 1, ' '),
       {{"", "larger than 64 KiB: not a plant file"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case expects at least one fault, so a text taken by mistake, which gives an empty list,
    // fails here.
    EXPECT_EQ(Faults(c.text), c.faults);
  }
}

TEST_F(Plant, TheMessageIsALineAFaultAfterTheFilesName) {
  try {
    Parse(R"({"panels": [{"name": "A", "port": "/dev/a"}], "x": 1})");
    FAIL() << "taken";
  } catch (const PlantFileError& error) {
    // The unknown key comes first although it is written last, and no line break follows the last
    // fault.
    EXPECT_STREQ(error.what(),
                 "plant.json: x: unknown key; a plant file holds only \"panels\"\n"
                 "plant.json: panels[0].layout: missing");
  }
}

}  // namespace
}  // namespace tavik
