/*
 * Builds the credits window in its constructor: 23 translation lines, each the current language's
 * text followed by the translator credit, then a line of thanks, the contact line and an OK
 * button. The contact line acts as a link only when there is an address. When it does, this
 * window's event filter turns a left-button release on it into Label25Click, which starts a new
 * e-mail. Each show centres the window over the main window.
 */
#include "localisation/credits_window.h"

#include <QMouseEvent>

#include "app/main_window.h"
#include "app/web_site.h"
#include "localisation/information_window.h"
#include "localisation/language_texts.h"

TForm12* Form12 = nullptr;

namespace {
// The translation lines from the top, alphabetically by language (label number, text id).
constexpr int kLines[23][2] = {
    {11, 198}, {10, 192}, {17, 175}, {1, 172},  {23, 239}, {2, 178},  {3, 179},  {4, 170},
    {13, 202}, {15, 204}, {5, 171},  {20, 234}, {21, 235}, {14, 201}, {6, 173},  {19, 233},
    {8, 191},  {7, 174},  {18, 229}, {22, 238}, {9, 196},  {12, 193}, {16, 205}};
}  // namespace

TForm12::TForm12(QWidget* parent)
    : QWidget(parent, kInformationWindow) {
  setObjectName("Form12");
  setWindowTitle(CurrentCaption(169));
  setFixedSize(507, 596);
  QFont font("Tahoma");
  font.setPixelSize(13);
  auto line = [&](int n, int y, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString("Label%1").arg(n));
    l->setGeometry(21, y, 466, 18);
    l->setFont(font);
    // Labels is indexed by label number, not by row, so eventFilter can find the contact line as
    // Labels[25].
    Labels[std::size_t(n)] = l;
    return l;
  };
  // Row i sits at y = 14 + 20 x i: row 0 is Label11 at y 14 with text 198, and row 22 is Label16
  // at y 454, so it ends at 472, where the thanks line starts.
  for (int i = 0; i < 23; ++i)
    line(kLines[i][0], 14 + 20 * i, CurrentCaption(kLines[i][1]) + " " + kTranslatorCredit);
  line(24, 472, "Thanks to everyone who sends us advice and tells us what goes wrong.");
  const QString contact = QString::fromStdString(ContactAddress());
  QLabel* mail = line(25, 492, contact);
  // With an empty address the line keeps its plain look and gets no filter, so it is never
  // clickable.
  if (!contact.isEmpty()) {
    mail->setStyleSheet("color: rgb(230, 115, 0)");
    mail->setCursor(Qt::PointingHandCursor);
    mail->setToolTip("mailto:" + contact);
    mail->installEventFilter(this);
  }
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(208, 539, 102, 46);
  Button1->setCursor(Qt::PointingHandCursor);
  // OK only hides the window, so the same window can be shown again.
  connect(Button1, &QPushButton::clicked, this, [this] { hide(); });
}

void TForm12::showEvent(QShowEvent*) {
  CentreOnMainWindow(this);
}

void TForm12::Label25Click() {
  const std::string contact = ContactAddress();
  if (!contact.empty()) OpenLink("mailto:" + contact, contact);
}

bool TForm12::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Labels[25] && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    Label25Click();
  // The release is seen here, then passed on to the base class's filter, whose result is returned.
  return QWidget::eventFilter(watched, event);
}
