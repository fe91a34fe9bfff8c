/*
 * Global window pointer, and a constructor that only sets the object name.
 */
#include "parameters/U_CustBrush.h"

TCustBrushForm* CustBrushForm = nullptr;

TCustBrushForm::TCustBrushForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("CustBrushForm");
}
