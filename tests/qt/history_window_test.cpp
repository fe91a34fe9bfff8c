/*
 * Checks undo and redo of a drawing saved as a result step. The window starts with two history
 * steps and both commands off. Undo brings back the start picture but leaves the zoom alone, redo
 * restores the drawing and its caption, and undo does nothing while busy.
 */
#include <gtest/gtest.h>

#include "qt/window_fixture.h"

using MainWindowHistory = WindowTest;

TEST_F(MainWindowHistory, StartStepsThenUndoAndRedoOfAResult) {
  TForm1& f = *Form1;
  EXPECT_EQ(f.History.HistoryCount(), 2);
  EXPECT_FALSE(f.Annuler1->isEnabled());
  EXPECT_FALSE(f.Rtablir1->isEnabled());

  const int startWidth = f.Image2->Picture().Width();
  TBitmap drawing(30, 20);
  drawing.Fill(RGB(200, 10, 10));
  f.Image2->SetPicture(drawing);
  f.NewImage = false;
  f.DrawingReplaced("Frame, texture and text only");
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
  // The caption comes back in the status label followed by three spaces.
  EXPECT_EQ(f.Label4->text().toStdString(), "Frame, texture and text only   ");
  EXPECT_FALSE(f.Rtablir1->isEnabled());

  // Commands do nothing while a render runs.
  h.Busy = true;
  f.Annuler1Click();
  EXPECT_EQ(f.Image2->Picture().Width(), 30);
}
