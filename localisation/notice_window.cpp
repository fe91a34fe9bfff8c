/*
 * Shows a licence notice from two built-in text files, English and French. Each sits in an
 * 11-pixel Arial text area at the same place, and the constructor makes only the one asked for
 * visible. NoticeText turns each file's blank-line-separated paragraphs into single lines.
 */
#include "localisation/notice_window.h"

#include <QEvent>

#include "engine/text_list.h"
#include "localisation/information_window.h"
#include "platform/qt/window_place.h"

namespace {
QPlainTextEdit* NoticeArea(QWidget* parent, const char* name, const QString& text) {
  QPlainTextEdit* memo = ReadOnlyText(parent, name, QRect(8, 8, 625, 193), 11, Qt::white, QColor(96, 96, 96));
  QFont arial("Arial");
  arial.setPixelSize(11);
  memo->setFont(arial);
  memo->setPlainText(text);
  return memo;
}
}  // namespace

QString TCopyright::NoticeText(const char* name) {
  const TextList lines = TextList::Builtin(std::string("notice/") + name + ".txt");
  QString text, paragraph;
  // Appends the paragraph gathered so far, with one blank line before it unless it is the first;
  // an empty paragraph adds nothing, so runs of blank lines collapse. Lines "a", "b", "", "", "c"
  // give "a b\n\nc".
  auto flush = [&] {
    if (paragraph.isEmpty()) return;
    if (!text.isEmpty()) text += "\n\n";
    text += paragraph;
    paragraph.clear();
  };
  for (int i = 0; i < lines.Count(); ++i) {
    const QString line = QString::fromStdString(lines.Text(i)).trimmed();
    if (line.isEmpty()) {
      flush();
      continue;
    }
    paragraph += paragraph.isEmpty() ? line : " " + line;
  }
  flush();
  return text;
}

TCopyright::TCopyright(bool french, QWidget* parent) : QWidget(parent, kInformationWindow) {
  setObjectName("Copyright");
  SetWindowLook(this, 650, 211, Qt::white);
  Memo2 = NoticeArea(this, "Memo2", NoticeText("English"));
  Memo1 = NoticeArea(this, "Memo1", NoticeText("French"));
  Memo2->setVisible(!french);
  Memo1->setVisible(french);
  if (parent) CentreOver(this, parent);
  installEventFilter(this);
}

bool TCopyright::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && event->type() == QEvent::WindowActivate && focusWidget()) focusWidget()->clearFocus();
  return QWidget::eventFilter(watched, event);
}
