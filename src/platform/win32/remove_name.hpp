#pragma once
// Removes what a path names itself, never what it leads to. Windows removes a link as
// itself, but Wine 8 opens a Unix symbolic link through to its target: deleting a link to
// a file deletes the file, removing a link to an empty folder removes that folder, and a
// dangling link is shown by no call at all. So a name counts as itself only when the handle
// it opens sits at that very name in its folder.

#include <string>

namespace ludrin::win32 {

enum class NameKind { File, Folder };

// Answers whether what the path named is gone. A file, an empty folder or a link opened as
// itself (Windows' links) goes through its own handle; a read-only file, a file held
// against deletion or a folder with something in it stays. A file name that opens
// something elsewhere (a Unix link to a file under Wine) is replaced by an empty file of
// ours, which then goes: the link goes and its target stays. A name that opens nothing
// may be a dangling link that Wine hides: it is cleared the same way, but answers false,
// as nothing was seen there. A folder name that opens something elsewhere (a Unix link to
// a folder under Wine) stays, as no call of Wine removes it without touching its target.
bool RemoveNameItself(const std::wstring& path, NameKind kind);

} // namespace ludrin::win32
