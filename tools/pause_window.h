#pragma once
// The pause window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm15: the pause window of scripts.
class TForm15 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm15(QWidget* parent = nullptr);
};

extern TForm15* Form15;
