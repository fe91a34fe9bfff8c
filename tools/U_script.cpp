/*
 * Holds the global Form14 pointer and builds an empty top-level window.
 */
#include "tools/U_script.h"

TForm14* Form14 = nullptr;

TForm14::TForm14(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form14");
}
