/*
 * Produces a one-page report on a wreck examination and, separately, shows the start-up notice
 * about the wreck data. Print and Preview both store the reporter's name, then build a temporary
 * view whose callbacks lead back into OnPreparePrinting and OnPrint. OnPrint first derives the
 * line and column size from the rectangle it is given; Out and the wrapped text blocks depend on
 * these members, so no text may be placed before them. The page combines the wreck record with
 * what the dialog holds at that moment: name, date and check boxes. The notice is a modal dialog
 * with a picture painted in code, left through Accept or Decline.
 */
#include "wrecks/ui/WreckPrintDlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/EditClock.h"
#include "controls/MyButton.h"
#include "foundation/AngleFormat.h"
#include "foundation/PositionText.h"
#include "foundation/SettingsStore.h"
#include "platform/core/Text.h"
#include "platform/qt/PrintDialogSetup.h"
#include "platform/qt/Printing.h"
#include "wrecks/Wreck.h"

namespace {

// The two command ids also serve as object names of the Print and Preview buttons, so a lookup by
// object name depends on these numbers.
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
// Written as its two UTF-8 bytes, so the printed text does not depend on the encoding of the
// source file.
constexpr const char* kDeg = "\xC2\xB0";  // the degree sign

// The view the framework's printing loop drives; it hands the page to the
// dialog.
class CWreckPrintView : public CView {
 public:
  // The view only borrows the dialog. It is created on the stack for a single job, so the dialog
  // outlives it.
  explicit CWreckPrintView(CWreckPrintDlg* dialog) : m_pDialog(dialog) {}
  bool OnPreparePrinting(CPrintInfo* info) override { return m_pDialog->OnPreparePrinting(info); }
  void OnPrint(CDC* dc, CPrintInfo* info) override { m_pDialog->OnPrint(dc, info); }

 private:
  CWreckPrintDlg* m_pDialog;
};

// A table text by code; empty outside the table or where it has no entry.
std::string TableText(const char* const* table, int size, int code) {
  // The range is tested before the entry is read, and a null entry is caught before a std::string
  // would be built from it, which is undefined. With size 5, the codes -1 and 5 both give an empty
  // text.
  if (code < 0 || code >= size || !table[code]) return std::string();
  return table[code];
}

}  // namespace

// Section and entry of the stored reporter's name. OnInitDialog reads with the same pair that
// OnKillfocusName writes, so changing either text loses names stored earlier.
const char* const CWreckPrintDlg::m_SectionTxt = "Print";
const char* const CWreckPrintDlg::m_NameTxt = "Name";

CWreckPrintDlg::CWreckPrintDlg(QWidget* parent) : CDialog(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Print Wreck");
  setModal(true);
  // The date starts as the current local time, before the edit is attached to it in OnInitDialog.
  m_Date = GetLocalDateTime();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  grid->addWidget(new QLabel("Reported by", this), 0, 0);
  m_pName = new QLineEdit(this);
  m_pName->setObjectName("32155");
  grid->addWidget(m_pName, 0, 1);
  grid->addWidget(new QLabel("Date", this), 1, 0);
  m_pDate = new CEditClock(this, 1322, CLOCK_EDIT_DATE);
  grid->addWidget(m_pDate, 1, 1);
  m_pConfidence = new QCheckBox("Keep as Commercial in Confidence", this);
  m_pConfidence->setObjectName("1320");
  layout->addWidget(m_pConfidence);
  auto* note = new QLabel(
      "Reported details can be kept as Commercial in Confidence for a period of 5 Years, however "
      "the object "
      "must be charted if significant",
      this);
  note->setWordWrap(true);
  layout->addWidget(note);
  m_pPhotographs = new QCheckBox("Photographs and other graphics may be used", this);
  m_pPhotographs->setObjectName("1328");
  m_pPhotographs->setChecked(true);
  layout->addWidget(m_pPhotographs);

  auto* buttons = new QHBoxLayout;
  m_pPrint = new QPushButton("&Print", this);
  m_pPrint->setObjectName(QString::number(ID_FILE_PRINT));
  m_pPreview = new QPushButton("Pre&view", this);
  m_pPreview->setObjectName(QString::number(ID_FILE_PRINT_PREVIEW));
  m_pOk = new COk(this);
  // Push buttons in a QDialog are auto-default, so without this Enter in the name field could
  // start a print job.
  for (QPushButton* b : {m_pPrint, m_pPreview}) b->setAutoDefault(false);
  buttons->addWidget(m_pPrint);
  buttons->addWidget(m_pPreview);
  buttons->addStretch(1);
  buttons->addWidget(m_pOk);
  layout->addLayout(buttons);
  setMinimumWidth(420);

  // The filter lets eventFilter see the name field losing the focus without a subclass of
  // QLineEdit.
  m_pName->installEventFilter(this);
  connect(m_pPrint, &QPushButton::clicked, this, [this] { OnFilePrint(); });
  connect(m_pPreview, &QPushButton::clicked, this, [this] { OnFilePrintPreview(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { PressOK(); });
}

CWreckPrintDlg::~CWreckPrintDlg() = default;

bool CWreckPrintDlg::OnInitDialog() {
  m_pOk->SetIcon();
  const QIcon print = ControlsIcon(25443);
  // A missing icon resource leaves the button with its text alone.
  if (!print.isNull()) m_pPrint->setIcon(print);
  const QIcon preview = ControlsIcon(30714);
  if (!preview.isNull()) m_pPreview->setIcon(preview);
  m_pName->setText(QString::fromStdString(CSettingsStore::GetString(m_SectionTxt, m_NameTxt, "")));
  // The edit is given the address of m_Date, the same member OnPrint formats for the "Reported By"
  // line.
  m_pDate->SetClock(&m_Date);
  m_pPhotographs->setChecked(true);
  return true;
}

// The event is only observed and then passed on to the base class, because the line edit still has
// to handle its own loss of focus.
bool CWreckPrintDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pName && event->type() == QEvent::FocusOut) OnKillfocusName();
  return CDialog::eventFilter(watched, event);
}

// Also called directly by Print and Preview, so storing the name does not depend on a focus change
// having happened. A field that was emptied is stored as an empty text.
void CWreckPrintDlg::OnKillfocusName() {
  CSettingsStore::WriteString(m_SectionTxt, m_NameTxt, m_pName->text().toStdString());
}

bool CWreckPrintDlg::OnPreparePrinting(CPrintInfo* info) {
  info->SetMaxPage(1);
  // Without a wreck the job is refused here; OnPrint has its own test as well.
  return m_pWreck != nullptr;
}

int CWreckPrintDlg::OnFilePrint() {
  // The name as typed goes with the page and is kept.
  OnKillfocusName();
  CWreckPrintView view(this);
  // A printer set beforehand skips the dialog and stays the property of the caller; otherwise a
  // local printer lives just for this call.
  if (m_pPrinter) return PrintView(&view, m_pPrinter);
  QPrinter printer(QPrinter::HighResolution);
  // The job title falls back to plain "Wreck" when no record is set, since the name can't be read
  // through a null pointer.
  if (!RunPrintDialog(&printer, this, m_pWreck ? "Wreck " + m_pWreck->GetName() : "Wreck"))
    return -1;
  return PrintView(&view, &printer);
}

// Uses the same view and therefore the same drawing code as Print, so the preview shows the layout
// that goes on paper. The printer set with SetPrinter plays no part here.
void CWreckPrintDlg::OnFilePrintPreview() {
  OnKillfocusName();
  CWreckPrintView view(this);
  PrintPreview(&view, this);
}

void CWreckPrintDlg::Out(CDC* dc, int line, int column, const std::string& text) {
  dc->TextOut(m_rectDraw.left + column * m_nCharWidth, m_rectDraw.top + line * m_nLineHeight, text);
}

void CWreckPrintDlg::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!m_pWreck) return;
  const CWreck& w = *m_pWreck;
  m_rectDraw = info->m_rectDraw;
  // The margins are taken off in the units of the given rectangle, the left one twice as wide as
  // the others. A rectangle of 4800 by 6800 leaves 4200 by 6400 for the grid.
  m_rectDraw.left += 400;
  m_rectDraw.top += 200;
  m_rectDraw.right -= 200;
  m_rectDraw.bottom -= 200;
  // Both sizes are cut to whole units, so the grid can't grow past the rectangle: 6400 / 53 gives
  // 120, and 53 lines use 6360; 4200 / 80 gives 52.
  m_nLineHeight = m_rectDraw.Height() / kLines;
  m_nCharWidth = m_rectDraw.Width() / kColumns;

  CFont header("Liberation Sans", m_nLineHeight, FW_BOLD);
  // The font takes its width from the column, so the text scales with the same measure as the
  // grid. The body font below is a copy and inherits this.
  header.width = m_nCharWidth;
  header.underline = true;
  CFont body = header;
  body.weight = FW_NORMAL;
  body.underline = false;

  // The font found in the device context is kept and selected again at the end, so the caller gets
  // its context back as it was.
  const CFont previous = dc->SelectFont(header);
  Out(dc, 0, 25, "Quorvane Tessaly Limited.");
  Out(dc, 2, 0, "REPORT OF WRECK EXAMINATION");
  Out(dc, 2, 45, Format("Wreck No: %s", w.GetObjectIDStr().c_str()));

  dc->SelectFont(body);
  Out(dc, 4, 0, Format("General Area: %s", w.GetGeneralArea().c_str()));
  Out(dc, 6, 0, Format("Date Located: %s", w.GetLocatedDateStr().c_str()));
  // Only the caption depends on the dived flag; the date printed is the same field in both cases.
  Out(dc, 6, 40,
      Format(w.GetDived() ? "Date Dived: %s" : "Date Examined: %s",
             w.GetExaminedDateStr().c_str()));
  Out(dc, 8, 0, Format("Vessel Name: %s", w.GetName().c_str()));
  auto block = [&](int from, int to, const std::string& text) {
    const CRect rect(m_rectDraw.left, m_rectDraw.top + from * m_nLineHeight, m_rectDraw.right,
                     m_rectDraw.top + to * m_nLineHeight);
    dc->DrawText(text, rect, DT_WORDBREAK);
  };
  block(10, 15, Format("Details of Loss: %s", w.GetCircumstancesOfLossStr().c_str()));

  // The numeric method reads "other" for a record whose method was never
  // chosen as well; the stored code tells them apart. A method the form
  // does not list (such as "EDM") is another method; none chosen prints no
  // line.
  const std::string method = w.GetPositionMethodCode();
  if (method == "GPS")
    Out(dc, 16, 0, "Method of Positioning: GPS");
  else if (method == "DGPS")
    Out(dc, 16, 0, "Method of Positioning: DGPS");
  else if (!method.empty())
    Out(dc, 16, 0, "Method of Positioning: Other");
  // The WGS84 position takes precedence when its flag is set. In the point, y is the latitude and
  // x the longitude, hence the order of the two calls below.
  const tagXY& at = w.GetWgs84Flag() ? w.GetWgs84Position() : w.GetGeog();
  Out(dc, 18, 0,
      Format("Located Position: %s  %s", FormatPositionAngle(at.y, ANGLE_LATITUDE_DM).c_str(),
             FormatPositionAngle(at.x, ANGLE_LONGITUDE_DM).c_str()));
  if (w.GetWgs84Flag()) Out(dc, 20, 0, "WGS84 Position");
  if (w.GetAgreeWithChart()) Out(dc, 20, 40, "Corrected to agree with the chart");

  Out(dc, 22, 0, "Depth Data:");
  // Method 1 prints the echo sounder wording; every other value takes the depth gauge wording,
  // which has no tide line.
  if (w.GetDepthMethod() == 1) {
    // A value of zero or less counts as not recorded and leaves its line blank, while the "Depth
    // Data:" caption stays.
    if (w.GetDepth() > 0)
      Out(dc, 22, 20, Format("Least Depth by echo sounder:   %6.2lfm.", double(w.GetDepth())));
    if (w.GetWaterDepth() > 0)
      Out(dc, 23, 20, Format("General Depth by echo sounder: %6.2lfm.", double(w.GetWaterDepth())));
    // The tide remark belongs to the depths above, so it appears only when at least one was
    // printed. Uncorrected depths also carry the date and time of observation, which a later tide
    // correction needs.
    if (w.GetDepth() > 0 || w.GetWaterDepth() > 0) {
      if (w.GetTideCorrected())
        Out(dc, 24, 0, "Depths corrected for height of tide");
      else
        Out(dc, 24, 0,
            Format("Depths NOT corrected for height of tide      Observed %s  %s",
                   w.GetDepthDateStr().c_str(), w.GetDepthTimeStr().c_str()));
    }
  } else {
    if (w.GetDepth() > 0)
      Out(dc, 22, 20, Format("Depth to bottom by Depth Gauge: %6.2lfm.", double(w.GetDepth())));
    if (w.GetHeight() > 0)
      Out(dc, 23, 20, Format("Height of wreck by Depth Gauge: %6.2lfm.", double(w.GetHeight())));
  }

  Out(dc, 26, 0, "Contact Data:");
  auto measured = [](bool exact) { return exact ? "  Measured" : "  Estimated"; };
  if (w.GetShadowHeight() > 0)
    Out(dc, 26, 20,
        Format("Height above bottom: %6.2lfm.", double(w.GetShadowHeight())) +
            measured(w.GetExactHeight()));
  // The font is proportional, so equal character counts would not line the values up; the padding
  // differs per caption, 23 spaces here and 15 for the width.
  if (w.GetSonarLength() > 0)
    Out(dc, 27, 20,
        "Length:" + std::string(23, ' ') + Format("%6.2lfm.", double(w.GetSonarLength())) +
            measured(w.GetExactLength()));
  if (w.GetSonarWidth() > 0)
    Out(dc, 28, 20,
        "Width/Beam:" + std::string(15, ' ') + Format("%6.2lfm.", double(w.GetSonarWidth())) +
            measured(w.GetExactWidth()));
  if (w.GetSonarLength() > 0 || w.GetSonarWidth() > 0) {
    // The axis is cut to whole degrees while the bows figure is rounded by the format: 350.7
    // prints 350 / 170 with bows 351. An axis of 180 gives 000. The pair stays within 0 to 359
    // only if the orientation does.
    const int a = static_cast<int>(std::floor(w.GetOrientation()));
    // The reciprocal of the axis: 350 gives 170, 10 gives 190.
    const int b = a < 180 ? a + 180 : a - 180;
    Out(dc, 30, 20,
        Format("Orientation: %03d%s / %03d%s   (Bows: %03.0lf%s)", a, kDeg, b, kDeg,
               double(w.GetOrientation()), kDeg));
  }
  // An unknown code still prints the caption, with nothing after it. The size passed must not
  // exceed the entries in the table, as it is the bound TableText checks.
  Out(dc, 32, 0,
      Format("Sonar Signal Strength: %s",
             TableText(m_ContactQualityTxt, 5, w.GetSonarSignalStrength()).c_str()));
  Out(dc, 34, 0,
      Format("Magnetic Anomaly     : %s",
             TableText(m_MagneticQualityTxt, 5, w.GetMagneticAnomaly()).c_str()));
  // The three scour texts share one line at columns 0, 28 and 56. The direction is printed only
  // with a depth or a length; otherwise a bare "Scour:" stands in its place.
  const bool scour = w.GetScourDepth() > 0 || w.GetScourLength() > 0;
  if (w.GetScourDepth() > 0)
    Out(dc, kScourLine, 0, Format("Scour Depth: %6.2lfm.", double(w.GetScourDepth())));
  if (w.GetScourLength() > 0)
    Out(dc, kScourLine, 28, Format("Scour Length: %6.2lfm.", double(w.GetScourLength())));
  if (scour)
    Out(dc, kScourLine, 56,
        Format("Direction (Towards): %3.0lf%s", double(w.GetScourOrientation()), kDeg));
  else
    Out(dc, kScourLine, 56, "Scour:");
  // Here an unknown code is spelled out as "n/a", unlike the two quality texts above.
  std::string texture = TableText(m_BottomTextureTxt, 15, w.GetBottomTexture());
  if (texture.empty()) texture = "n/a";
  Out(dc, 36, 0, Format("Bottom Texture: %s", texture.c_str()));
  Out(dc, 38, 0, "Debris Field: ");
  // Without a length the direction is left out too, and just the caption remains.
  if (w.GetDebrisLength() != 0)
    Out(dc, 38, 20,
        Format("Length: %6.2lf m      Direction (Towards): %3.0lf%s", double(w.GetDebrisLength()),
               double(w.GetDebrisDirection()), kDeg));
  Out(dc, 40, 0, Format("Buoyage: %s", w.GetMarkersStr().c_str()));
  block(42, 47, Format("Description : %s", w.GetGeneralCommentsStr().c_str()));

  // The name comes straight from the edit rather than from the settings, and the date is worked
  // out from the day of the year together with the year.
  Out(dc, 48, 0,
      Format("Reported By : %s       Date %s", m_pName->text().toStdString().c_str(),
             FormatDayOfYear(m_Date.dayOfYear, m_Date.year, 1).c_str()));
  int next;
  if (m_pConfidence->isChecked()) {
    Out(dc, 50, 0, "Please keep as Commercial in Confidence for a period of 5 years");
    Out(dc, 51, 0, "However I understand the object must be charted if significant");
    next = 52;
  } else {
    Out(dc, 50, 0, "Please feel free to use as required");
    next = 51;
  }
  Out(dc, next, 0,
      m_pPhotographs->isChecked() ? "Photographs and other graphics may be used"
                                  : "Photographs and other graphics may NOT be used");
  dc->SelectFont(previous);
}

// Splash ----------------------------------------------------------------------

const char* const CWreckSplash::m_NoticeTxt =
    "The wreck and obstruction records shown by this program are taken from the wreck database "
    "supplied "
    "with it. They are given for information only: positions, depths and descriptions may be "
    "incomplete "
    "or out of date and must not be used for navigation. Please report any wreck you examine so "
    "that "
    "the records can be kept up to date.";

// Later shapes cover earlier ones, so the order of drawing is sea, seabed, hull, and then the two
// lines rising from it.
QImage WreckSplashPicture() {
  QImage image(480, 360, QImage::Format_RGB888);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sea(0, 0, 0, 360);
  sea.setColorAt(0, QColor(120, 180, 220));
  sea.setColorAt(0.35, QColor(30, 90, 150));
  sea.setColorAt(1, QColor(5, 25, 60));
  // A new QImage has undefined pixels; this fill covers the whole picture and so also initialises
  // it.
  p.fillRect(image.rect(), sea);
  // The seabed and a hull lying on it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(150, 130, 90));
  p.drawPolygon(QPolygon({QPoint(0, 320), QPoint(140, 300), QPoint(300, 315), QPoint(480, 295),
                          QPoint(480, 360), QPoint(0, 360)}));
  p.setBrush(QColor(70, 50, 40));
  p.drawPolygon(QPolygon({QPoint(110, 300), QPoint(360, 285), QPoint(390, 260), QPoint(150, 268)}));
  p.setPen(QPen(QColor(70, 50, 40), 6));
  p.drawLine(220, 270, 235, 200);
  p.drawLine(300, 265, 310, 215);
  // Painting is ended before the image is returned, so no active painter still refers to it.
  p.end();
  return image;
}

CWreckSplash::CWreckSplash(QWidget* parent) : CDialog(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Wrecks");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  m_pTitle = new QLabel("Wreck Database", this);
  m_pTitle->setObjectName("32246");
  m_pTitle->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_pTitle);
  m_pPicture = new QLabel(this);
  m_pPicture->setObjectName("1281");
  m_pPicture->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_pPicture);
  m_pNotice = new QLabel(this);
  m_pNotice->setObjectName("1282");
  m_pNotice->setWordWrap(true);
  m_pNotice->setMaximumWidth(480);
  layout->addWidget(m_pNotice, 0, Qt::AlignHCenter);
  auto* buttons = new QHBoxLayout;
  m_pAccept = new QPushButton("Accept", this);
  m_pAccept->setObjectName(QString::number(IDOK));
  m_pDecline = new QPushButton("Decline", this);
  m_pDecline->setObjectName(QString::number(IDCANCEL));
  buttons->addStretch(1);
  buttons->addWidget(m_pAccept);
  buttons->addWidget(m_pDecline);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // Accept ends through PressOK and Decline through OnCancel, so the caller of the modal dialog
  // can tell them apart by its result.
  connect(m_pAccept, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_pDecline, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CWreckSplash::OnInitDialog() {
  QFont title("DejaVu Sans");
  title.setPixelSize(56);  // a cell 72 pixels high
  title.setBold(true);
  m_pTitle->setFont(title);
  // A copy of the label's palette is changed in the text colour alone, which keeps its other
  // colours.
  QPalette red = m_pTitle->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  m_pTitle->setPalette(red);
  m_pPicture->setPixmap(QPixmap::fromImage(WreckSplashPicture()));
  QFont buttons("DejaVu Sans");
  buttons.setPixelSize(16);
  buttons.setBold(true);
  m_pAccept->setFont(buttons);
  m_pDecline->setFont(buttons);
  m_pNotice->setText(QString::fromUtf8(m_NoticeTxt));
  // The whole notice shows: the window is laid out again for the text.
  m_pNotice->setMinimumWidth(480);
  // The height follows from the wrapped text at 480 pixels, so the text must be set before this
  // line, and the window can only be fitted after it.
  m_pNotice->setMinimumHeight(m_pNotice->heightForWidth(480));
  adjustSize();
  return true;
}
