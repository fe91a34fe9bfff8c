#pragma once
// Prepares the engine's shared tables once, before any render: called by the main window's
// construction and by the command-line tools, with the host already installed.
void InitEngineState();
