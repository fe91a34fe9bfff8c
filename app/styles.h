#pragma once
// The program's three window styles. Each is a complete look for every window: a palette and a
// few refinements of Qt's Fusion drawing (flat menu bar, rounded buttons and frames, an accent
// colour for focus, selection and progress). Each style also names the pictures that match it:
// the parameters window's arrow, the inner shadow over its preview and the toolbar reflections.
#include <QCursor>
#include <QPalette>
#include <QString>
#include <QStringList>

#include "platform/graphics/bitmap.h"

struct WindowStyleInfo {
  int number;           // the stored style number (SkinNumber)
  const char* name;     // the name the style is applied by
  const char* caption;  // the menu caption
  bool dark;            // the panes get the dark pattern, the menus the light icons
  const char* arrow;        // "TForm4/<arrow>.png", 17 x 19
  const char* innerShadow;  // "TForm4/<innerShadow>.png", 220 x 220
  const char* reflections[2];  // "Form1/<name>.png": under the left and the right toolbar icons
};

// Style 1 "Charcoal Dark Slate", 2 "Emerald Light Slate", 3 "Obsidian"; null for other numbers
// or names.
const WindowStyleInfo* FindWindowStyle(int number);
const WindowStyleInfo* FindWindowStyle(const QString& name);
QStringList WindowStyleNames();

// Makes the named style the application's (every window, present and future). False for a
// name the program does not know; the current style then stays.
bool SetApplicationStyle(const QString& name);
// The name of the style in use; empty before the first one is set.
QString CurrentApplicationStyle();

// The colours of a style (1..3).
QPalette WindowStylePalette(int number);


// The picture of a command that is not available: its grey levels, half as opaque (32-bit).
TBitmap GreyedPicture(TBitmap icon);

// A built-in picture with transparency as a control of `parent` that lets the mouse through to
// what lies under it, or reacts itself when `clickable`.
class TImage;
class QWidget;
TImage* StylePicture(QWidget* parent, const std::string& file, bool clickable = false);

// The pointing hand of the picture panes and the draggable previews; its hot spot is the tip of
// the index finger. The system's pointing hand when the picture is missing.
QCursor HandCursor();

class TAnimatedStrip;
// Gives `strip` the moving strip of the program's waits (the finishing step over the result,
// the loading overlay): 220 x 15, its stripes repeating every 22 pixels.
void LoadWorkingStrip(TAnimatedStrip& strip);

class QPushButton;
// A button caption the design writes in bold maroon (the batch window's "Process"), in the
// current style: the maroon where the buttons are light, a light red of the same hue on the
// dark styles' buttons, where the maroon cannot be read.
void EmphasiseCaption(QPushButton* button);

class QComboBox;
// The drop-down list of a choice box in the colours of window style `number`: light yellow on
// near white in the light styles, grey on charcoal in the dark one.
void StyleDropDownList(QComboBox* box, int number);
