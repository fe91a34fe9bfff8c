/*
 * Finds the largest cursor the X server will show and builds cursors from the program's pictures.
 * The display is asked at most once, on the first LargestCursorSide call with no override set, and
 * that answer is kept; a non-negative value from SetLargestCursorSide is returned instead.
 */
#include "platform/qt/cursors.h"

#include <QGuiApplication>
#include <QPixmap>
#include <cstdlib>

#include "platform/qt/picture_view.h"

#if defined(ATELVION_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace {
// -1 means no override; any value from 0 up replaces the display's answer.
int overridden = -1;

int AskDisplay() {
#if defined(ATELVION_HAVE_XCB)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return 0;
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
  if (!screen.rem) return 0;
  // The server's best size for a large request is the largest it supports.
  xcb_query_best_size_reply_t* reply = xcb_query_best_size_reply(
      c, xcb_query_best_size(c, XCB_QUERY_SHAPE_OF_LARGEST_CURSOR, screen.data->root, 1024, 1024), nullptr);
  if (!reply) return 0;
  // A square cursor must fit both limits: a reply of 64 x 32 gives 32.
  const int side = std::min(reply->width, reply->height);
  std::free(reply);
  return side;
#else
  return 0;
#endif
}
}  // namespace

int LargestCursorSide() {
  if (overridden >= 0) return overridden;
  static const int side = AskDisplay();
  return side;
}

void SetLargestCursorSide(int side) { overridden = side; }

QCursor PictureCursor(const TBitmap& picture, int hotX, int hotY) {
  return QCursor(QPixmap::fromImage(PictureImage(picture).copy()), hotX, hotY);
}
