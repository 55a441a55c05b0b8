// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli ports: the system's serial ports with what it knows of each device, as aligned
// columns for a person or as JSON for a script.
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "programs/cli/commands.h"

namespace tavik::cli {

namespace {

constexpr std::size_t kColumns = 5;
using Row = std::array<std::string, kColumns>;

// Characters, not bytes: a description may be in any script.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

Row RowOf(const PortInfo& port) {
  return {port.name, port.description, port.manufacturer, port.serialNumber, port.byId};
}

void PrintTable(const std::vector<PortInfo>& ports, std::ostream& out) {
  std::vector<Row> rows{{"PORT", "DESCRIPTION", "MANUFACTURER", "SERIAL", "BY-ID"}};
  for (const auto& port : ports) {
    Row row = RowOf(port);
    for (auto& cell : row)
      cell = cell.empty() ? "-" : cell;
    rows.push_back(std::move(row));
  }
  std::array<std::size_t, kColumns> width{};
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < kColumns; ++c)
      width[c] = std::max(width[c], Width(row[c]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      line += row[c];
      if (c + 1 < kColumns)
        line += std::string(width[c] - Width(row[c]) + 2, ' ');
    }
    out << line << '\n';
  }
}

void PrintJson(const std::vector<PortInfo>& ports, std::ostream& out) {
  const auto valueOf = [](const std::string& text) {
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
  };
  auto list = nlohmann::json::array();
  for (const auto& port : ports) {
    list.push_back({{"port", port.name},
                    {"description", valueOf(port.description)},
                    {"manufacturer", valueOf(port.manufacturer)},
                    {"serialNumber", valueOf(port.serialNumber)},
                    {"byId", valueOf(port.byId)}});
  }
  // Names and descriptions come from the system: anything not UTF-8 is replaced, not fatal.
  out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace

int ListPorts(const PortsOptions& options, Context& context) {
  const auto ports = context.ports.ListPorts();
  if (options.json)
    PrintJson(ports, context.out);
  else
    PrintTable(ports, context.out);
  return kExitOk;
}

}  // namespace tavik::cli
