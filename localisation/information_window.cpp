/*
 * Helpers for the information windows. They fix a window's size and background colour and centre
 * it over the main window, but only while that window is visible. They also build read-only text
 * areas that take no focus but still let the mouse select text. Links open through the desktop,
 * falling back to a message.
 */
#include "localisation/information_window.h"

#include "app/main_window.h"
#include "localisation/language_texts.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/links.h"
#include "platform/qt/window_place.h"

void SetWindowLook(QWidget* window, int width, int height, QColor background) {
  window->setFixedSize(width, height);
  // Without auto-fill, the palette's Window colour would not be painted behind the window.
  window->setAutoFillBackground(true);
  QPalette pal = window->palette();
  pal.setColor(QPalette::Window, background);
  window->setPalette(pal);
}

void CentreOnMainWindow(QWidget* window) {
  // With no main window, or a hidden one, the window keeps its current position.
  if (Form1 && Form1->isVisible()) CentreOver(window, Form1);
}

QPlainTextEdit* ReadOnlyText(QWidget* parent, const char* name, QRect place, int pixelSize, QColor base, QColor text) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setGeometry(place);
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setFocusPolicy(Qt::NoFocus);
  // The mouse can still select text for copying, even though the area never takes focus.
  memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font = memo->font();
  font.setPixelSize(pixelSize);
  memo->setFont(font);
  QPalette pal = memo->palette();
  pal.setColor(QPalette::Base, base);
  pal.setColor(QPalette::Text, text);
  memo->setPalette(pal);
  return memo;
}

bool OpenLink(const std::string& link, const std::string& shown) {
  if (OpenWithDesktop(QString::fromStdString(link))) return true;
  // The message is the language's link-failure text, a blank line, then the shown address for the
  // user to copy.
  Dialogs().Message(CurrentText(kTextLinkFailed) + "\n\n" + shown);
  return false;
}
