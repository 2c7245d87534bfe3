/*
 * Tests DeleteDirectory against real folders under a temporary directory. They cover whole trees,
 * keeping one entry directly inside the folder, a read-only file left in place with the folders
 * leading to it, and symlinks that are unlinked but never followed, however the path is spelled.
 * They also cover trees deep enough to need NestedFolders and paths that are missing, empty or
 * name a plain file. Each test builds its tree in the fixture's TempDir, calls DeleteDirectory
 * with a wide path, then checks what is left with std::filesystem.
 */
#include "platform/process/delete_directory.hpp"
#include "platform/text/utf.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace ludrin::process {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::TempDir;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;
using ludrin::text::Utf8ToWide;

class DeleteDirectoryTest : public ::testing::Test {
protected:
    // A tree with files at several depths, hidden entries and an empty sub-folder.
    void MakeTree() {
        // The four files and the empty folder give DeleteDirectory entries at depths zero to two,
        // a dot-named entry and a folder with nothing in it.
        WriteFile(tree_ / "a.txt", "a");
        WriteFile(tree_ / ".hidden", "h");
        WriteFile(tree_ / "sub" / "b.txt", "b");
        WriteFile(tree_ / "sub" / "deeper" / "c.txt", "c");
        stdfs::create_directories(tree_ / "empty");
    }

    // Declared before tree_ because members are built in declaration order, and tree_'s
    // initializer needs dir_ to exist.
    TempDir dir_;
    stdfs::path tree_ = dir_ / "tree";
};

TEST_F(DeleteDirectoryTest, RemovesAWholeTreeAndAnEmptyFolder) {
    MakeTree();
    // The whole tree goes, including the hidden file and the empty sub-folder.
    DeleteDirectory(Wide(tree_));
    EXPECT_FALSE(stdfs::exists(tree_));

    // The same path is reused as an empty folder, so the second call covers a folder with no
    // entries at all.
    stdfs::create_directory(tree_);
    DeleteDirectory(Wide(tree_));
    EXPECT_FALSE(stdfs::exists(tree_));
    // Only the named folder is removed, never the folder that holds it.
    EXPECT_TRUE(stdfs::exists(dir_.Path()));
}

// The uninstaller removes its own folder but itself: only the entry directly inside stays.
TEST_F(DeleteDirectoryTest, TheKeptEntryStaysWithTheFolderAndNothingElse) {
    MakeTree();
    // A file with the kept name one level down must still be removed: the kept name is matched
    // only among the folder's direct entries.
    WriteFile(tree_ / "sub" / "a.txt", "same name, one level down");
    DeleteDirectory(Wide(tree_), L"a.txt");
    EXPECT_TRUE(stdfs::exists(tree_ / "a.txt"));
    // sub goes even though it holds a file called a.txt.
    EXPECT_FALSE(stdfs::exists(tree_ / "sub"));
    EXPECT_FALSE(stdfs::exists(tree_ / ".hidden"));
    EXPECT_FALSE(stdfs::exists(tree_ / "empty"));

    // After the first call tree_ holds only a.txt. A kept name that matches nothing leaves nothing
    // to keep, so a.txt and the folder both go.
    DeleteDirectory(Wide(tree_), L"missing.txt");
    EXPECT_FALSE(stdfs::exists(tree_));
}

TEST_F(DeleteDirectoryTest, ReadOnlyFileKeepsItselfAndTheFoldersOnItsPath) {
    MakeTree();
    // Only the file loses write permission, while its folder stays writable. The file staying is
    // therefore DeleteDirectory's own choice, not a refused unlink.
    stdfs::permissions(tree_ / "sub" / "deeper" / "c.txt", stdfs::perms::owner_read);
    DeleteDirectory(Wide(tree_));
    // Because c.txt stays, deeper, sub and tree_ are not empty and stay too, while every sibling
    // entry goes.
    EXPECT_TRUE(stdfs::exists(tree_ / "sub" / "deeper" / "c.txt"));
    EXPECT_FALSE(stdfs::exists(tree_ / "a.txt"));
    EXPECT_FALSE(stdfs::exists(tree_ / ".hidden"));
    EXPECT_FALSE(stdfs::exists(tree_ / "sub" / "b.txt"));
    EXPECT_FALSE(stdfs::exists(tree_ / "empty"));
}

TEST_F(DeleteDirectoryTest, LinksInsideAreRemovedNeverEntered) {
    MakeTree();
    const auto outside = dir_ / "outside";
    WriteFile(outside / "keep.txt", "keep");
    WriteFile(dir_ / "keep-file.txt", "keep");
    // A folder link inside the tree: it is removed as a link, and its target's contents must
    // survive.
    stdfs::create_directory_symlink(outside, tree_ / "sub" / "to-folder");
    stdfs::create_symlink(dir_ / "keep-file.txt", tree_ / "to-file");
    // A dangling link points at nothing, so only the link itself can be removed.
    stdfs::create_symlink(dir_ / "nowhere", tree_ / "dangling");

    DeleteDirectory(Wide(tree_));
    // symlink_status does not follow links, so a leftover link or dangling entry at tree_ would
    // still count as existing.
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(tree_)));
    EXPECT_EQ(ludrin::testing::ReadFile(outside / "keep.txt"), "keep");
    EXPECT_EQ(ludrin::testing::ReadFile(dir_ / "keep-file.txt"), "keep");
}

TEST_F(DeleteDirectoryTest, AFolderThatIsItselfALinkLosesOnlyTheLink) {
    const auto target = dir_ / "target";
    WriteFile(target / "keep.txt", "keep");
    // Here tree_ itself is the link, with target as the real folder behind it.
    stdfs::create_directory_symlink(target, tree_);
    DeleteDirectory(Wide(tree_));
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(tree_)));
    EXPECT_TRUE(stdfs::exists(target / "keep.txt"));
}

// However the link's path is spelled, only the link goes: lstat("link/") would follow it.
TEST_F(DeleteDirectoryTest, ALinkNamedWithATrailingPartLosesOnlyTheLink) {
    const auto target = dir_ / "target";
    WriteFile(target / "keep.txt", "keep");
    WriteFile(target / "sub" / "keep.txt", "keep");
    // Each spelling resolves through the link to target itself, for example "/sub/.." goes into
    // target/sub and back up. Only the link may be removed, never target's contents.
    for (const char* spelling : {"/", "//", "/.", "/./", "/sub/..", "/sub/../"}) {
        SCOPED_TRACE(spelling);
        // The link is made afresh on each pass, because the previous pass removed it.
        stdfs::create_directory_symlink(target, tree_);
        DeleteDirectory(Wide(tree_) + Utf8ToWide(spelling));
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(tree_)));
        EXPECT_EQ(ludrin::testing::ReadFile(target / "keep.txt"), "keep");
        EXPECT_EQ(ludrin::testing::ReadFile(target / "sub" / "keep.txt"), "keep");
        // Returns false without error when the link is already gone. If a link survived, it is
        // cleared so the next create_directory_symlink does not fail.
        stdfs::remove(tree_);
    }
}

TEST_F(DeleteDirectoryTest, AFolderNamedWithATrailingSeparatorIsRemoved) {
    MakeTree();
    // For a real folder a trailing separator changes nothing: the folder and all its contents go.
    DeleteDirectory(Wide(tree_) + L"/");
    EXPECT_FALSE(stdfs::exists(tree_));
}

// Folders nested `levels` deep below `root`, each named "d", made and removed one level at
// a time through open folders: the paths are far longer than any path call accepts.
class NestedFolders {
public:
    // Each level is made and opened relative to the previous open folder, so no call is ever given
    // more than the one name "d". A failed open ends the loop early, leaving fewer levels than
    // asked.
    NestedFolders(const stdfs::path& root, int levels) : root_(root), levels_(levels) {
        stdfs::create_directory(root_);
        int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < levels_ && fd >= 0; ++i) {
            ::mkdirat(fd, "d", 0700);
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Walks down to the deepest reachable level while counting, then climbs back through ".." and
    // removes the child "d" at each level. For two levels: from root/d/d it opens root/d and
    // removes its "d", then opens root and removes its "d". root_ itself is left.
    ~NestedFolders() {
        int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
        int depth = 0;
        while (fd >= 0) {
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            if (next < 0) {
                break;
            }
            ::close(fd);
            fd = next;
            ++depth;
        }
        // Stops early if a ".." open fails, so whatever could not be reached is left in place.
        for (; depth > 0 && fd >= 0; --depth) {
            const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = up;
            ::unlinkat(fd, "d", AT_REMOVEDIR);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    NestedFolders(const NestedFolders&) = delete;
    NestedFolders& operator=(const NestedFolders&) = delete;

    // How many levels are still there.
    int Depth() const {
        // Counts only the opens that succeed. The final failed openat ends the loop with fd
        // negative, so no descriptor is left open.
        int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
        int depth = 0;
        while (fd >= 0) {
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
            depth += fd >= 0 ? 1 : 0;
        }
        return depth;
    }

private:
    stdfs::path root_;
    int levels_;
};

TEST_F(DeleteDirectoryTest, ADeepButRealTreeGoesWhole) {
    // Three hundred levels is well under the depth that gets refused below, so the tree must go
    // entirely.
    NestedFolders nested(tree_, 300);
    // Asserted first, so a constructor that stopped early cannot make the deletion look complete.
    ASSERT_EQ(nested.Depth(), 300);
    DeleteDirectory(Wide(tree_));
    EXPECT_FALSE(stdfs::exists(tree_));
}

// Deeper than the open folders a plain recursive walk may hold (and, deeper still, its
// stack under sanitizers): refused, and nothing of it
// is removed, so what stays is plain to see.
TEST_F(DeleteDirectoryTest, AnAbsurdlyDeepTreeStaysWhole) {
    // The 1100 levels lie past the refusal depth described above.
    NestedFolders nested(tree_, 1100);
    ASSERT_EQ(nested.Depth(), 1100);
    // A file at the top level shows whether any removal began before the refusal.
    WriteFile(tree_ / "top.txt", "top");
    DeleteDirectory(Wide(tree_));
    EXPECT_TRUE(stdfs::exists(tree_ / "top.txt"));
    // Every level is still there, so the refusal happened before anything was unlinked.
    EXPECT_EQ(nested.Depth(), 1100);
    stdfs::remove(tree_ / "top.txt");
}

TEST_F(DeleteDirectoryTest, MissingPathsAndFilesAreLeftAlone) {
    // A missing path, an empty path and a path to a regular file are each silently ignored.
    DeleteDirectory(Wide(dir_ / "missing"));
    DeleteDirectory(L"");
    WriteFile(dir_ / "file", "x");
    DeleteDirectory(Wide(dir_ / "file"));
    EXPECT_TRUE(stdfs::exists(dir_ / "file"));
    // None of these calls touches the folder around them either.
    EXPECT_TRUE(stdfs::exists(dir_.Path()));
}

} // namespace
} // namespace ludrin::process
