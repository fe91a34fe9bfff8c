#pragma once
// The about window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm3: the about window.
class TForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
};

extern TForm3* Form3;
