/*
 * Builds the donation window: a read-only request text, a frame holding two button pictures at one
 * spot, and a cancel button that hides the window. Each show reloads the whole text for the main
 * window's language and shows the French picture only for French. A left-button release on either
 * picture runs Image1Click, which opens the donation page. If there is no page, or it fails to
 * open, the window stays; otherwise pending events are processed and the window hides.
 */
#include "localisation/donation_window.h"

#include <QMouseEvent>

#include "app/main_window.h"
#include "app/web_site.h"
#include "engine/store/builtin_picture.h"
#include "engine/text_list.h"
#include "localisation/information_window.h"
#include "localisation/language_texts.h"
#include "platform/qt/event_loop.h"

TForm8* Form8 = nullptr;

namespace {
TBitmap ButtonPicture(const char* name) {
  // A plain orange 136 x 60 bitmap is passed to BuiltinPicture along with the picture's name, for
  // example "TForm8/Image1.png".
  TBitmap plain(136, 60, PixelFormat::pf32bit);
  plain.Fill(RGB(242, 180, 70));
  return BuiltinPicture(std::string("TForm8/") + name + ".png", PixelFormat::pf32bit, plain);
}
}  // namespace

TForm8::TForm8(QWidget* parent)
    : QWidget(parent, kInformationWindow) {
  setObjectName("Form8");
  setWindowTitle(CurrentCaption(135));
  SetWindowLook(this, 489, 333, QColor(0xE9, 0xE9, 0xE9));
  Memo2 = ReadOnlyText(this, "Memo2", QRect(8, 8, 466, 233), 11, QColor(0xEE, 0xEE, 0xEE), QColor(0x20, 0x20, 0x20));
  Memo2->setFrameShape(QFrame::StyledPanel);

  Shape1 = new QFrame(this);
  Shape1->setObjectName("Shape1");
  Shape1->setGeometry(173, 254, 140, 64);
  Shape1->setStyleSheet("QFrame { background: rgb(192, 192, 192); border: 3px solid white; }");

  // Read once, at construction; it only decides whether the pictures show a pointing-hand cursor.
  const bool page = !WebPage("/donate").empty();
  auto button = [&](const char* name, const char* hint) {
    TImage* image = new TImage(this);
    image->setObjectName(name);
    // Its rounded corners show the frame behind.
    image->setAttribute(Qt::WA_OpaquePaintEvent, false);
    image->SetPicture(ButtonPicture(name));
    // Both pictures share this spot: the 140 x 64 frame at (173, 254) leaves a 2-pixel edge around
    // each 136 x 60 picture.
    image->move(175, 256);
    image->setToolTip(QString::fromUtf8(hint));
    // Without a donation page the picture is no link.
    if (page) image->setCursor(Qt::PointingHandCursor);
    image->installEventFilter(this);
    return image;
  };
  Image1 = button("Image1", "Thank you!");
  Image2 = button("Image2", "Merci !");
  // Only the French picture is visible until the first show picks one.
  Image1->hide();

  Button1 = new QPushButton(CurrentCaption(137), this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(368, 277, 72, 21);
  Button1->setCursor(Qt::PointingHandCursor);
  connect(Button1, &QPushButton::clicked, this, [this] { hide(); });
  // As designed, before any language: the French text and picture.
  Memo2->setPlainText(DonationText("French"));
}

QString TForm8::DonationText(const std::string& languageName) {
  std::string name = "English";
  // Any name not in the list keeps "English": "Hangul" reads donation/Hangul.txt, while "German"
  // reads donation/English.txt.
  for (const char* own : {"French", "Polish", "Italian", "Spanish", "Hungarian", "Japanese", "Hangul"})
    if (languageName == own) name = own;
  const TextList lines = TextList::Builtin("donation/" + name + ".txt");
  QStringList text;
  for (int i = 0; i < lines.Count(); ++i) text << QString::fromStdString(lines.Text(i));
  return text.join('\n');
}

void TForm8::showEvent(QShowEvent*) {
  CentreOnMainWindow(this);
  // With no main window the language is empty, so the English text and picture are shown.
  const std::string language = Form1 ? Form1->LanguageName : std::string();
  // The whole text, every time: nothing of an earlier language's text stays.
  Memo2->setPlainText(DonationText(language));
  const bool french = language == "French";
  Image2->setVisible(french);
  Image1->setVisible(!french);
}

void TForm8::Image1Click() {
  const std::string page = WebPage("/donate");
  // No page, or a failed open (OpenLink has already shown its message), leaves the window open.
  if (page.empty() || !OpenLink(page, page)) return;
  EventLoop::Instance().ProcessMessages();
  hide();
}

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Image1 || watched == Image2) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    Image1Click();
  return QWidget::eventFilter(watched, event);
}
