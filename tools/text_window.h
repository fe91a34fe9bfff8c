#pragma once
// The text window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm9: the text overlay window.
class TForm9 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm9(QWidget* parent = nullptr);
};

extern TForm9* Form9;
