// SPDX-License-Identifier: GPL-3.0-or-later
// The folders are layers: the includes between top-level folders form no cycle, and they are the
// graph docs/ARCHITECTURE.md draws, no more and no less.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Graph = std::map<std::string, std::set<std::string>>;

const fs::path kSource = TAVIK_SOURCE_DIR;
// Folders that hold no layer of the program: their code may include any folder.
const std::set<std::string> kNotLayers = {"build",    "tests",     "bench", "fuzz",   "docs",
                                          "examples", "packaging", "cmake", "scripts"};

// Every include of another top-level folder's header, by the folder that includes.
Graph IncludeGraph() {
  Graph graph;
  const std::regex include(R"(^\s*#\s*include\s+"([A-Za-z_]+)/)");
  for (const auto& top : fs::directory_iterator(kSource)) {
    const std::string folder = top.path().filename().string();
    if (!top.is_directory() || folder.starts_with('.') || kNotLayers.contains(folder))
      continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
        continue;
      std::ifstream in(entry.path());
      std::string line;
      std::smatch match;
      graph[folder];
      while (std::getline(in, line)) {
        if (std::regex_search(line, match, include) && match[1] != folder &&
            fs::is_directory(kSource / match[1].str()))
          graph[folder].insert(match[1]);
      }
    }
  }
  return graph;
}

// The graph as the architecture document draws it: the lines "a -> b, c" of its include graph.
Graph DocumentedGraph() {
  std::ifstream in(kSource / "docs" / "ARCHITECTURE.md");
  const std::regex edge(R"(^\s*([a-z_]+) ->([a-z_, ]*)$)");
  Graph graph;
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (!std::regex_match(line, match, edge))
      continue;
    auto& targets = graph[match[1]];
    std::istringstream list(match[2]);
    std::string target;
    while (std::getline(list, target, ',')) {
      target.erase(0, target.find_first_not_of(' '));
      target.erase(target.find_last_not_of(' ') + 1);
      if (!target.empty())
        targets.insert(target);
    }
  }
  return graph;
}

std::string Drawn(const Graph& graph) {
  std::string text;
  for (const auto& [from, to] : graph) {
    text += "  " + from + " ->";
    const char* separator = " ";
    for (const auto& target : to) {
      text += separator + target;
      separator = ", ";
    }
    text += "\n";
  }
  return text;
}

// A folder on a cycle, or an empty string when there is none.
std::string OnACycle(const Graph& graph) {
  std::map<std::string, int> state;  // 1 on the current path, 2 done
  std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    if (const auto it = graph.find(folder); it != graph.end()) {
      for (const auto& next : it->second) {
        if (state[next] == 1 || (state[next] == 0 && visit(next)))
          return true;
      }
    }
    state[folder] = 2;
    return false;
  };
  for (const auto& [folder, targets] : graph) {
    if (state[folder] == 0 && visit(folder))
      return folder;
  }
  return {};
}

TEST(Layers, TheFoldersIncludeEachOtherWithoutACycle) {
  const Graph graph = IncludeGraph();
  ASSERT_GT(graph.size(), 5u) << "no source folders found under " << kSource;
  EXPECT_EQ(OnACycle(graph), "") << Drawn(graph);
}

TEST(Layers, TheArchitectureDocumentDrawsTheGraphAsItIs) {
  const Graph actual = IncludeGraph();
  EXPECT_EQ(DocumentedGraph(), actual) << "docs/ARCHITECTURE.md should draw:\n" << Drawn(actual);
}

TEST(Layers, ACycleIsFound) {
  EXPECT_EQ(OnACycle({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}), "a");
  EXPECT_EQ(OnACycle({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}), "");
}

}  // namespace
