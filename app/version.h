#pragma once
// The product's name and version as the main window's caption shows them.
inline constexpr const char* kProductName = "Atelvion";
inline constexpr const char* kProductVersion = "1.0";
inline constexpr const char* kProductCaption = "Atelvion 1.0";
