#pragma once
// Esc in a window that has a Cancel button presses that button, as users expect of such a
// window: whatever Cancel does and refuses (a disabled Cancel does nothing), Esc does too.
class QAbstractButton;

// Esc anywhere in `cancel`'s window, while that window has the keyboard, clicks `cancel`. A
// pop-up of the window (an open list) keeps its own Esc, which closes only the pop-up.
void EscPresses(QAbstractButton* cancel);
