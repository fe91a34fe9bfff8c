#pragma once
// The batch conversion window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm2: the batch conversion window.
class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);
};

extern TForm2* Form2;
