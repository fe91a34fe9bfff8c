/*
 * Global window pointer, and a constructor that only sets the object name.
 */
#include "parameters/U_preview.h"

TForm16* Form16 = nullptr;

TForm16::TForm16(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form16");
}
