#include "parameters/effect_thumbnail_window.h"

TForm16* Form16 = nullptr;

TForm16::TForm16(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form16");
}
