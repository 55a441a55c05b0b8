// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/plant_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "files/layout_file.h"
#include "files/layout_file_words.h"
#include "files/layout_load.h"

namespace tavik {

namespace {

using nlohmann::json;

// Reads a plant file, a JSON object whose "panels" array gives each panel a name, a port and a
// layout file, and gathers its faults so that one run can report many. ParsePlantFile drives a
// Reader: it parses the text while watching for repeated keys, then checks panel after panel, with
// maps shared between panels to catch a name or line used twice and to keep layouts already read.
// The caller's lookups resolve ports and read layout files. If a single fault was recorded, the
// whole file is refused with PlantFileError.
constexpr std::string_view kPanelsKey = "panels";
constexpr std::array<std::string_view, 3> kPanelKeys = {"name", "port", "layout"};

// The words of a refused plant file; the tool alone reads plant files, so they are its English.
constexpr std::string_view kTooLarge = "larger than 64 KiB: not a plant file";
constexpr std::string_view kNotJson = "not JSON: ";
constexpr std::string_view kNestedTooDeep = "nested deeper than 3 levels: not a plant file";
constexpr std::string_view kNotAnObject = "not a JSON object";
constexpr std::string_view kUnknownTopKey = "unknown key; a plant file holds only \"panels\"";
constexpr std::string_view kUnknownPanelKey = "unknown key; a panel has name, port and layout";
constexpr std::string_view kGivenTwice = "given twice";
constexpr std::string_view kMissing = "missing";
constexpr std::string_view kNotPanels = "not an array of panels";
constexpr std::string_view kNoPanels = "no panels";
constexpr std::string_view kNotText = "not a text: ";
constexpr std::string_view kEmpty = "empty";
// Starts with a space because the quoted name is put directly before it; %1 is the path of the
// panel that had the name first.
constexpr std::string_view kNameTaken = " is the name of %1 too";
constexpr std::string_view kLineTaken =
    "the same line as %1: two panels cannot share one line, every panel answers to the same "
    "address";
constexpr std::string_view kCannotRead = ": cannot read: ";

// Dumps on one line. The replace handler puts a replacement character where the text is not valid
// UTF-8; the default handler would throw while a fault is being worded.
std::string JsonText(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Quoted(const json& value) {
  return Shortened(JsonText(value));
}

// A key as a step of a JSON path: .name when it is plain, else ["…"] quoted.
std::string KeyStep(const std::string& key) {
  // Plain ASCII ranges, so the result does not depend on the locale. A key that is empty, or holds
  // a space, a dot or a Cyrillic letter, is quoted, which keeps the path unambiguous.
  const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
  return plain ? "." + key : "[" + Quoted(key) + "]";
}

// Drops the leading dot at the root: "first" gives first, while under panels[0] the key "note"
// gives panels[0].note. A quoted step keeps its bracket in both cases.
std::string Path(const std::string& parent, const std::string& key) {
  const std::string step = KeyStep(key);
  return parent.empty() && step.starts_with('.') ? step.substr(1) : parent + step;
}

// The parser's own message, whose "last read: '…'" may quote a whole run of the file: shortened
// as any value quoted from a file.
std::string ParserMessage(std::string what) {
  const std::string lastRead = "last read: '";
  const auto from = what.find(lastRead);
  // The last quote in the message is taken, since the quoted run may hold quotes of its own.
  const auto end = what.rfind('\'');
  // When only the opening quote is there, rfind finds that one, which lies before the run's start;
  // the message is then returned unchanged.
  if (from == std::string::npos || end == std::string::npos || end < from + lastRead.size())
    return what;
  const auto start = from + lastRead.size();
  return what.substr(0, start) + Shortened(what.substr(start, end - start)) + what.substr(end);
}

// Panels count from 0, as JSON paths do: the first is panels[0].
std::string PanelPath(std::size_t index) {
  return std::string(kPanelsKey) + "[" + std::to_string(index) + "]";
}

// Fills the first %1 only; words without one come back as they were.
std::string Replace(std::string_view words, const std::string& argument) {
  std::string text(words);
  if (const auto at = text.find("%1"); at != std::string::npos)
    text.replace(at, 2, argument);
  return text;
}

// Serves a single file: the faults and the maps grow as Read goes on and are not reset between
// calls. The lookups are held by reference and have to outlive the Reader.
class Reader {
 public:
  Reader(const std::string& folder, const PlantLookups& lookups)
      : folder_(folder), lookups_(lookups) {}

  // A fault in the file's outline ends the reading, while a fault in one panel does not keep the
  // next from being checked. The result leaves out the panels that failed, so it is complete only
  // if faults is empty.
  std::vector<PlantPanel> Read(std::string_view text) {
    if (text.size() > kMaxPlantFileBytes) {
      Fault({}, kTooLarge);
      return {};
    }
    const auto root = Parse(text);
    if (!root)
      return {};
    if (!root->is_object()) {
      Fault({}, kNotAnObject);
      return {};
    }
    for (const auto& [key, value] : root->items()) {
      // Recorded without stopping, so that a misspelt key and the missing "panels" it leaves
      // behind are both reported.
      if (key != kPanelsKey)
        Fault(Path({}, key), kUnknownTopKey);
    }
    const auto panels = root->find(kPanelsKey);
    if (panels == root->end()) {
      Fault(std::string(kPanelsKey), kMissing);
      return {};
    }
    if (!panels->is_array()) {
      Fault(std::string(kPanelsKey), kNotPanels);
      return {};
    }
    if (panels->empty())
      Fault(std::string(kPanelsKey), kNoPanels);
    std::vector<PlantPanel> read;
    for (std::size_t i = 0; i < panels->size(); ++i) {
      if (auto panel = Panel((*panels)[i], i))
        read.push_back(std::move(*panel));
    }
    return read;
  }

  std::vector<PlantFault> faults;

 private:
  void Fault(std::string place, std::string_view problem) {
    faults.push_back({std::move(place), std::string(problem)});
  }

  // The JSON, with every object's keys looked at as they come: one given twice would otherwise
  // leave only its last value, unseen.
  std::optional<json> Parse(std::string_view text) {
    // One container the parser is still inside. The stack of these mirrors the nesting, so a
    // repeated key can be reported with its full path.
    struct Open {
      std::string path;
      bool array = false;
      std::size_t next = 0;           // an array's: the index of its next element
      std::vector<std::string> keys;  // an object's, so far
      std::string key;                // an object's: the key whose value comes next
    };
    std::vector<Open> open;
    bool tooDeep = false;
    // The path of the value that starts now, in the innermost open container.
    const auto here = [&open]() -> std::string {
      if (open.empty())
        return {};
      Open& in = open.back();
      // Asking for an element's path also moves the index on, so here() has to run exactly once
      // for each element, be it a plain value or a container.
      if (in.array)
        return in.path + "[" + std::to_string(in.next++) + "]";
      return Path(in.path, in.key);
    };
    const auto check = [&](int depth, json::parse_event_t event, json& parsed) {
      using Event = json::parse_event_t;
      switch (event) {
        case Event::object_start:
        case Event::array_start:
          // depth is the number of containers already open: 0 for the root object, 1 for the
          // panels array, 2 for a panel.
          if (depth >= kMaxPlantFileDepth) {
            tooDeep = true;
            // Returning false would only drop this value and let the parser go on into it;
            // throwing ends the parse.
            throw std::length_error("nested too deep");
          }
          // here() is worked out before the push, while the parent is still the innermost
          // container; afterwards it would describe the new one.
          open.push_back({here(), event == Event::array_start, 0, {}, {}});
          break;
        case Event::object_end:
        case Event::array_end:
          open.pop_back();
          break;
        case Event::key: {
          Open& in = open.back();
          // The key event comes just before its value, so this is the key here() uses for whatever
          // starts next.
          in.key = parsed.get<std::string>();
          // The parse goes on after a repeat. A key given three times is reported twice, once for
          // each occurrence after the first.
          if (std::find(in.keys.begin(), in.keys.end(), in.key) != in.keys.end())
            Fault(Path(in.path, in.key), kGivenTwice);
          in.keys.push_back(in.key);
          break;
        }
        case Event::value:
          // Called for its side effect: a plain value inside an array has to be counted too, or
          // the paths of later elements would be one short.
          here();
          break;
      }
      // true keeps the value in the parsed result.
      return true;
    };
    try {
      return json::parse(text, check);
    } catch (const json::parse_error& error) {
      // "[json.exception.parse_error.101] parse error at line 2, column 7: …" -> from "at line".
      const std::string what = error.what();
      const auto at = what.find("at line");
      // Repeated keys noted before the error are dropped; text that is not JSON gets one fault for
      // the file as a whole.
      faults.clear();
      Fault({}, std::string(kNotJson) +
                    ParserMessage(at == std::string::npos ? what : what.substr(at)));
    } catch (const std::length_error&) {
      faults.clear();
      if (tooDeep)
        Fault({}, kNestedTooDeep);
    } catch (const json::out_of_range&) {
      // The parser throws out_of_range for a number such as 1e400, which is well formed but larger
      // than a double can hold.
      faults.clear();
      Fault({}, std::string(kNotJson) + "a number no double holds");
    }
    return std::nullopt;
  }

  // The text under a key each panel must have. Nothing comes back if it is missing, not a string
  // or empty, and the fault is already recorded by then, so callers need not report it again.
  std::optional<std::string> Text(const json& panel, const std::string& path,
                                  std::string_view key) {
    const std::string place = path + "." + std::string(key);
    const auto found = panel.find(key);
    if (found == panel.end()) {
      Fault(place, kMissing);
      return std::nullopt;
    }
    if (!found->is_string()) {
      Fault(place, std::string(kNotText) + Quoted(*found));
      return std::nullopt;
    }
    std::string text = found->get<std::string>();
    if (text.empty()) {
      Fault(place, kEmpty);
      return std::nullopt;
    }
    return text;
  }

  // Checks the fields independently, so a panel with a bad name still has its port and layout
  // looked at. It yields a panel only when name, port and layout all hold.
  std::optional<PlantPanel> Panel(const json& value, std::size_t index) {
    const std::string path = PanelPath(index);
    if (!value.is_object()) {
      Fault(path, kNotAnObject);
      return std::nullopt;
    }
    for (const auto& [key, ignored] : value.items()) {
      if (std::find(kPanelKeys.begin(), kPanelKeys.end(), key) == kPanelKeys.end())
        Fault(Path(path, key), kUnknownPanelKey);
    }
    const auto name = Text(value, path, "name");
    const auto port = Text(value, path, "port");
    const auto file = Text(value, path, "layout");
    bool good = name && port && file;
    if (name) {
      // emplace keeps the first holder, so later repeats all point to the same panel: if panels[0]
      // and panels[2] share a name, the fault stands at panels[2].name and names panels[0]. A
      // panel's name is taken even if its port or layout turns out bad.
      const auto [taken, fresh] = names_.emplace(*name, path);
      if (!fresh) {
        Fault(path + ".name", Quoted(*name) + Replace(kNameTaken, taken->second));
        good = false;
      }
    }
    if (port) {
      const PortLine line = lookups_.lineOf(*port);
      // An empty problem means the port was resolved. A port with a problem is not entered in
      // lines_, so it cannot clash with another panel's.
      if (!line.problem.empty()) {
        Fault(path + ".port", line.problem);
        // Compared by the line the port leads to, not by its spelling, so two different port names
        // for one line are still caught.
        good = false;
      } else if (const auto [taken, fresh] = lines_.emplace(line.line, path + ".port"); !fresh) {
        Fault(path + ".port", Replace(kLineTaken, taken->second));
        good = false;
      }
    }
    std::optional<PanelLayout> layout;
    if (file)
      layout = Layout(*file, path + ".layout");
    // The faults behind this were recorded above; past it, the dereferences below all have values.
    if (!good || !layout)
      return std::nullopt;
    return PlantPanel{*name, *port, *file, *layout};
  }

  // Each file is read and checked once, however many panels hold it.
  std::optional<PanelLayout> Layout(const std::string& file, const std::string& place) {
    const std::filesystem::path named(file);
    // A relative name is taken from folder_, or used as it stands when folder_ is empty. The
    // joined path serves for reading and as the key of layouts_, while messages show the name as
    // the plant file gives it.
    const std::string path = named.is_absolute() || folder_.empty()
                                 ? file
                                 : (std::filesystem::path(folder_) / named).string();
    auto known = layouts_.find(path);
    if (known == layouts_.end()) {
      // A failure is kept as well as a layout, so a bad file is not read again for the next panel
      // that names the same path.
      Loaded loaded;
      std::string why;
      if (const auto text = lookups_.readLayout(path, why)) {
        try {
          loaded.layout = LoadLayoutText(*text, file);
        } catch (const LayoutFileError& error) {
          loaded.problem = error.what();
        }
      } else {
        loaded.problem = file + std::string(kCannotRead) + why;
      }
      known = layouts_.emplace(path, std::move(loaded)).first;
    }
    // Outside the lookup on purpose: each panel that names a bad file gets the fault at its own
    // place.
    if (!known->second.layout)
      Fault(place, known->second.problem);
    return known->second.layout;
  }

  // Holds either a layout or the problem that prevented it; an empty layout means the problem is
  // set.
  struct Loaded {
    std::optional<PanelLayout> layout;
    std::string problem;
  };

  std::string folder_;
  const PlantLookups& lookups_;
  std::map<std::string, std::string> names_;  // name -> the panel that has it first
  std::map<std::string, std::string> lines_;  // line -> the port that leads to it first
  std::map<std::string, Loaded> layouts_;     // by path
};

// One line for each fault, as file: place: problem; the place is left out when the fault concerns
// the whole file.
std::string DescribeFaults(const std::string& file, const std::vector<PlantFault>& faults) {
  std::string text;
  for (const PlantFault& fault : faults) {
    if (!text.empty())
      text += '\n';
    text += file + ": " + (fault.place.empty() ? "" : fault.place + ": ") + fault.problem;
  }
  return text;
}

}  // namespace

// The base class is built first, so the message is worded from the faults before they are moved
// into the member.
PlantFileError::PlantFileError(const std::string& file, std::vector<PlantFault> faults)
    : std::runtime_error(DescribeFaults(file, faults)), faults_(std::move(faults)) {}

// Returns panels only when no fault was recorded, so a partly read plant never reaches the caller.
// The lookups are used only during this call.
std::vector<PlantPanel> ParsePlantFile(std::string_view text, const std::string& file,
                                       const std::string& folder, const PlantLookups& lookups) {
  Reader reader(folder, lookups);
  std::vector<PlantPanel> panels = reader.Read(text);
  if (!reader.faults.empty())
    throw PlantFileError(file, std::move(reader.faults));
  return panels;
}

}  // namespace tavik
