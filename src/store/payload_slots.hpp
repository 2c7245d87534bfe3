#pragma once
// The installer's payload: six files in fixed slots of the store, the order in which
// `ludrin-pack build` packs them and the installer finds them. Whether a slot is one of the
// player's programs or a file used once from a run's own folder is part of the layout.

#include <array>
#include <cstddef>

namespace ludrin::store {

inline constexpr std::size_t kPayloadSlotCount = 6;

// The file name each payload slot is extracted under, and where: the player's folder, or a
// folder of its own made for the run that uses it.
enum class SlotRoot { RunFolder, PlayerFolder };
struct PayloadSlot {
    const wchar_t* fileName;
    SlotRoot root;
};
inline constexpr std::array<PayloadSlot, kPayloadSlotCount> kPayloadSlots{{
    {L"brvdll.zip", SlotRoot::RunFolder},
    {L"LUD.exe", SlotRoot::PlayerFolder},
    {L"Ludrin.exe", SlotRoot::PlayerFolder},
    {L"LAVFilters-0.75.0-2.exe", SlotRoot::RunFolder},
    {L"ffdshow_rev4532_20140717_clsid.exe", SlotRoot::RunFolder},
    {L"AviSynth_260.exe", SlotRoot::RunFolder},
}};
inline constexpr std::size_t kSlotPayloadArchive = 0;
inline constexpr std::size_t kSlotStartProgram = 1;
inline constexpr std::size_t kSlotPlayer = 2;
inline constexpr std::size_t kSlotLavFilters = 3;
inline constexpr std::size_t kSlotFfdshow = 4;
inline constexpr std::size_t kSlotAviSynth = 5;

} // namespace ludrin::store
