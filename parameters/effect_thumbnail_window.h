#pragma once
// The effect preview window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm16: the effect thumbnail popup beside the effect list.
class TForm16 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm16(QWidget* parent = nullptr);
};

extern TForm16* Form16;
