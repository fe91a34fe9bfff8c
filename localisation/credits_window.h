#pragma once
// The credits window: one line per translation, a line of thanks and the project's contact. It is
// created once at start-up and lives until the program ends.
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>

// TForm12: the credits window.
class TForm12 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm12(QWidget* parent = nullptr);
  // Label1..Label23: the translation lines; Label24 the thanks, Label25 the contact address.
  std::array<QLabel*, 26> Labels{};  // index n is Label<n>; index 0 is unused
  QPushButton* Button1 = nullptr;    // "OK"
  // The contact line: a new e-mail to the project.
  void Label25Click();

 protected:
  void showEvent(QShowEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm12* Form12;
