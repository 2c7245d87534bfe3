// The run folders in the temporary folder: what a killed run left goes at start-up, and a
// folder that a running process may still use never does.

#include "app/run_folder.hpp"
#include "support/temp_dir.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ludrin::app {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::TempDir;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;

// The id of a process that has ended and been reaped.
pid_t EndedProcessId() {
    // The child leaves at once through _exit, so none of the test process's exit handlers or
    // buffered output run a second time.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Run folder names are "ludrin-run-", a process id, "-" and 16 lowercase hex digits. Only such a
// name whose process has ended is removed.
TEST(RunFolder, AbandonedFoldersGoAndLiveOnesStay) {
    TempDir temp;
    TempDir outside;
    WriteFile(outside / "keep.txt", "not the installer's");
    const std::string dead = std::to_string(EndedProcessId());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    // Sixteen lowercase digits: the cases below vary the count, the case and the process id around
    // this one accepted form.
    const std::string hex = "0123456789abcdef";

    enum class Kind { Folder, File, Link };
    const struct {
        std::string name;
        Kind kind;
        // Whether RemoveAbandoned must delete the entry. Every other entry must survive.
        bool goes;
    } cases[] = {
        {"ludrin-run-" + dead + "-" + hex, Kind::Folder, true},
        {"ludrin-run-" + dead + "-fedcba9876543210", Kind::Link, true}, // never its target
        {"ludrin-run-" + self + "-" + hex, Kind::Folder, false},
        {"ludrin-run-" + parent + "-" + hex, Kind::Folder, false},
        {"ludrin-run-" + dead + "-" + hex.substr(1), Kind::Folder, false},
        {"ludrin-run-" + dead + "-0123456789ABCDEF", Kind::Folder, false},
        {"ludrin-run--" + hex, Kind::Folder, false},
        {"ludrin-run-99999999999-" + hex, Kind::Folder, false}, // beyond any process id
        {"ludrin-run-" + dead + "-ffffffffffffffff", Kind::File, false},
        {"ludrin-" + hex, Kind::Folder, false},
        {"brvdll.zip", Kind::File, false},
    };
    for (const auto& c : cases) {
        const auto path = temp / c.name;
        switch (c.kind) {
        case Kind::Folder:
            // Each folder holds a file, so removing it takes a recursive delete.
            WriteFile(path / "brvdll.zip", "archive");
            break;
        case Kind::File:
            WriteFile(path, "file");
            break;
        case Kind::Link:
            // The link points at the outside folder. A cleanup that followed it would delete
            // keep.txt, which is checked last.
            stdfs::create_directory_symlink(outside.Path(), path);
            break;
        }
    }
    RunFolder::RemoveAbandoned(Wide(temp.Path()));
    for (const auto& c : cases) {
        // symlink_status looks at the link itself. Plain exists() would follow a removed link's
        // name to nothing, but a kept link's target would make it report the target.
        EXPECT_EQ(stdfs::exists(stdfs::symlink_status(temp / c.name)), !c.goes) << c.name;
    }
    EXPECT_EQ(testing::ReadFile(outside / "keep.txt"), "not the installer's");
}

// Links of every kind inside a killed run's folder: the folder goes whole, and nothing the
// links lead to is deleted or written.
TEST(RunFolder, AnAbandonedFolderWithLinksGoesWholeAndNothingOutsideChanges) {
    TempDir temp;
    TempDir outside;
    WriteFile(outside / "keep.txt", "not the installer's");
    WriteFile(outside / "folder" / "inner.txt", "not the installer's either");
    stdfs::create_directory(outside / "empty");
    const std::string dead = std::to_string(EndedProcessId());
    const struct {
        const char* name;
        stdfs::path target;
        bool folder;
    } cases[] = {
        {"to a file", outside / "keep.txt", false},
        {"to a folder", outside / "folder", true},
        {"to an empty folder", outside / "empty", true},
        {"dangling", outside / "nowhere", false},
        {"relative, to a file", "../../" + outside.Path().filename().string() + "/keep.txt", false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own abandoned folder: index 0 to 4 picks the last hex digit, so the
        // names stay valid and distinct.
        const auto folder = temp / ("ludrin-run-" + dead + "-" + "0123456789abcde" +
                                    std::string(1, "0123456789abcdef"[index++]));
        WriteFile(folder / "brvdll.zip", "archive");
        // The link sits beside the archive under its partial-write name, and it is either a
        // directory link or a file link as the target needs.
        c.folder ? stdfs::create_directory_symlink(c.target, folder / "brvdll.zip.ludrin-part")
                 : stdfs::create_symlink(c.target, folder / "brvdll.zip.ludrin-part");
        // The cleanup runs once per case, and every outside file is checked again after each run.
        RunFolder::RemoveAbandoned(Wide(temp.Path()));
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(folder)));
        EXPECT_EQ(testing::ReadFile(outside / "keep.txt"), "not the installer's");
        EXPECT_EQ(testing::ReadFile(outside / "folder" / "inner.txt"),
                  "not the installer's either");
        EXPECT_TRUE(stdfs::is_directory(outside / "empty"));
        // The dangling target must not be created by anything writing through the link.
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(outside / "nowhere")));
    }
}

TEST(RunFolder, AFolderOfThisRunIsNamedForItAndOutlivesTheCleanUp) {
    TempDir temp;
    const auto folder = RunFolder::Create(Wide(temp.Path()));
    // Create's result tests false on failure, which ends the test before Path() is used.
    ASSERT_TRUE(folder);
    const auto name = stdfs::path(folder->Path()).filename().string();
    EXPECT_TRUE(name.starts_with("ludrin-run-" + std::to_string(::getpid()) + "-")) << name;
    // The folder carries this process's id, and this process is alive, so the cleanup must keep
    // it.
    RunFolder::RemoveAbandoned(Wide(temp.Path()));
    EXPECT_TRUE(stdfs::is_directory(folder->Path()));
}

} // namespace
} // namespace ludrin::app
