#pragma once
// The donation window: a request for a cup of coffee in the user's language and a button picture
// that opens the project's donation page. It is created once at start-up and lives until the
// program ends.
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "platform/qt/image_control.h"

// TForm8: the donation window.
class TForm8 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm8(QWidget* parent = nullptr);
  QPlainTextEdit* Memo2 = nullptr;  // the request, read-only
  QFrame* Shape1 = nullptr;         // the frame around the button picture
  TImage* Image1 = nullptr;         // the English button, hint "Thank you!"
  TImage* Image2 = nullptr;         // the French button, hint "Merci !"
  QPushButton* Button1 = nullptr;   // cancel

  // The donation text of a language (French, Polish, Italian, Spanish, Hungarian, Japanese and
  // Korean have their own; every other language reads the English one), whole.
  static QString DonationText(const std::string& languageName);
  // Either picture: the donation page, then the window closes.
  void Image1Click();

 protected:
  void showEvent(QShowEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm8* Form8;
