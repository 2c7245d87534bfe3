#pragma once
// What a check reports of an archive's names before it ships: the entries that would not
// get a file or folder of their own on Windows, whatever the host that checks.

#include <string>
#include <vector>

namespace ludrin::zip {

class TZipDirArray;

// The entries that Windows would refuse (IsUnplaceable), write over another entry's file, or
// meet as a file where another entry needs a folder (or the other way round, in either
// order): one line each, "name: reason", in directory order.
std::vector<std::wstring> WindowsNameProblems(const TZipDirArray& dir);

} // namespace ludrin::zip
