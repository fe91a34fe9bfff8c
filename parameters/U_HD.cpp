/*
 * Global window pointer, and a constructor that only sets the object name.
 */
#include "parameters/U_HD.h"

TForm17* Form17 = nullptr;

TForm17::TForm17(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form17");
}
