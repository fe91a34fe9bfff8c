#pragma once
// The print preview window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm6: the print preview window.
class TForm6 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* parent = nullptr);
};

extern TForm6* Form6;
