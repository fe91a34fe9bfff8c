#pragma once
// An exception never escapes an event handler: render, timer and command boundaries run their
// work through Guarded, which reports the error in a plain message and lets the program go on.
#include <exception>
#include <functional>
#include <string>

// Shows the message of an exception that reached an event boundary.
void ReportException(const char* where, const std::exception* e);

// Runs `work`; an exception is reported and `cleanup` (flags, cursor, progress display) runs.
// Returns false when `work` failed.
bool Guarded(const char* where, const std::function<void()>& work, const std::function<void()>& cleanup = {});
