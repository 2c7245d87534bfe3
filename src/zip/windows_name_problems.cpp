#include "zip/windows_name_problems.hpp"

#include "zip/windows_names.hpp"
#include "zip/zip_dir_manager.hpp"
#include "zip/zip_target_path.hpp"

#include <optional>
#include <unordered_map>

namespace ludrin::zip {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The files and folders that the entries make on Windows, one node per name as Windows
// compares names, each with the first entry that made it a file and the first that needed
// it as a folder. One lookup per component keeps it linear in the names' length.
class PlacedNames {
public:
    struct Node {
        std::size_t file = kNone;
        std::size_t folder = kNone;
    };
    explicit PlacedNames(std::size_t entries) { children_.reserve(entries); }

    // The node of `part` in the folder `parent` (node 0 is the base folder).
    std::size_t Child(std::size_t parent, std::wstring_view part) {
        std::wstring key = std::to_wstring(parent);
        key += L'\\';
        key += FoldedAsWindows(part);
        const auto [found, added] = children_.try_emplace(std::move(key), nodes_.size());
        if (added) {
            nodes_.emplace_back();
        }
        return found->second;
    }
    Node& operator[](std::size_t node) { return nodes_[node]; }

private:
    std::unordered_map<std::wstring, std::size_t> children_; // "parent\FOLDED" -> node
    std::vector<Node> nodes_{Node{}};
};

std::wstring EntryText(const TZipDirArray& dir, std::size_t index) {
    return std::to_wstring(index) + L" (" + dir[index].Name + L")";
}

// Places entry `index`; answers why Windows would not give it a file or folder of its own.
std::optional<std::wstring> Place(PlacedNames& placed, const TZipDirArray& dir, std::size_t index) {
    const std::vector<std::wstring_view> parts = WindowsPathComponents(dir[index].Name);
    const bool folderEntry = IsFolderEntry(dir[index]);
    std::size_t node = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        node = placed.Child(node, parts[k]);
        PlacedNames::Node& placedNode = placed[node];
        if (folderEntry || k + 1 < parts.size()) {
            if (placedNode.file != kNone) {
                return L"needs a folder where entry " + EntryText(dir, placedNode.file) +
                       L" is a file";
            }
            if (placedNode.folder == kNone) {
                placedNode.folder = index;
            }
        } else if (placedNode.file != kNone) {
            return L"the same file on Windows as entry " + EntryText(dir, placedNode.file);
        } else if (placedNode.folder != kNone) {
            return L"a folder on Windows, made for entry " + EntryText(dir, placedNode.folder);
        } else {
            placedNode.file = index;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::wstring> WindowsNameProblems(const TZipDirArray& dir) {
    std::vector<std::wstring> problems;
    PlacedNames placed(dir.Count());
    for (std::size_t i = 0; i < dir.Count(); ++i) {
        const TDirItem& entry = dir[i];
        if (IsUnplaceable(WithBackslashes(entry.Name))) {
            problems.push_back(entry.Name + L": Windows cannot create this name");
        } else if (std::optional<std::wstring> problem = Place(placed, dir, i)) {
            problems.push_back(entry.Name + L": " + *problem);
        }
    }
    return problems;
}

} // namespace ludrin::zip
