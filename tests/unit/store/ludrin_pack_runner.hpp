#pragma once
// The real ludrin-pack, run as a child process on real files in a temporary folder: what its
// tests share.

#include "support/temp_dir.hpp"
#include "unit/store/store_test_util.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef LUDRIN_PACK_EXE
#error "LUDRIN_PACK_EXE must name the built tool"
#endif

namespace ludrin::store::test {

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

inline std::string AsString(const Bytes& b) {
    return {b.begin(), b.end()};
}

class LudrinPack : public ::testing::Test {
protected:
    struct Result {
        int code;
        std::string output;
    };

    Result Run(const std::vector<std::string>& args) {
        // A tool that hangs on its input ends as a failure rather than stopping the run.
        std::string command = "timeout 60 " + Quote(LUDRIN_PACK_EXE);
        for (const auto& arg : args) {
            command += " " + Quote(arg);
        }
        const auto log = temp / "output.log";
        command += " >" + Quote(log.string()) + " 2>&1";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ludrin::testing::ReadFile(log)};
    }

    std::string P(const std::string& name) { return (temp / name).string(); }

    ludrin::testing::TempDir temp;
};

inline std::string Sha256sum(const std::string& path) {
    FILE* pipe = popen(("sha256sum " + Quote(path)).c_str(), "r");
    char line[128] = {};
    const bool read = pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr;
    if (pipe != nullptr) {
        pclose(pipe);
    }
    return read ? std::string(line, 64) : std::string();
}

} // namespace ludrin::store::test
