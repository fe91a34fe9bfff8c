#include <gtest/gtest.h>

#include "app/U_Main.h"
#include "app/app_host.h"
#include "app/program.h"
#include "platform/qt/dialogs.h"

TEST(MainWindowHistory, StartStepsThenUndoAndRedoOfAResult) {
  ScriptedDialogs dialogs;
  SetDialogs(&dialogs);
  SetHost(&AppHost::Instance());
  ASSERT_TRUE(CreateWindows({}));
  TForm1& f = *Form1;
  EXPECT_EQ(f.History.HistoryCount(), 2);
  EXPECT_FALSE(f.Annuler1->isEnabled());
  EXPECT_FALSE(f.Rtablir1->isEnabled());

  const int startWidth = f.Image2->Picture().Width();
  TBitmap drawing(30, 20);
  drawing.Fill(RGB(200, 10, 10));
  f.Image2->SetPicture(drawing);
  f.NewImage = false;
  AppHost::Instance().Effect = 14;
  f.SaveToHistory(kHistoryResult);
  EXPECT_TRUE(f.Annuler1->isEnabled());
  EXPECT_EQ(f.History.ResultSnapshotCaption(1), "Frame, texture and text only");

  f.TrackBar3->setValue(250);
  f.Annuler1Click();
  EXPECT_EQ(f.Image2->Picture().Width(), startWidth);
  EXPECT_EQ(f.TrackBar3->value(), 250);  // the zoom stays where it was
  EXPECT_FALSE(f.Annuler1->isEnabled());
  EXPECT_TRUE(f.Rtablir1->isEnabled());

  f.Rtablir1Click();
  EXPECT_EQ(f.Image2->Picture().Width(), 30);
  EXPECT_EQ(f.Label4->text().toStdString(), "Frame, texture and text only   ");
  EXPECT_FALSE(f.Rtablir1->isEnabled());

  // Commands do nothing while a render runs.
  AppHost::Instance().Busy = true;
  f.Annuler1Click();
  EXPECT_EQ(f.Image2->Picture().Width(), 30);
  AppHost::Instance().Busy = false;
  SetDialogs(nullptr);
}
