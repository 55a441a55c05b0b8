// SPDX-License-Identifier: GPL-3.0-or-later
// Plant files: which layout each panel of a plant holds, so that all of them can be written and
// checked in one run.
//
//   {"panels": [{"name": "Щит 1", "port": "/dev/serial/by-id/usb-…", "layout": "shop1.json"},
//               {"name": "Щит 7", "port": "rfc2217://cab7:2217", "layout": "shop7.json"}]}
//
// Each layout file is named relative to the plant file's folder. The whole file is checked before
// any port is opened, every panel's layout file with it: a file with any fault is refused whole,
// every fault named by its JSON path, so that a plant is never half rolled out.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/layout_codec.h"

namespace tavik {

// A plant file is read no further than a layout file: some hundred bytes a panel leave room for
// several hundred panels.
inline constexpr std::size_t kMaxPlantFileBytes = 64 * 1024;
// The object, its panels array and each panel's object.
inline constexpr int kMaxPlantFileDepth = 3;

struct PlantPanel {
  std::string name;
  std::string port;
  std::string layoutFile;  // as the plant file names it
  PanelLayout layout;
};

// One fault of a plant file: where (a JSON path, "panels[2].port"; empty for the file as a
// whole) and what is wrong, in English.
struct PlantFault {
  std::string place;
  std::string problem;
  friend bool operator==(const PlantFault&, const PlantFault&) = default;
};

// A refused plant file: every fault found, in the file's order. what() is one line a fault,
// "plant.json: panels[2].port: …".
class PlantFileError : public std::runtime_error {
 public:
  PlantFileError(const std::string& file, std::vector<PlantFault> faults);
  const std::vector<PlantFault>& faults() const { return faults_; }

 private:
  std::vector<PlantFault> faults_;
};

// What the program knows of a port's name before opening it: the line the name leads to, the
// same for two names of one line (a device under two links, a server's port under both schemes),
// or why the name is no port's at all.
struct PortLine {
  std::string line;
  std::string problem;  // empty when the name is a port's
};

// How the plant file's parts are looked at, from outside: a port's name, and a layout file's text
// by its path (the plant file's folder joined to the name it gives), nullopt with why when it
// cannot be read.
struct PlantLookups {
  std::function<PortLine(const std::string& port)> lineOf;
  std::function<std::optional<std::string>(const std::string& path, std::string& why)> readLayout;
};

// Parses and checks a whole plant file; `file` names it in the error, `folder` is where its
// layout files are. Throws PlantFileError with every fault.
std::vector<PlantPanel> ParsePlantFile(std::string_view text, const std::string& file,
                                       const std::string& folder, const PlantLookups& lookups);

}  // namespace tavik
