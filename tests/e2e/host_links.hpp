#pragma once
// Links as the host makes them inside the Wine prefix: Wine makes no symbolic links itself,
// and deleting one through Wine may delete what it points to.

#include <filesystem>

namespace ludrin::e2e {

// Makes a Unix symbolic link at `link` to `target` with the host's ln; answers whether the
// link is there.
bool MakeHostLink(const std::filesystem::path& target, const std::filesystem::path& link);

// Removes the name itself with the host's rm, never what a link there points to; answers
// whether the name is gone.
bool RemoveHostName(const std::filesystem::path& name);

} // namespace ludrin::e2e
