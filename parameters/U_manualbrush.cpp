/*
 * Global window pointer, and a constructor that only sets the object name.
 */
#include "parameters/U_manualbrush.h"

TForm13* Form13 = nullptr;

TForm13::TForm13(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form13");
}
