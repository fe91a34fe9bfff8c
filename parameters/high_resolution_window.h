#pragma once
// The high resolution window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm17: the high-resolution re-render window.
class TForm17 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm17(QWidget* parent = nullptr);
};

extern TForm17* Form17;
