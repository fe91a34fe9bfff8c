#pragma once
// The donation window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm8: the donation window.
class TForm8 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm8(QWidget* parent = nullptr);
};

extern TForm8* Form8;
