#pragma once
#include <functional>

// Runs the program; returns its exit code.
int ProgramMain(int argc, char** argv);

// The program ends when its main window closes, whatever other windows (messages shown during
// start-up included) open and close before it shows.
void EndOnlyWithTheMainWindow();

// Creates a window through `create`; a failure shows "Error creating " with the variable name,
// the exception's class and its message. False when it failed.
bool CreateGuarded(const char* variable, const std::function<void()>& create);

// Called before each window of start-up is created, with its variable name (tests use it to
// make a creation fail).
using WindowCreationHook = std::function<void(const char* variable)>;
// Creates the 19 windows in their fixed order (a set made earlier goes first); false when one
// failed.
bool CreateWindows(const WindowCreationHook& hook);
// Frees the windows (tests make a fresh set for each case).
void DestroyWindows();
