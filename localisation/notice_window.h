#pragma once
// The notice window: the licence, copyright and no-warranty notice, in English or in French. The
// about window creates it, shows it modally and frees it.
#include <QPlainTextEdit>
#include <QWidget>

// TCopyright: the notice window.
class TCopyright : public QWidget {
  Q_OBJECT
 public:
  // `french` shows the French notice, otherwise the English one.
  TCopyright(bool french, QWidget* parent = nullptr);
  QPlainTextEdit* Memo1 = nullptr;  // French
  QPlainTextEdit* Memo2 = nullptr;  // English, the licence itself

  // A built-in notice ("notice/English.txt") with its paragraphs joined into single lines, so
  // that the text area wraps them at its own width.
  static QString NoticeText(const char* name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
