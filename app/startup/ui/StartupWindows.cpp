/*
 * Builds and runs the two modal windows of program start: a splash picture and a terms acceptance
 * box. The splash loads a bitmap from the client's branding module, paints the version and notice
 * texts into it once, and afterwards only redraws the finished image until a click or its timer
 * ends the dialog. The terms box lays out its heading, scrolling text and two buttons in code and
 * returns which button was chosen. Both set themselves up in OnInitDialog behind a flag, so that a
 * repeated call does not build them twice, and both take their texts through the client, which may
 * be null.
 */
#include "app/startup/ui/StartupWindows.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "foundation/ClientBase.h"
#include "foundation/ColourPalette.h"
#include "platform/core/Colour.h"
#include "platform/core/Resources.h"
#include "widgets/ResourceBitmaps.h"

namespace {

// A text of the string table, or the given one when no table holds it.
std::string StartupString(uint32_t id, const char* otherwise) {
  std::string text;
  // An entry that is found but empty also gives way to the fallback text, so a caption is not left
  // blank.
  return LoadResString(id, &text) && !text.empty() ? text : std::string(otherwise);
}

// A COLORREF keeps red in its lowest byte, while a QRgb number keeps blue there, so the channels
// are passed one by one.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A static control's text: "&&" stands for one '&'.
QString StaticText(const std::string& text) {
  QString s = ToQString(text);
  s.replace("&&", "&");
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Splash

CSplashDlg::CSplashDlg(const CClientBase* client, QWidget* parent)
    : CDialog(parent), m_client(client) {
  SetControlId(this, IDD_SPLASH);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

CSplashDlg::~CSplashDlg() { StopTimer(); }

bool CSplashDlg::OnInitDialog() {
  // A repeated call loads nothing and reports whether a picture is held. The flag is set before
  // loading, so a failed load is not tried again.
  if (m_initialised) return !m_picture.isNull();
  m_initialised = true;
  setWindowTitle("ZARN Splash Dialog");

  // The named picture of the branding library, else its numbered one.
  const std::string module = m_client ? m_client->GetModuleHandleA() : std::string();
  // This points into the local string above, which must therefore live until both load attempts
  // are done. An empty module name is passed as null.
  const char* mod = module.empty() ? nullptr : module.c_str();
  tagPaletteBitmap256 bitmap{};
  constexpr unsigned kFlags = LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS;
  if (LoadPaletteBitmap256ByName(&bitmap, "IDB_SPLASH_BITMAP", kFlags, mod) == 1) {
    m_source = "IDB_SPLASH_BITMAP";
  } else {
    // The structure is cleared so that nothing left by the failed first attempt is carried into
    // the second.
    bitmap = tagPaletteBitmap256{};
    if (LoadPaletteBitmap256(&bitmap, IDB_SPLASH_FALLBACK, kFlags, mod) != 1) return false;
    m_source = "#174";
  }
  if (GetColourPalette() != 0 && ApplyPaletteToBitmap256(&bitmap) != 1) return false;

  const QImage loaded = DibToQImage(bitmap.bitmap);
  if (loaded.isNull() || loaded.width() <= 0 || loaded.height() <= 0) return false;
  // QPainter cannot draw on an image with a colour table, so the picture is converted to 32 bits
  // before the texts are painted into it.
  QImage picture = loaded.convertToFormat(QImage::Format_RGB32);
  if (picture.isNull()) return false;

  QPainter painter(&picture);
  painter.setPen(ToQColor(MapPaletteColour(RGB(0, 0, 0))));
  // The version line, centred across the picture from y 110.
  const QString version = m_client ? ToQString(m_client->GetSplashVersionText()) : QString();
  // These metrics belong to the painter's default font and are taken before the 8 point font is
  // set. They give both the version line's height and the gap below it.
  const QFontMetrics defaultMetrics(painter.font());
  const QRect measured =
      defaultMetrics.boundingRect(QRect(0, 0, picture.width(), 0), Qt::AlignHCenter, version);
  const QRect versionRect(0, 110, picture.width(), measured.height());
  painter.drawText(versionRect, Qt::AlignHCenter | Qt::TextDontClip, version);
  // The notice below it, one line further down, word-wrapped, in 8 points.
  const int top = versionRect.bottom() + 1 + defaultMetrics.height();
  QFont body("Arial");
  body.setPointSize(8);
  painter.setFont(body);
  const QString notice = m_client ? ToQString(m_client->GetSplashBodyText()) : QString();
  // The notice keeps 4 pixels free on either side. The height is held at 0 or more for a picture
  // that ends above the notice's start.
  painter.drawText(QRect(4, top, picture.width() - 8, std::max(0, picture.height() - top)),
                   Qt::AlignHCenter | Qt::TextWordWrap, notice);
  painter.end();
  m_picture = picture;

  // The window takes the picture's exact size, so paintEvent can draw it at the origin without
  // scaling.
  setFixedSize(m_picture.size());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  // The timer starts last, so none of the failure returns above leaves one running.
  m_timerId = startTimer(kTimerInterval, Qt::PreciseTimer);
  return true;
}

void CSplashDlg::StopTimer() {
  // An id of 0 means that no timer runs, which makes repeated calls harmless: a click, the timer
  // event and the destructor all come through here.
  if (m_timerId != 0) {
    killTimer(m_timerId);
    m_timerId = 0;
  }
}

void CSplashDlg::paintEvent(QPaintEvent*) {
  if (m_picture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, m_picture);
}

void CSplashDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  // The timer is stopped before the dialog ends, so it cannot end the dialog a second time.
  StopTimer();
  m_picture = QImage();
  EndDialog(IDOK);
}

void CSplashDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_timerId || m_timerId == 0) return;
  StopTimer();
  EndDialog(IDOK);
}

void ShowSplashDlg(const CClientBase* client, CWnd* parent) {
  CSplashDlg dialog(client, parent ? parent->GetWidget() : nullptr);
  dialog.DoModal();
}

// ---------------------------------------------------------------------------
// Terms acceptance

CDisclaimerDlg::CDisclaimerDlg(const CClientBase* client, QWidget* parent)
    : CDialog(parent), m_client(client) {
  SetControlId(this, IDD_DISCLAIMER);
}

int CDisclaimerDlg::DoModal() {
  // A failed set-up returns 0, which differs from both button results. After exec, a result other
  // than IDOK counts as IDCANCEL, so closing the box in another way is not taken as acceptance.
  if (!OnInitDialog()) return 0;
  return exec() == IDOK ? IDOK : IDCANCEL;
}

bool CDisclaimerDlg::OnInitDialog() {
  if (m_initialised) return true;
  m_initialised = true;
  // The white of the terms text's surroundings follows the palette; the text
  // background itself stays pure white.
  const QColor white = ToQColor(MapPaletteColour(RGB(255, 255, 255)));
  if (!white.isValid()) return false;

  setWindowTitle(ToQString(StartupString(IDS_TERMS_CAPTION, "Licence Acceptance")));
  auto* top = new QVBoxLayout(this);
  auto* heading = new QLabel(this);
  SetControlId(heading, IDC_TERMS_HEADING);
  QFont font("Arial");
  font.setPointSize(18);
  heading->setFont(font);
  heading->setText(StaticText(StartupString(IDS_TERMS_PLEASE_READ, "Please read carefully!")));
  top->addWidget(heading);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  QPalette surround = scroll->palette();
  surround.setColor(QPalette::Window, white);
  surround.setColor(QPalette::Base, white);
  scroll->setPalette(surround);
  scroll->setAutoFillBackground(true);
  auto* terms = new QLabel;
  SetControlId(terms, IDC_TERMS_TEXT);
  terms->setWordWrap(true);
  // Plain text keeps the label from reading markup-like characters in the terms as rich text.
  terms->setTextFormat(Qt::PlainText);
  terms->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  terms->setMargin(6);
  // The terms carry the heading's words too; shown above them, they are not
  // repeated in the text.
  std::string termsText = m_client ? m_client->GetTermsAndConditionsText() : std::string();
  const std::string headingText = StartupString(IDS_TERMS_PLEASE_READ, "Please read carefully!");
  // Only the first occurrence is looked at, and only at the start of a line, so the same words
  // inside a sentence stay. For "Please read carefully!\nText", at is 0 and end is 22; the line
  // break moves end to 23, and "Text" remains. Testing at == 0 first keeps at - 1 from wrapping
  // round.
  if (const size_t at = termsText.find(headingText);
      !headingText.empty() && at != std::string::npos && (at == 0 || termsText[at - 1] == '\n')) {
    size_t end = at + headingText.size();
    if (end < termsText.size() && termsText[end] == '\n') ++end;
    termsText.erase(at, end - at);
  }
  terms->setText(StaticText(termsText));
  QPalette text = terms->palette();
  text.setColor(QPalette::Window, Qt::white);
  text.setColor(QPalette::WindowText, Qt::black);
  terms->setPalette(text);
  terms->setAutoFillBackground(true);
  // The scroll area takes ownership of the label here, which is why it was created without a
  // parent.
  scroll->setWidget(terms);
  scroll->setMinimumSize(520, 300);
  top->addWidget(scroll, 1);

  auto* row = new QHBoxLayout;
  top->addLayout(row);
  auto* line = new QLabel(this);
  SetControlId(line, IDC_TERMS_ACCEPT_LINE);
  line->setText(StaticText(
      StartupString(IDS_TERMS_ACCEPT_LINE, "I have read and accept the terms && conditions:")));
  row->addWidget(line, 1);
  // The single '&' makes A the button's shortcut key; button texts do not go through StaticText.
  auto* accept = new QPushButton("&Accept", this);
  SetControlId(accept, IDOK);
  auto* cancel = new QPushButton("Cancel", this);
  SetControlId(cancel, IDCANCEL);
  row->addWidget(accept);
  row->addWidget(cancel);
  connect(accept, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
  return true;
}

int ShowDisclaimerDlg(const CClientBase* client, CWnd* parent) {
  CDisclaimerDlg dialog(client, parent ? parent->GetWidget() : nullptr);
  // Callers should go on only for IDOK, since both 0 and IDCANCEL mean that the terms were not
  // accepted.
  return dialog.DoModal();
}
