// The layer table of docs/architecture.md ("The layers of `hostcomm/`")
// against the layers hostcomm/CMakeLists.txt defines: the same layers, and
// for each the layers it uses, no more and no fewer. The build writes its
// graph (hostcomm_layers.txt); the table's third column names each used
// layer in backticks ("the platform" for the platform layer), with
// explanations in between that the check ignores.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace {

using hlx::test::readFile;

using LayerGraph = std::map<std::string, std::set<std::string>>;

// "api:records,ddm/session,..." per line.
LayerGraph buildGraph(const std::string& text) {
    LayerGraph graph;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        auto& uses = graph[line.substr(0, colon)];
        std::istringstream names(line.substr(colon + 1));
        for (std::string name; std::getline(names, name, ',');) uses.insert(name);
    }
    return graph;
}

std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '|' && row[i - 1] != '\\') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

// The table after the paragraph that names it: `folder/` | holds | uses.
LayerGraph documentedGraph(const std::string& text) {
    LayerGraph graph;
    const auto heading = text.find("**The layers of `hostcomm/`.**");
    if (heading == std::string::npos) return graph;
    std::istringstream in(text.substr(heading));
    bool inTable = false;
    const std::regex quoted("`([^`]+)`");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| `", 0) != 0) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        const auto cells = cellsOf(line);
        if (cells.size() < 3) continue;
        std::smatch folder;
        if (!std::regex_search(cells[0], folder, quoted)) continue;
        std::string layer = folder[1];
        if (!layer.empty() && layer.back() == '/') layer.pop_back();
        auto& uses = graph[layer];
        const std::string& used = cells[2];
        for (std::sregex_iterator it(used.begin(), used.end(), quoted), end; it != end; ++it) uses.insert((*it)[1]);
        if (used.find("the platform") != std::string::npos) uses.insert("the platform");
    }
    return graph;
}

TEST(SourceTree, TheLayerTableNamesWhatEachLayerUses) {
    const LayerGraph built = buildGraph(readFile(HLX_LAYER_GRAPH_FILE));
    ASSERT_GE(built.size(), 10u) << "the build's layer graph " << HLX_LAYER_GRAPH_FILE;
    const LayerGraph documented = documentedGraph(readFile(HLX_SOURCE_DIR "/docs/architecture.md"));
    ASSERT_FALSE(documented.empty()) << "no layer table in docs/architecture.md";
    for (const auto& [layer, uses] : built) {
        const auto row = documented.find(layer);
        if (row == documented.end()) {
            ADD_FAILURE() << "layer " << layer << "/ has no row in the table";
            continue;
        }
        for (const std::string& use : uses)
            EXPECT_EQ(row->second.count(use), 1u) << layer << "/ uses " << use << ", the table does not say so";
        for (const std::string& use : row->second)
            EXPECT_EQ(uses.count(use), 1u) << "the table says " << layer << "/ uses " << use << ", the build does not";
    }
    for (const auto& [layer, uses] : documented)
        EXPECT_EQ(built.count(layer), 1u) << "the table has a row for " << layer << "/, the build no such layer";
}

}  // namespace
