#include "platform/fs/attributes_posix.hpp"
#include "platform/fs/open_folder_posix.hpp"
#include "platform/fs/part_file.hpp"
#include "platform/fs/path_separator.hpp"

#include "platform/text/utf.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace ludrin::fs {

PartFile::NewPart PartFile::CreateNew(const std::wstring& part, const OpenFolder* folder) {
    const NativeName named = NameFrom(folder, part);
    // Made new or not at all: never an existing file, never through a link.
    OutputFile output(::openat(named.at, named.name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!output.IsOpen()) {
        return {std::nullopt, 0, errno == EEXIST};
    }
    const int fd = static_cast<int>(output.handle_);
    // The lock marks the writer; the name must still lead to the file locked, or a run
    // clearing a part it took for stale has removed it in between.
    struct stat held {};
    struct stat now {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::fstatat(named.at, named.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        held.st_ino != now.st_ino || held.st_dev != now.st_dev) {
        return {};
    }
    // As GetAttributes tells them: a umask may have left no write bit.
    return {std::move(output), AttributesOfMode(held.st_mode), false};
}

PartFile::Occupant PartFile::RemoveStale(const std::wstring& part, const OpenFolder* folder) {
    const NativeName named = NameFrom(folder, part);
    const int fd = ::openat(named.at, named.name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? Occupant::gone : Occupant::foreign; // ELOOP: a link
    }
    struct stat held {};
    struct stat now {};
    Occupant occupant = Occupant::foreign;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_nlink == 1) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            occupant = Occupant::held;
        } else if (::fstatat(named.at, named.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                   now.st_ino == held.st_ino && now.st_dev == held.st_dev &&
                   ::unlinkat(named.at, named.name.c_str(), 0) == 0) {
            occupant = Occupant::gone;
        }
    }
    ::close(fd);
    return occupant;
}

void PartFile::RemovePart(const std::wstring& part, const OpenFolder* folder) noexcept {
    const NativeName named = NameFrom(folder, part);
    ::unlinkat(named.at, named.name.c_str(), 0);
}

bool Replaceable(const std::wstring& path) {
    // No one holds a name against a rename here; only a folder is in the way.
    struct stat info {};
    return ::stat(text::WideToUtf8(path).c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

bool PartFile::MoveHeld(bool replacing) {
    return MoveIntoPlace(part_, path_, replacing, folder_);
}

bool MoveIntoPlace(const std::wstring& part, const std::wstring& path, bool replacing,
                   const OpenFolder* folder) {
    if (part.empty() || path.empty()) {
        return false;
    }
    const NativeName from = NameFrom(folder, part);
    const NativeName to = NameFrom(folder, path);
    // Most files are new: a move that replaces nothing needs no look at the target first.
    if (!replacing) {
        if (::renameat2(from.at, from.name.c_str(), to.at, to.name.c_str(), RENAME_NOREPLACE) ==
            0) {
            return true;
        }
        if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
            return false;
        }
    }
    // A read-only file stays, as GetAttributes would tell it, asked from the same folder.
    struct stat there {};
    if (::fstatat(to.at, to.name.c_str(), &there, 0) == 0 &&
        (AttributesOfMode(there.st_mode) & 0x1) != 0) {
        return false;
    }
    return ::renameat(from.at, from.name.c_str(), to.at, to.name.c_str()) == 0;
}

} // namespace ludrin::fs
