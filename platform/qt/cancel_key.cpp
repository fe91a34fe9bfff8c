#include "platform/qt/cancel_key.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {
// Watches the window for an Esc that no control of it took: a focused field, box or slider
// passes Esc on to its window, and a pop-up of the window (an open list) keeps its own.
class EscWatch : public QObject {
 public:
  EscWatch(QAbstractButton* cancel) : QObject(cancel->window()), cancel_(cancel) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent() || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    cancel_->click();
    return true;
  }

 private:
  QAbstractButton* cancel_;
};
}  // namespace

void EscPresses(QAbstractButton* cancel) {
  QWidget* window = cancel->window();
  window->installEventFilter(new EscWatch(cancel));
}
