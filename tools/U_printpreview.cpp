/*
 * Holds the global Form6 pointer and builds an empty top-level window.
 */
#include "tools/U_printpreview.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form6");
}
