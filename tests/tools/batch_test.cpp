// The batch conversion's names, formats, refused outputs and report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/text_list.h"
#include "tools/model/batch.h"
#include "common/scratch.h"

TEST(BatchNames, OutputNamePathAndFormat) {
  struct Row {
    const char* folder;
    const char* input;
    const char* output;
    ImageFileType type;
  } rows[] = {
      {"/out/", "/in/photo.jpg", "/out/photo_Atelvion.jpg", ImageFileType::Jpeg},
      {"/out", "/in/photo.jpg", "/out/photo_Atelvion.jpg", ImageFileType::Jpeg},  // a separator joins them
      {"/out/", "/in/photo.JPEG", "/out/photo_Atelvion.JPEG", ImageFileType::Jpeg},
      {"/out/", "/in/photo.jpeg", "/out/photo_Atelvion.jpeg", ImageFileType::Jpeg},
      {"/out/", "/in/photo.Png", "/out/photo_Atelvion.Png", ImageFileType::Png},
      {"/out/", "/in/photo.bmp", "/out/photo_Atelvion.bmp", ImageFileType::Bmp},
      {"/out/", "/in/img", "/out/img_Atelvion", ImageFileType::Bmp},  // no extension: never the input itself
      {"/out/", "/in/a.b/img", "/out/img_Atelvion", ImageFileType::Bmp},
      {"/out/", "/in/scan.tar.gif", "/out/scan.tar_Atelvion.gif", ImageFileType::Bmp},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.input);
    EXPECT_EQ(BatchOutputPath(r.folder, r.input), r.output);
    EXPECT_EQ(BatchOutputType(r.output), r.type);
  }
  EXPECT_EQ(BatchOutputFolder("/chosen/", "/in/photo.jpg"), "/chosen/");
  // An empty directory text takes the first item's folder, never the working directory.
  EXPECT_EQ(BatchOutputFolder("", "/in/photo.jpg"), "/in/");
}

TEST(BatchNames, NeverAnInputNorAnOutputWrittenBefore) {
  const std::filesystem::path dir = ScratchPath("batch_targets");
  std::filesystem::create_directories(dir / "sub");
  const std::string a = (dir / "photo.jpg").string(), b = (dir / "photo_Atelvion.jpg").string();
  for (const std::string& f : {a, b}) std::ofstream(f) << "x";
  TBatchTargets targets({a, b, (dir / "sub" / "photo.jpg").string()});
  // The first input's drawing is the second input, named another way.
  const std::string out = (dir / "sub" / ".." / "photo_Atelvion.jpg").string();
  EXPECT_NE(targets.Refusal(out).find("in the list"), std::string::npos);
  const std::string fresh = (dir / "other_Atelvion.jpg").string();
  EXPECT_EQ(targets.Refusal(fresh), "");
  targets.Written(fresh);
  EXPECT_NE(targets.Refusal(dir.string() + "//other_Atelvion.jpg").find("earlier in this run"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(BatchReport, SaysWhatWasWrittenSkippedAndWhy) {
  TBatchReport r;
  r.Written = 3;
  r.Existing = {"/in/a.jpg"};
  r.Failures = {{"/in/b.jpg", "not read: damaged"}};
  r.Stopped = {"/in/c.jpg"};
  r.RefusedDrops = 2;
  const std::string t = r.Text("/out/");
  for (const char* part : {"Drawings written to /out/: 3", "drawings already exist (tick \"Overwrite existing files\"",
                           "\n  /in/a.jpg", "Not converted:\n  /in/b.jpg: not read: damaged",
                           "Stopped before the end and saved as far as drawn:\n  /in/c.jpg",
                           "not added to the list: 2"})
    EXPECT_NE(t.find(part), std::string::npos) << part << "\n" << t;
}

// A cancelled run names every file it did not convert; the report speaks the user's language.
TEST(BatchReport, CancelledRunNamesItsFilesInTheUsersLanguage) {
  TBatchReport cancelled;
  cancelled.Written = 1;
  cancelled.Cancelled = true;
  cancelled.NotReached = {"/in/b.jpg", "/in/c.jpg"};
  EXPECT_EQ(cancelled.Text("/out/"),
            "Drawings written to /out/: 1\nThe run was cancelled. Files not converted:\n  /in/b.jpg\n  /in/c.jpg");
  SetCurrentLanguage(TextList::Builtin("lang/German.txt"));
  EXPECT_EQ(cancelled.Text("/out/"), "In /out/ geschriebene Zeichnungen: 1\nDer Vorgang wurde abgebrochen. Nicht "
                                     "umgewandelte Dateien:\n  /in/b.jpg\n  /in/c.jpg");
  SetCurrentLanguage(EnglishText());
}

// In Arabic every line of the report reads right to left: a line that begins with a file name
// opens with a right-to-left mark, and the file name and the reason go in as isolated pieces, so
// that the colon and the reason stand left of the file, where its reader looks next. Every other
// line is a sentence of the language, its first letter Arabic.
TEST(BatchReport, ArabicLinesReadRightToLeftWithTheirPiecesIsolated) {
  const std::string mark = "\u200F", in = "\u2068", out = "\u2069";
  SetCurrentLanguage(TextList::Builtin("lang/Arabic.txt"), true);
  TBatchReport r;
  r.Written = 2;
  const std::string reason = CurrentTextWith(kTextNotRead, {"Not a JPEG file: starts with 0x74 0x68"});
  r.Failures = {{"/in/b.jpg", reason}};
  r.Notes = {{"/in/c.jpg", "out of paper."}};
  r.Existing = {"/in/d.jpg"};
  r.Stopped = {"/in/e.jpg"};
  r.Cancelled = true;
  r.NotReached = {"/in/f.jpg"};
  const std::string t = r.Text("/out/");
  SetCurrentLanguage(EnglishText());
  std::vector<std::string> lines;
  for (std::size_t start = 0, end = 0; start <= t.size(); start = end + 1) {
    end = std::min(t.find('\n', start), t.size());
    if (end > start) lines.push_back(t.substr(start, end - start));
  }
  for (const std::string& line : {mark + "  " + in + "/in/b.jpg" + out + ": " + in + reason + out,
                                  mark + "  " + in + "/in/c.jpg" + out + ": " + in + "out of paper." + out,
                                  mark + "  " + in + "/in/d.jpg" + out, mark + "  " + in + "/in/e.jpg" + out,
                                  mark + "  " + in + "/in/f.jpg" + out})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << t;
  for (const std::string& line : lines) {
    const unsigned char first = static_cast<unsigned char>(line[0]);
    EXPECT_TRUE(line.starts_with(mark) || (first >= 0xD8 && first <= 0xDB)) << line;
  }
}
