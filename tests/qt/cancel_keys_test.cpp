// Esc in the small windows that have a Cancel button (text, resize, source modification) presses
// Cancel: the window closes and the photo, the drawing, the history and the text's settings are
// as they were before it opened, whatever the user changed in it first. During a batch the
// main window's Esc still does nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/settings/settings.h"
#include "common/test_pictures.h"
#include "qt/window_fixture.h"
#include "tools/batch_window.h"
#include "tools/resize_window.h"
#include "tools/source_modification_window.h"
#include "tools/text_window.h"

namespace {
struct CancelKeys : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    LoadPanes(RandomPicture(31, 300, 200), RandomPicture(32, 300, 200));
    ShowMainWindow();
    Form4->CheckBox1->setChecked(false);
    Form9->LoadSettings(TSettings());
    ClearFlags();
  }
  void TearDown() override {
    for (QWidget* w : {static_cast<QWidget*>(Form9), static_cast<QWidget*>(Form10), static_cast<QWidget*>(Form11),
                       static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form4)})
      w->hide();
    Form11->Timer1.SetInterval(0);
    Form1->hide();
    WindowTest::TearDown();
  }

  // What the window may not change when it is cancelled.
  struct State {
    std::uint64_t photo, drawing;
    int steps;
    TSettings text;
    bool shadow;
    int opacity;
    bool operator==(const State&) const = default;
  };
  State Now() const {
    State s{PictureHash(Form1->Image1->Picture()), PictureHash(Form1->Image2->Picture()),
            Form1->History.HistoryCount(), {}, Form9->CheckBox1->isChecked(), Form9->TrackBar1->value()};
    Form9->StoreSettings(s.text);
    return s;
  }

  // Esc as the user presses it: to the control that has the keyboard in the active window.
  static void PressEsc(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus && focus->isVisible() ? focus : window, Qt::Key_Escape);
  }
};

TEST_F(CancelKeys, EscClosesEachWindowWithNothingChanged) {
  struct Row {
    const char* name;
    QWidget* window;
    std::function<void()> change;  // what a user changes in the window before Esc
  } rows[] = {
      {"text", Form9,
       [] {
         Form9->Edit1->setFocus();
         Form9->Edit1->setText("Greetings");
         Form9->ComboBox1->setCurrentIndex(1);
         Form9->CheckBox1->click();
         Form9->TrackBar1->setValue(100);
         Form9->ScrollBar1->setValue(40);
         Form9->ScrollBar2->setValue(30);
       }},
      {"resize", Form10,
       [] {
         Form10->Edit3->setText("");
         QTest::keyClicks(Form10->Edit3, "50");
         ASSERT_EQ(Form10->Edit1->text(), "150");
       }},
      {"source modification", Form11,
       [] {
         Form11->TrackBar1->setValue(40);
         Form11->TrackBar4->setValue(-3);
         Form11->Timer1Timer();  // the preview shows the settings
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const State before = Now();
    r.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.window));
    if (r.window == Form9) {
      ASSERT_NE(PictureHash(Form1->Image2->Picture()), before.drawing);  // the live text
    }
    r.change();
    PressEsc(r.window);
    EXPECT_FALSE(r.window->isVisible());
    EXPECT_TRUE(Now() == before);
    EXPECT_EQ(PictureHash(Form1->Image2->Picture()), before.drawing);
    EXPECT_EQ(Form9->Edit1->text(), "Atelvion");

    // A second try works as the first.
    r.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.window));
    PressEsc(r.window);
    EXPECT_FALSE(r.window->isVisible());
    EXPECT_TRUE(Now() == before);
  }
  // With the position list open, Esc closes only the list.
  Form9->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form9));
  Form9->activateWindow();
  QApplication::setActiveWindow(Form9);
  Form9->ComboBox1->showPopup();
  QWidget* list = QApplication::activePopupWidget();
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(Form9->isVisible());
  PressEsc(Form9);
  EXPECT_FALSE(Form9->isVisible());

  // After a cancelled text, OK draws the text the window had before.
  Form9->show();
  const TBitmap shown = Form1->Image2->Picture();
  Form9->Button1->click();
  EXPECT_EQ(Form1->Image2->Picture(), shown);
}

// The text window shown for a batch's choice: Esc closes it and nothing else; the batch goes on.
// Esc in the main window during the batch stops nothing, as before.
TEST_F(CancelKeys, DuringABatchEscClosesOnlyTheTextWindow) {
  Form2->show();
  bool wasShown = false, leftOpen = false;
  QObject context;  // its timers end with the test
  QTimer::singleShot(0, &context, [&] {
    wasShown = Form9->isVisible();
    Form9->Edit1->setText("Greetings");
    PressEsc(Form9);
  });
  // A key that went nowhere ends the modal showing, failing.
  QTimer::singleShot(2000, &context, [&] {
    leftOpen = Form9->isVisible();
    Form9->close();
  });
  Form4->Button3Click();
  EXPECT_TRUE(wasShown);
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(Form9->Edit1->text(), "Atelvion");
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_FALSE(h.AbortRender);
  EXPECT_FALSE(h.BatchCancelled);

  h.Busy = true;
  Form1->FormKeyDown(Qt::Key_Escape, false);
  EXPECT_TRUE(dialogs.Questions.empty());
  EXPECT_FALSE(h.AbortRender);
  h.Busy = false;
}
}  // namespace
