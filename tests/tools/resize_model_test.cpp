// The resize window's fields as the user edits them.
#include <gtest/gtest.h>

#include "tools/model/resize_model.h"

namespace {
// Builds the fields as the window holds them after one edit: it starts from the image size, sets
// KeepRatio before the handler runs so the handler sees it, puts the typed text into the chosen
// field and calls that field's handler.
ResizeFields Edited(int W, int H, std::string ResizeFields::*field, const std::string& text,
                    void (*edited)(ResizeFields&), bool keepRatio = true) {
  ResizeFields f = ResizeStart(W, H);
  f.KeepRatio = keepRatio;
  // The member pointer picks which of the four text fields gets the text, so one helper serves the
  // width, height and both percent edits.
  f.*field = text;
  edited(f);
  return f;
}

// Each case is worked out when the table is built, so a wrong result is reported under its
// description in `what`.
TEST(ResizeFields, EditsFollowTheRules) {
  struct Case {
    const char* what;
    ResizeFields f;
    std::string width, height, widthPct, heightPct;
    int widthScroll, heightScroll;
  } cases[] = {
      {"1000 % is cut to 300 %", Edited(640, 480, &ResizeFields::WidthPercent, "1000", ResizeWidthPercentEdited),
       "1920", "1440", "300", "300", 1920, 1440},
      {"a width beyond three times", Edited(640, 480, &ResizeFields::Width, "2000", ResizeWidthEdited), "1920",
       "1440", "300", "300", 1920, 1440},
      {"half the width keeps the ratio", Edited(640, 480, &ResizeFields::Width, "320", ResizeWidthEdited), "320",
       "240", "50", "50", 320, 240},
      {"two truncating steps", Edited(1000, 333, &ResizeFields::Width, "500", ResizeWidthEdited), "500", "166", "50",
       "50", 500, 166},
      {"a letter brings the width back", Edited(640, 480, &ResizeFields::Width, "6a0", ResizeWidthEdited), "640",
       "480", "100", "100", 640, 480},
      {"forty digits", Edited(640, 480, &ResizeFields::Width, std::string(40, '9'), ResizeWidthEdited), "1920",
       "1440", "300", "300", 1920, 1440},
      {"an empty width reads 0", Edited(640, 480, &ResizeFields::Width, "", ResizeWidthEdited), "0", "0", "0", "0",
       1, 1},
      {"height drives the width", Edited(640, 480, &ResizeFields::Height, "240", ResizeHeightEdited), "320", "240",
       "50", "50", 320, 240},
      {"without the ratio only one side moves",
       Edited(640, 480, &ResizeFields::Width, "320", ResizeWidthEdited, false), "320", "480", "50", "100", 320, 480},
      {"a height percent", Edited(640, 480, &ResizeFields::HeightPercent, "25", ResizeHeightPercentEdited), "160",
       "120", "25", "25", 160, 120},
      {"a letter in a percent", Edited(640, 480, &ResizeFields::WidthPercent, "x", ResizeWidthPercentEdited), "640",
       "480", "100", "100", 640, 480},
  };
  // The scroll positions are checked apart from the text fields because they can differ: an empty
  // width leaves every field at "0" while both scroll bars sit at 1.
  for (const Case& c : cases) {
    EXPECT_EQ(c.f.Width, c.width) << c.what;
    EXPECT_EQ(c.f.Height, c.height) << c.what;
    EXPECT_EQ(c.f.WidthPercent, c.widthPct) << c.what;
    EXPECT_EQ(c.f.HeightPercent, c.heightPct) << c.what;
    EXPECT_EQ(c.f.WidthScroll, c.widthScroll) << c.what;
    EXPECT_EQ(c.f.HeightScroll, c.heightScroll) << c.what;
  }
}

TEST(ResizeFields, DesktopSizeIgnoresTheLimitAndTheRatio) {
  ResizeFields f = ResizeStart(100, 100);
  ResizeDesktopTicked(f, 1920, 1080);
  EXPECT_EQ(f.Width, "1920");
  EXPECT_EQ(f.Height, "1080");
  EXPECT_EQ(f.WidthPercent, "1920");
  EXPECT_EQ(f.HeightPercent, "1080");
  EXPECT_EQ(f.WidthScroll, 300);  // the scroll bar holds its own range
  EXPECT_FALSE(f.KeepRatio);
  // The chosen size is the desktop's even at 1920 × 1080 from a 100 × 100 image, far past three
  // times, with the ratio no longer kept.
  EXPECT_EQ(ResizeChosenSize(f), std::make_pair(1920, 1080));
  // Any other change unticks it again.
  f.Width = "150";
  // A width edit after ticking the desktop size is enough to clear DesktopSize.
  ResizeWidthEdited(f);
  EXPECT_FALSE(f.DesktopSize);
}

TEST(ResizeFields, ScrollBarsAndOk) {
  ResizeFields f = ResizeStart(640, 480);
  // 960 of 640 is 150 %, and with the ratio kept the height follows: 480 × 150 / 100 = 720.
  ResizeWidthScrolled(f, 960);
  EXPECT_EQ(f.Width, "960");
  EXPECT_EQ(f.WidthPercent, "150");
  EXPECT_EQ(f.Height, "720");
  ResizeHeightScrolled(f, 99999);  // held within its range
  // 1440 is three times the start height of 480, the most a side may reach.
  EXPECT_EQ(f.Height, "1440");

  f = ResizeStart(640, 480);
  f.Width = "12x";
  // ResizeChosenSize writes back into the fields, which is why f.Width reads "640" on the next
  // line.
  EXPECT_EQ(ResizeChosenSize(f), std::make_pair(640, 480));  // both reset
  EXPECT_EQ(f.Width, "640");
  f.Width = "";
  // Unlike an edited width, which reads an empty field as 0, the chosen size reads it as 100.
  EXPECT_EQ(ResizeChosenSize(f), std::make_pair(100, 480));  // empty is numeric and reads as 100
  // Forty sevens are held at 1000000000 rather than overflowing.
  EXPECT_EQ(ReadFieldNumber(std::string(40, '7'), 0), 1000000000);
}
}  // namespace
