// Arabic, the language of the 25 written right to left, in windows that keep left to right: the
// messages take in their paths, counts and the system's reasons as isolated pieces while the
// other languages' messages stay as they were, and each caption and grid cell reads right to left
// within itself, where the window puts it.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <functional>

#include "app/styles.h"
#include "engine/text_list.h"
#include "localisation/language_texts.h"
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

// The picture of `widget` once `show` has given it `text`.
QImage Shot(QWidget* widget, const std::function<void(const QString&)>& show, const QString& text) {
  show(text);
  return widget->grab().toImage();
}

// Laid out right to left within itself, a caption looks as its reader meets it, spelled in
// left-to-right order after a left-to-right mark; laid out otherwise, it looks otherwise. (Labels
// take the direction of their text from Qt already.)
TEST_F(RightToLeft, CaptionsAndGridCellsReadRightToLeftWithinThemselves) {
  SetApplicationStyle("Charcoal Dark Slate");  // the program's own style, as at start-up
  ShowMainWindow();
  SetLanguage("Arab");
  Form4->show();
  Form14->show();
  const QString ltr(QChar(0x200E));
  const QString draw = CurrentCaption(80), word = draw.chopped(1), cartoon = CurrentCaption(99);
  ASSERT_EQ(draw, word + "!");
  ASSERT_TRUE(cartoon.endsWith(" 1"));

  QPushButton* button = Form4->SpeedButton1;
  // The blanks that place the caption right of the button's middle.
  const QString padding = button->text().chopped(draw.size());
  ASSERT_FALSE(padding.isEmpty());
  const TScript script = Form14->Script;
  auto cell = [this](const QString& text) {
    TScriptRow row;
    row[0] = text.toStdString();
    Form14->Script.SetRow(1, row);
    Form14->ShowScript();
  };
  struct Case {
    const char* what;
    QWidget* widget;
    std::function<void(const QString&)> show;
    QString text, asRead;
    std::vector<QString> otherwise;
  } cases[] = {
      // Left to right, and right to left with the blanks on the other side.
      {"the Draw button", button, [button](const QString& t) { button->setText(t); }, padding + draw,
       ltr + padding + "!" + word, {ltr + padding + draw, ltr + "!" + word + padding}},
      {"a grid cell", Form14->StringGrid1, cell, draw, ltr + "!" + word, {ltr + draw}},
      // Its digit at its left end, as the effect list shows it.
      {"an effect in a grid cell", Form14->StringGrid1, cell, cartoon, ltr + "1 " + cartoon.chopped(2), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage shown = Shot(c.widget, c.show, c.text);
    EXPECT_TRUE(shown == Shot(c.widget, c.show, c.asRead));
    for (const QString& other : c.otherwise) EXPECT_FALSE(shown == Shot(c.widget, c.show, other));
  }
  Form14->Script = script;
  Form14->ShowScript();
}

}  // namespace
