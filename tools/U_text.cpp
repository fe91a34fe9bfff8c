/*
 * Holds the global Form9 pointer and builds an empty top-level window.
 */
#include "tools/U_text.h"

TForm9* Form9 = nullptr;

TForm9::TForm9(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form9");
}
