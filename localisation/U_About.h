#pragma once
// The about window. It is created once at start-up and lives until the program ends.
#include <QWidget>

class TForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
};

extern TForm3* Form3;
