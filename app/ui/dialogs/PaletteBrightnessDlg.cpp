/*
 * Lets the user set the brightness of the twilight and night palettes, with a sample picture that
 * follows each change. Slider and percentage field edit the same factor, reached through
 * Checked(); each handler stores it, updates the other control and recolours the sample. The
 * m_setting flag keeps these updates from coming back as edits. The dialog works on its own copies
 * of the factors, and the caller's values are replaced only after OK.
 */
#include "app/ui/dialogs/PaletteBrightnessDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "controls/EditReal.h"
#include "controls/MyButton.h"
#include "controls/MyMessageBox.h"
#include "foundation/Dib.h"
#include "widgets/MessageBox.h"
#include "widgets/ResourceBitmaps.h"

namespace {

// Factors, not percentages: 0.6 is shown as 60 and puts the slider at 40.
constexpr double kDefaultTwilight = 0.6;
constexpr double kDefaultNight = 0.3;

// Clamped before it is narrowed, so a result outside 0 to 255 cannot wrap. 255 at 0.5 is 127.5 and
// becomes 128.
uint8_t ScaleChannel(uint8_t value, double factor) {
  const long scaled = std::lround(double(value) * factor);  // half away from zero
  return uint8_t(std::clamp<long>(scaled, 0, 255));
}

// A factor as the whole percentage the controls show.
int Percent(double factor) { return int(std::lround(factor * 100.0)); }

// A small harbour chart in a dozen colours: deep and shallow water, drying
// ground, land, a buoyed channel, depth figures and a compass rose.
QImage DrawSampleChart() {
  // Painted in RGB32 because QPainter cannot paint on an Indexed8 image; the colour table comes
  // with the conversion at the end.
  QImage rgb(160, 120, QImage::Format_RGB32);
  rgb.fill(QColor(255, 255, 255));
  QPainter p(&rgb);
  // Smoothed edges would bring in mixed colours that the table below does not hold.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(0, 0, 160, 120, QColor(165, 210, 240));  // deep water
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 230, 250));  // shallow water
  p.drawEllipse(QRect(70, -30, 120, 110));
  p.setBrush(QColor(160, 200, 120));  // drying ground
  p.drawEllipse(QRect(95, -20, 90, 80));
  p.setBrush(QColor(240, 220, 140));  // land
  p.drawPolygon(QPolygon(
      {QPoint(110, 0), QPoint(160, 0), QPoint(160, 55), QPoint(135, 45), QPoint(120, 20)}));
  p.setPen(QPen(QColor(0, 0, 0), 1));
  p.drawLine(20, 110, 120, 30);  // leading line
  p.setBrush(QColor(220, 0, 0));
  p.drawEllipse(QRect(48, 80, 6, 6));  // port hand buoy
  p.setBrush(QColor(0, 150, 0));
  p.drawEllipse(QRect(68, 92, 6, 6));  // starboard hand buoy
  p.setPen(QColor(190, 0, 190));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRect(10, 10, 36, 36));  // compass rose
  p.drawLine(28, 6, 28, 50);
  p.drawLine(6, 28, 50, 28);
  p.setPen(QColor(0, 0, 120));
  QFont font("DejaVu Sans");
  font.setPixelSize(9);
  p.setFont(font);
  p.drawText(QPoint(80, 75), "12");
  p.drawText(QPoint(95, 100), "7");
  p.drawText(QPoint(20, 70), "25");
  p.end();
  QVector<QRgb> table;
  for (QRgb c : {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(165, 210, 240), qRgb(200, 230, 250),
                 qRgb(160, 200, 120), qRgb(240, 220, 140), qRgb(220, 0, 0), qRgb(0, 150, 0),
                 qRgb(190, 0, 190), qRgb(0, 0, 120), qRgb(128, 128, 128), qRgb(255, 255, 0)})
    table.push_back(c);
  // ThresholdDither takes the closest table colour for each pixel and scatters no dots, so the
  // areas stay plain.
  return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

}  // namespace

// Scales from the base colours and not from those last shown, so rounding does not add up over
// many moves: a base of 200 gives 60 at 0.3 and is 200 again at 1. The result is written both to
// the colours and to the bitmap's own table. Returns 1, or -1 for a null sample or a bitmap whose
// header or table does not fit.
int RecolourBrightnessSample(tagPaletteBitmap256* sample, double factor) {
  if (!sample) return -1;
  const int used = int(std::min<uint32_t>(sample->header.biClrUsed, 256));
  for (int i = 0; i < used; ++i) {
    RGBQUAD& c = sample->colours[i];
    const RGBQUAD& b = sample->base[i];
    // From 1 upwards the base is taken as it is, so the sample is not made brighter than its
    // original.
    if (factor >= 1) {
      c = b;
    } else {
      c.rgbRed = ScaleChannel(b.rgbRed, factor);
      c.rgbGreen = ScaleChannel(b.rgbGreen, factor);
      c.rgbBlue = ScaleChannel(b.rgbBlue, factor);
    }
  }
  DIBBlock& dib = sample->bitmap;
  // The size is tested first, as the header may be read only if the block is long enough to hold
  // it.
  if (dib.size() < DIB_INFO_HEADER_SIZE || GetDIBHeaderSize(dib.data()) != DIB_INFO_HEADER_SIZE)
    return -1;
  // The smaller count keeps the writes inside the colour table, since the pixels follow it. 12
  // colours take 48 bytes after the header.
  const int room = std::min(used, GetDIBFullColourCount(dib.data()));
  if (DIB_INFO_HEADER_SIZE + size_t(room) * 4 > dib.size()) return -1;
  uint8_t* table = dib.data() + DIB_INFO_HEADER_SIZE;
  for (int i = 0; i < room; ++i) {
    // A DIB colour entry is stored as blue, green, red and a reserved byte, which is left alone.
    table[4 * i] = sample->colours[i].rgbBlue;
    table[4 * i + 1] = sample->colours[i].rgbGreen;
    table[4 * i + 2] = sample->colours[i].rgbRed;
  }
  return 1;
}

// Takes the picture from the resources if it loads, and otherwise draws the chart and fills in the
// structure by hand. Returns 1, or 0 when there is no sample to fill or the drawn image gives no
// bitmap.
int LoadBrightnessSample(tagPaletteBitmap256* sample) {
  if (!sample) return 0;
  if (LoadPaletteBitmap256(sample, IDB_BRIGHTNESS_SAMPLE,
                           LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS) == 1)
    return 1;
  const QImage image = DrawSampleChart();
  DIBBlock dib = QImageToDib(image);
  if (dib.empty()) return 0;
  *sample = tagPaletteBitmap256{};
  BITMAPINFOHEADER& h = sample->header;
  h.biSize = DIB_INFO_HEADER_SIZE;
  h.biWidth = image.width();
  h.biHeight = image.height();
  h.biPlanes = 1;
  h.biBitCount = 8;
  const QVector<QRgb> table = image.colorTable();
  // RecolourBrightnessSample goes by this count, so it must match the entries filled in below.
  h.biClrUsed = h.biClrImportant = uint32_t(std::min<qsizetype>(table.size(), 256));
  for (uint32_t i = 0; i < h.biClrUsed; ++i) {
    RGBQUAD c;
    c.rgbRed = uint8_t(qRed(table[int(i)]));
    c.rgbGreen = uint8_t(qGreen(table[int(i)]));
    c.rgbBlue = uint8_t(qBlue(table[int(i)]));
    // Both start equal; recolouring later changes only colours and reads base.
    sample->colours[i] = sample->base[i] = c;
  }
  sample->bitmap = std::move(dib);
  return 1;
}

CPaletteBrightnessDlg::CPaletteBrightnessDlg(double twilight, double night, uint8_t* changed,
                                             QWidget* parent)
    : CDialog(parent), m_twilight(twilight), m_night(night), m_pChanged(changed) {
  setWindowTitle("Palette Brightness");
  auto* layout = new QVBoxLayout(this);
  auto* palettes = new QHBoxLayout();
  m_twilightButton = new QRadioButton("Twilight Palette", this);
  m_twilightButton->setObjectName(QString::number(IDC_BRIGHTNESS_TWILIGHT));
  m_nightButton = new QRadioButton("Night Palette", this);
  m_nightButton->setObjectName(QString::number(IDC_BRIGHTNESS_NIGHT));
  palettes->addWidget(m_twilightButton);
  palettes->addWidget(m_nightButton);
  palettes->addStretch();
  layout->addLayout(palettes);

  auto* grid = new QGridLayout();
  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setObjectName(QString::number(IDC_BRIGHTNESS_SLIDER));
  // The slider runs backwards, with 100% at its left end: position = 100 - percent, so 60% stands
  // at 40.
  m_slider->setRange(0, 100);
  m_slider->setPageStep(10);
  m_slider->setTickInterval(10);
  m_slider->setTickPosition(QSlider::TicksBelow);
  grid->addWidget(new QLabel("100%", this), 0, 0);
  grid->addWidget(m_slider, 0, 1);
  grid->addWidget(new QLabel("0%", this), 0, 2);
  auto* edit = new QHBoxLayout();
  auto* caption = new QLabel("Brightness", this);
  caption->setObjectName(QString::number(IDC_BRIGHTNESS_CAPTION));
  m_percent = new CEditInt(this, IDC_BRIGHTNESS_PERCENT);
  m_percent->SetLength(3);
  m_percent->SetRange(0, 100);
  m_percent->setMaximumWidth(60);
  caption->setBuddy(m_percent);
  auto* unit = new QLabel("%", this);
  unit->setObjectName(QString::number(IDC_BRIGHTNESS_UNIT));
  edit->addStretch();
  edit->addWidget(caption);
  edit->addWidget(m_percent);
  edit->addWidget(unit);
  edit->addStretch();
  grid->addLayout(edit, 1, 0, 1, 3);
  layout->addLayout(grid);

  m_picture = new QLabel(this);
  m_picture->setObjectName(QString::number(IDC_BRIGHTNESS_SAMPLE));
  m_picture->setFrameShape(QFrame::Box);
  m_picture->setFixedSize(240, 180);
  layout->addWidget(m_picture, 0, Qt::AlignHCenter);

  auto* buttons = new QHBoxLayout();
  auto* defaults = new QPushButton("Restore Defaults", this);
  defaults->setObjectName(QString::number(IDC_BRIGHTNESS_DEFAULTS));
  auto* ok = new COk(this);
  auto* cancel = new CCancel(this);
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  ok->setDefault(true);

  connect(m_twilightButton, &QRadioButton::clicked, this, [this] { OnPalette(false); });
  connect(m_nightButton, &QRadioButton::clicked, this, [this] { OnPalette(true); });
  // valueChanged and textChanged also fire when the program sets the value, hence the m_setting
  // guard in both handlers.
  connect(m_slider, &QSlider::valueChanged, this, [this](int v) { OnSlider(v); });
  connect(m_percent, &QLineEdit::textChanged, this, [this] { OnPercentEdited(); });
  connect(defaults, &QPushButton::clicked, this, [this] { OnRestoreDefaults(); });
  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CPaletteBrightnessDlg::OnInitDialog() {
  m_nightChecked = false;
  // setChecked does not emit clicked, so OnPalette does not run and the factor has to be shown
  // here.
  m_twilightButton->setChecked(true);
  ShowFactor();
  if (LoadBrightnessSample(&m_sample) != 1) {
    MemoryErrorMessage(-1, this);
    return false;
  }
  return Recolour();
}

void CPaletteBrightnessDlg::ShowFactor() {
  const int percent = Percent(Checked());
  // Without the guard the rounded figure would be stored as an edit: 0.333 shows as 33 and would
  // come back as 0.33.
  m_setting = true;
  m_slider->setValue(100 - percent);
  m_percent->SetInteger(percent);
  m_setting = false;
}

bool CPaletteBrightnessDlg::Recolour() {
  const int result = RecolourBrightnessSample(&m_sample, Checked());
  // A failure is reported once here and closes the dialog as cancelled, so the handlers need not
  // look at the result.
  if (result != 1) {
    ReportErrorCode(result, this);
    EndDialog(IDCANCEL);
    return false;
  }
  DrawSample();
  return true;
}

void CPaletteBrightnessDlg::DrawSample() {
  // The area inside the frame; the sample is stretched to fill it. If the bitmap gives no image,
  // the white ground is shown.
  const QSize size = m_picture->contentsRect().size();
  if (size.isEmpty()) return;
  QPixmap picture(size);
  picture.fill(Qt::white);
  const QImage sample = DibToQImage(m_sample.bitmap);
  if (!sample.isNull()) {
    QPainter p(&picture);
    p.drawImage(QRect(QPoint(0, 0), size), sample);
  }
  m_picture->setPixmap(picture);
}

// Changing the palette is not an edit, so the changed flag is left alone.
void CPaletteBrightnessDlg::OnPalette(bool night) {
  m_nightChecked = night;
  m_twilightButton->setChecked(!night);
  m_nightButton->setChecked(night);
  ShowFactor();
  Recolour();
}

void CPaletteBrightnessDlg::OnSlider(int position) {
  if (m_setting) return;
  const double factor = (100 - position) / 100.0;
  // An exact comparison works because both handlers divide a whole percentage by 100.0: position
  // 40 and a typed 60 give the same double.
  if (factor == Checked()) return;
  Checked() = factor;
  m_setting = true;
  m_percent->SetInteger(100 - position);
  m_setting = false;
  if (m_pChanged) *m_pChanged = 1;
  Recolour();
}

void CPaletteBrightnessDlg::OnPercentEdited() {
  // While the field is empty or invalid, as in the middle of retyping, the last factor stays in
  // force.
  if (m_setting || !m_percent->IsValid() || m_percent->GetText().empty()) return;
  const int percent = m_percent->GetInteger();
  const double factor = percent / 100.0;
  if (factor == Checked()) return;
  Checked() = factor;
  m_setting = true;
  // Only the slider is set; rewriting the field would disturb the user's typing.
  m_slider->setValue(100 - percent);
  m_setting = false;
  if (m_pChanged) *m_pChanged = 1;
  Recolour();
}

void CPaletteBrightnessDlg::OnRestoreDefaults() {
  // Both palettes are reset, not just the one on show, and the flag is raised even if they already
  // had these values.
  m_twilight = kDefaultTwilight;
  m_night = kDefaultNight;
  if (m_pChanged) *m_pChanged = 1;
  ShowFactor();
  Recolour();
}

int ShowPaletteBrightnessDlg(double* twilight, double* night, uint8_t* changed, QWidget* parent) {
  if (!twilight || !night) return 0;
  // Edits are noted in a local flag, so a cancelled dialog does not touch the caller's. That one
  // is only ever set to 1 here, and the caller must clear it beforehand.
  uint8_t edited = 0;
  CPaletteBrightnessDlg dlg(*twilight, *night, &edited, parent);
  if (dlg.DoModal() != IDOK) return 0;
  *twilight = dlg.GetTwilightFactor();
  *night = dlg.GetNightFactor();
  if (edited && changed) *changed = 1;
  return 1;
}
