/*
 * Global window pointer, and a constructor that only sets the object name.
 */
#include "parameters/U_controls.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form4");
}
