#pragma once
// The set-up every window test shares: the scripted dialog service, the application's engine
// host with its flags cleared, and the windows created once for the whole test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/program.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "platform/qt/dialogs.h"

class WindowTest : public ::testing::Test {
 protected:
  ScriptedDialogs dialogs;
  AppHost& h = AppHost::Instance();

  void SetUp() override {
    SetDialogs(&dialogs);
    SetHost(&h);
    ClearFlags();
    ASSERT_TRUE(CreateWindows({}));
  }
  void TearDown() override {
    ClearFlags();
    SetDialogs(nullptr);
  }
  // Earlier tests may leave a render or preview flag set.
  void ClearFlags() { h.Busy = h.AbortRender = h.RetouchMode = h.FinalizeRunning = h.PreviewBusy = false; }
  // Both panes as just after opening `source`: the source and a result picture, with the main
  // window's record of their sizes.
  void LoadPanes(const TBitmap& source, const TBitmap& result) {
    Form1->PicturesReplaced();
    Form1->Image1->SetPicture(source);
    Form1->Image2->SetPicture(result);
    Form1->SourceWidth = source.Width();
    Form1->SourceHeight = source.Height();
    h.ResultWidth = result.Width();
    h.ResultHeight = result.Height();
  }
  // Arms the crop tool and drags from `from` to `to` (control positions) on a pane's picture,
  // answering the question with `ok`.
  void Crop(TImage* image, QPoint from, QPoint to, bool ok = true) {
    Form1->CropStart();
    auto send = [image](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
      QMouseEvent e(type, QPointF(at), QPointF(image->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(image, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    dialogs.Answers.push_back(ok);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }
  // "Manual brush", one dab at `at` (a control position on the result picture) that draws, the
  // brush window closed: a stroke as the user makes one.
  void ManualBrushDab(QPoint at) {
    Form4->Button4Click();
    ASSERT_TRUE(h.RetouchMode);
    h.AbortRender = false;
    const TBitmap was = Form1->Image2->Picture();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(at), QPointF(Form1->Image2->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(Form1->Image2, &e);
    }
    Form1->AppIdle();
    Form1->RetouchTimerTimer();
    ASSERT_FALSE(Form1->RetouchStrokeActive);
    ASSERT_NE(Form1->Image2->Picture(), was);
    Form13->close();
    Form1->AppIdle();  // the stroke's hold on the dispatcher ends
  }
  // Shows the main window at a fixed size with its panes laid out.
  static void ShowMainWindow(int width = 1000, int height = 700) {
    Form1->resize(width, height);
    Form1->show();
    Form1->FormResize();
  }
};
