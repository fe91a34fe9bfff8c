// Arabic, the language of the 25 written right to left: the messages take in their paths, counts
// and the system's reasons as isolated pieces while the other languages' messages stay as they
// were.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "engine/text_list.h"
#include "localisation/languages.h"
#include "parameters/parameters_window.h"
#include "parameters/table/paramfile.h"
#include "platform/graphics/imageio.h"
#include "qt/window_fixture.h"
#include "tools/model/batch.h"
#include "tools/model/script.h"
#include "tools/script_window.h"

namespace {

const std::string kIsolate = "\xE2\x81\xA8", kPop = "\xE2\x81\xA9";

bool HoldsIsolates(const std::string& text) {
  for (const char* mark : {"\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9"})
    if (text.find(mark) != std::string::npos) return true;
  return false;
}

struct RightToLeft : WindowTest {
  QTemporaryDir dir;
  void TearDown() override {
    SetLanguage("English");
    Form4->hide();
    Form14->hide();
    WindowTest::TearDown();
  }
  std::string File(const char* name, std::string_view bytes) {
    const std::string path = dir.filePath(name).toStdString();
    WriteFileBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return path;
  }
};

// What the user is told, the pieces of it that come from outside its sentence, and the English
// message as it has always read.
struct Told {
  std::string message;
  std::vector<std::string> pieces;
  std::string english;
};

// The refusals met with a file (a text file loaded as painting 4's brush, a parameter file that
// ends early, a file that is no script) and the batch report.
TEST_F(RightToLeft, MessagesIsolateThePiecesTheyTakeIn) {
  constexpr std::string_view kCutShort = "[0]\r\n20\r\n";
  const std::string notes = File("notes.txt", "a shopping list\n");
  const std::string params = File("cut short.atv", kCutShort);
  const std::string script = File("list.ats", "a shopping list\r\n");
  const std::string folder = "/home/me/drawings/";
  struct Kind {
    const char* name;
    std::function<Told()> tell;
  } kinds[] = {
      {"brush",
       [&] {
         Form4->ListBox1->ItemIndex = 14;  // painting 4
         Form4->ListBox1Click();
         dialogs.FileLists.push_back(QStringList{QString::fromStdString(notes)});
         Form4->Button6Click();
         std::string why;
         try {
           ReadImageFile32(notes);
         } catch (const std::exception& e) {
           why = e.what();
         }
         return Told{dialogs.Messages.back(), {notes, why},
                     "The brush " + notes + " could not be loaded (" + why + "). The brushes stay as they were."};
       }},
      {"parameter file",
       [&] {
         Form4->LoadParameterFile(params, false);
         const std::string why = ParseParamFile(kCutShort).error;
         return Told{dialogs.Messages.back(), {params, why},
                     "The parameter file " + params + " is damaged: " + why + ". Nothing was changed."};
       }},
      {"script file",
       [&] {
         Form14->LoadStringGrid(script);
         const TScriptRead read = ReadScriptFile(script);
         const std::string line = std::to_string(read.line);
         return Told{dialogs.Messages.back(), {script, line, read.problem},
                     "The script file " + script + " could not be loaded (line " + line + ": " + read.problem +
                         "). The script was not changed."};
       }},
      {"batch report",
       [&] {
         TBatchReport report;
         report.Written = 3;
         report.Failures.push_back({params, CurrentTextWith(kTextNotRead, {"damaged"})});
         return Told{report.Text(folder), {folder, "3", params, "damaged"},
                     "Drawings written to " + folder + ": 3\n\nNot converted:\n  " + params + ": not read: damaged"};
       }},
  };
  for (const std::string language : {"Arab", "English", "German"}) {
    SetLanguage(language);
    const bool rightToLeft = language == "Arab";
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(language + ", " + kind.name);
      const Told told = kind.tell();
      if (!rightToLeft) EXPECT_FALSE(HoldsIsolates(told.message)) << told.message;
      if (language == "English") EXPECT_EQ(told.message, told.english);
      for (const std::string& piece : told.pieces) {
        ASSERT_FALSE(piece.empty());
        const std::string whole = rightToLeft ? kIsolate + piece + kPop : piece;
        EXPECT_NE(told.message.find(whole), std::string::npos) << piece << " in " << told.message;
      }
    }
  }
}

}  // namespace
