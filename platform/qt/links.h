#pragma once
// Web pages and e-mail addresses handed to the desktop (the web browser or the mail program).
#include <QString>
#include <functional>

// Opens `address` ("https://...", "mailto:...") with the desktop's program for it. False when no
// program took it: none is installed, or the desktop's opener gave up on it.
bool OpenWithDesktop(const QString& address);

// Tests put an opener of their own (null restores the desktop's).
void SetDesktopOpener(std::function<bool(const QString&)> opener);
