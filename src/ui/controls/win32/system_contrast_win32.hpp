#pragma once
// Whether the user runs a high-contrast theme, and its colours. Every paint asks, so the
// setting is read once and kept until the window hears that it changed.

#include "ui/controls/high_contrast.hpp"

#include <windows.h>

#include <optional>

namespace ludrin::ui::win32 {

bool HighContrastOn();
// The settings or the system colours changed (WM_SETTINGCHANGE, WM_SYSCOLORCHANGE): read the
// setting again, so a theme switched while the window is open shows at the next redraw.
void RereadHighContrast();
SystemColours CurrentSystemColours();

// The flat panel colours under a high-contrast theme; none otherwise.
std::optional<FlatColours> HighContrastPanelNow();

} // namespace ludrin::ui::win32
