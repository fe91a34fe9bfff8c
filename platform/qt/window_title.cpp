#include "platform/qt/window_title.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace {
// How much wider than it was made the window is now, for its title.
const char* const kTitleGrowth = "titleGrowth";
}  // namespace

int TitleBarWidth(const QString& title) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  // Window managers centre the title over the whole bar and keep it clear of the minimise,
  // maximise and close buttons on one side (about 60 pixels with the frame), and so of as much
  // on the other side, where the window's icon is.
  constexpr int kTitleBarChrome = 120;
  return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarChrome;
}

void MakeRoomForTitle(QWidget* window) {
  // A window without a frame (the parameters window shrunk to its thumbnail) shows no title.
  if (!window || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return;
  const int grown = window->property(kTitleGrowth).toInt();
  const int own = window->width() - grown;
  const int width = std::max(own, TitleBarWidth(window->windowTitle()));
  if (width == window->width()) return;
  const int shift = (width - own) / 2 - grown / 2;
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow()) child->move(child->x() + shift, child->y());
  if (window->minimumWidth() == window->maximumWidth()) window->setFixedWidth(width);
  else window->resize(width, window->height());
  window->setProperty(kTitleGrowth, width - own);
}
