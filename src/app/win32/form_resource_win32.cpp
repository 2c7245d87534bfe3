/*
 * Looks up RCDATA resources in the single form language and returns their bytes where the loader
 * mapped them; the uninstaller lookup also treats an empty resource as absent.
 */
#include "app/win32/form_resource_win32.hpp"

namespace ludrin::win32 {

namespace {

std::optional<std::span<const std::uint8_t>> FindRcData(HMODULE module, const wchar_t* name) {
    const HRSRC info = FindResourceExW(module, RT_RCDATA, name, kFormLanguage);
    if (info == nullptr) {
        return std::nullopt;
    }
    const DWORD size = SizeofResource(module, info);
    const HGLOBAL loaded = LoadResource(module, info);
    // A failed load or lock both yield nothing, so the caller never gets a span over a null
    // pointer.
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), size);
}

} // namespace

std::optional<std::span<const std::uint8_t>> FindFormResource(HMODULE module) {
    return FindRcData(module, L"TFORMMAIN");
}

std::optional<std::span<const std::uint8_t>> FindUninstallerResource(HMODULE module) {
    auto found = FindRcData(module, L"UNINSTALLER");
    // An empty uninstaller resource counts as missing, so the start reports it instead of writing
    // an empty program.
    if (found && found->empty()) {
        return std::nullopt;
    }
    return found;
}

} // namespace ludrin::win32
