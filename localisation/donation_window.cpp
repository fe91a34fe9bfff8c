#include "localisation/donation_window.h"

TForm8* Form8 = nullptr;

TForm8::TForm8(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form8");
}
