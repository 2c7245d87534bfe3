// Part files under Wine, where a Unix link looks like the file it leads to and deleting it
// deletes that file: whatever the host planted at a part name, the target gets its new
// content with a new file's attributes, and nothing outside is written, made or deleted.

#include "platform/fs/fs.hpp"
#include "platform/fs/part_file.hpp"
#include "support/temp_dir.hpp"
#include "support/test_arguments.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ludrin::fs {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::ReadFile;
using ludrin::testing::TempDir;
using ludrin::testing::WriteFile;

bool WriteWhole(const std::wstring& path, const std::string& text) {
    auto part = PartFile::Create(path);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return part && part->Output().Write(std::span(bytes, text.size())) == text.size() &&
           part->Commit();
}

TEST(PartFileWin, WhatTheHostPlantedAtAPartNameIsNeverWrittenThrough) {
    const std::wstring root = testing::Argument(L"part-names");
    if (root.empty()) {
        GTEST_SKIP() << "no --part-names prepared";
    }
    const stdfs::path in = stdfs::path(root) / L"in";
    const stdfs::path outside = stdfs::path(root) / L"outside";
    // A hidden part left by a killed run, as Wine keeps the bit.
    WriteFile(in / L"hidden.exe.ludrin-part", "stale");
    ASSERT_TRUE(SetFileAttributesW((in / L"hidden.exe.ludrin-part").c_str(),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    const struct {
        const wchar_t* target;
        bool shows; // a link stays (Wine shows no dangling one); a part left by a run goes
    } cases[] = {
        {L"sym.exe", true}, {L"dangling.exe", false}, {L"hard.exe", true},
        {L"ro.exe", false}, {L"hidden.exe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(stdfs::path(c.target).string());
        const stdfs::path target = in / c.target;
        ASSERT_TRUE(WriteWhole(target.wstring(), "new"));
        EXPECT_EQ(ReadFile(target), "new");
        const DWORD attributes = GetFileAttributesW(target.c_str());
        EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
        const stdfs::path part = in / (std::wstring(c.target) + L".ludrin-part");
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW(part.c_str(), &found);
        EXPECT_EQ(search != INVALID_HANDLE_VALUE, c.shows);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
        }
    }
    EXPECT_EQ(ReadFile(outside / L"sym.txt"), "outside\n");
    EXPECT_EQ(ReadFile(outside / L"hard.txt"), "outside\n");
    EXPECT_FALSE(stdfs::exists(outside / L"absent.txt"));
}

// A target whose path fits the platform's limit never fails because its part's is longer.
TEST(PartFileWin, ATargetNearTheLongestPathGetsItsPart) {
    TempDir dir;
    const std::wstring folder = dir.Path().wstring() + L"\\";
    for (const std::size_t length : {std::size_t{240}, std::size_t{250}, std::size_t{259}}) {
        SCOPED_TRACE(length);
        const std::wstring target = folder + std::wstring(length - folder.size(), L'x');
        ASSERT_EQ(target.size(), length);
        ASSERT_TRUE(WriteWhole(target, "new"));
        EXPECT_EQ(ReadFile(target), "new");
        EXPECT_TRUE(RemoveFile(target));
    }
}

} // namespace
} // namespace ludrin::fs
