// GoogleTest's start, keeping the --name=value arguments that CTest passes on.

#include "support/test_arguments.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ludrin::testing::RememberArguments(argc, argv);
    return RUN_ALL_TESTS();
}
#else
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The folder that stands in for the user's registry: one per test process, so that no test
// writes an entry into the real home and tests running side by side never meet.
class PrivateUserRegistry {
public:
    PrivateUserRegistry() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ludrin-registry-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            setenv("LUDRIN_USER_REGISTRY", pattern.c_str(), 1);
        }
    }
    ~PrivateUserRegistry() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateUserRegistry(const PrivateUserRegistry&) = delete;
    PrivateUserRegistry& operator=(const PrivateUserRegistry&) = delete;

private:
    std::filesystem::path folder_;
};

} // namespace

int main(int argc, char** argv) {
    const PrivateUserRegistry registry;
    ::testing::InitGoogleTest(&argc, argv);
    ludrin::testing::RememberArguments(argc, argv);
    return RUN_ALL_TESTS();
}
#endif
