#include "zip/windows_names.hpp"

#include "zip/zip_dir_manager.hpp"
#include "zip/zip_target_path.hpp"

#include <optional>
#include <unordered_map>

namespace ludrin::zip {
namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool PartIsPlaceable(std::wstring_view part) {
    if (part.empty() || part == L".") {
        return true;
    }
    for (const wchar_t c : part) {
        if ((c >= 1 && c <= 31) ||
            std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos) {
            return false;
        }
    }
    return part.back() != L'.' && part.back() != L' ';
}

wchar_t UpperAsWindows(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F)) {
        return static_cast<wchar_t>(c - 0x20);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return static_cast<wchar_t>(c - 0x50);
    }
    // Latin Extended-A pairs upper, lower; ı (0x131) and ſ (0x17F) stay.
    if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x17F) {
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        const bool lower = oddPairs ? (c % 2 == 0) : (c % 2 == 1);
        return lower ? static_cast<wchar_t>(c - 1) : c;
    }
    return c;
}

// The components of a name that Windows walks: "." and empty ones name nothing.
std::vector<std::wstring_view> Components(std::wstring_view name) {
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        const std::wstring_view part = name.substr(start, end - start);
        if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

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
    const std::vector<std::wstring_view> parts = Components(dir[index].Name);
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

bool IsPlaceableOnWindows(std::wstring_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        if (!PartIsPlaceable(name.substr(start, end - start))) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::wstring FoldedAsWindows(std::wstring_view name) {
    std::wstring folded(name);
    for (wchar_t& c : folded) {
        c = c == L'/' ? L'\\' : UpperAsWindows(c);
    }
    return folded;
}

std::wstring WindowsPathKey(std::wstring_view name) {
    std::wstring key;
    for (const std::wstring_view part : Components(name)) {
        if (!key.empty()) {
            key += L'\\';
        }
        key += FoldedAsWindows(part);
    }
    return key;
}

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
