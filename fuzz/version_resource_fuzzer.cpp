// Any bytes as an executable whose version is asked for, and as a version block itself: the
// file version and the string table are read, or the input is refused with a clear error.

#include "ludrin-pack/pe_resources.hpp"
#include "ludrin-pack/version_resource.hpp"

#include <stdexcept>

namespace {

void ReadBoth(std::span<const std::uint8_t> resource) {
    try {
        (void)ludrin::pack::FixedFileVersion(resource);
    } catch (const std::runtime_error&) {
    }
    try {
        (void)ludrin::pack::VersionStrings(resource);
    } catch (const std::runtime_error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    ReadBoth(input);
    try {
        if (const auto resource = ludrin::pack::FindVersionResource(input)) {
            ReadBoth(*resource);
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
