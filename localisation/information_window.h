#pragma once
// What the about, notice, credits and donation windows share: a fixed window with a title and a
// close box that stays on top, a background colour of its own, its place over the main window,
// and read-only text areas that never take the keyboard.
#include <QColor>
#include <QPlainTextEdit>
#include <QRect>
#include <QWidget>
#include <string>

inline constexpr Qt::WindowFlags kInformationWindow = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                      Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

// Fixed client size and background colour.
void SetWindowLook(QWidget* window, int width, int height, QColor background);
// Centred over the main window when that is shown.
void CentreOnMainWindow(QWidget* window);
// A borderless, read-only text area: read, not edited, so it takes no focus and shows no caret.
QPlainTextEdit* ReadOnlyText(QWidget* parent, const char* name, QRect place, int pixelSize, QColor base, QColor text);
// Opens a web page or a new e-mail with the desktop's programs. When nothing takes it, a message
// says so and shows `shown` (the address as the user would type it) to copy; false then.
bool OpenLink(const std::string& link, const std::string& shown);
