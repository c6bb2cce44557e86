/*
 * Shows the fix, the dilutions of precision and the twelve satellite slots of a GPS decoder, with
 * a sky plot beside them. The constructor builds the controls with empty labels; Create then
 * stores parent and decoder, disables the parent, lets OnInitDialog fill in texts and colours, and
 * runs the first Update. Later refreshes come from callers of Update, which reads everything
 * afresh from the decoder. OnClose gives the parent back, and the destructor does so if the window
 * is still open.
 */
#include "instruments/ui/SatInfoDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cfloat>

#include "controls/ControlsStrings.h"
#include "controls/EditAngle.h"
#include "controls/MyButton.h"
#include "foundation/ColourPalette.h"
#include "platform/core/Text.h"
#include "platform/qt/QtDC.h"

namespace {
QLabel* Static(QWidget* parent, int id, const std::string& text = std::string()) {
  auto* l = new QLabel(ToQString(text), parent);
  SetControlId(l, id);
  return l;
}
}  // namespace

CSkyPlotCtrl::CSkyPlotCtrl(QWidget* parent) : QWidget(parent) { setMinimumSize(220, 220); }

void CSkyPlotCtrl::SetPicture(const QImage& image) {
  m_picture = image;
  // Only schedules a repaint. The stored image lets paintEvent redraw the control at any time
  // without going back to the decoder.
  update();
}

void CSkyPlotCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!m_picture.isNull()) p.drawImage(0, 0, m_picture);
}

uint32_t CSatInfoDlg::CloseMessage() {
  // Registered once, on first use. The same string yields the same message number, so a parent can
  // compare incoming messages with CloseMessage().
  static const uint32_t msg =
      RegisterWindowMessage("UWM_CLOSE_SAT_INFO_WND-{B0EBB800-E343-4CEF-9755-6D78B92AA6B5}");
  return msg;
}

CSatInfoDlg::CSatInfoDlg() : CDialog(nullptr) {
  setWindowTitle("Satellite Information");
  SetControlId(this, IDD);
  BuildControls();
}

// OnClose clears m_created, so a window closed earlier does not touch its parent here. While the
// window is open the parent is dereferenced, so it must outlive the window.
CSatInfoDlg::~CSatInfoDlg() {
  // A window destroyed while open gives its parent back.
  if (m_created && m_parent && m_parent->GetWidget()) m_parent->GetWidget()->setEnabled(true);
}

void CSatInfoDlg::BuildControls() {
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  top->addLayout(left);
  m_skyPlot = new CSkyPlotCtrl(this);
  SetControlId(m_skyPlot, 21428);
  left->addWidget(m_skyPlot, 1);

  auto* fix = new QGridLayout;
  left->addLayout(fix);
  int row = 0;
  // Each call fills the next grid row, so the order of the calls below is the order on the screen.
  // The label starts empty; OnInitDialog finds it again by its id to set the text.
  auto pair = [&](int labelId, QWidget* value) {
    fix->addWidget(Static(this, labelId), row, 0);
    fix->addWidget(value, row, 1);
    ++row;
  };
  m_latitude = new CDispAngle(this, 32125, ANGLE_LATITUDE_PREFERRED);
  m_longitude = new CDispAngle(this, 32138, ANGLE_LONGITUDE_PREFERRED);
  m_mode = Static(this, 21407);
  m_quality = Static(this, 21427);
  m_visible = Static(this, 21411);
  m_used = Static(this, 21410);
  m_hdop = new CDispReal(this, 21401, 1);
  m_vdop = new CDispReal(this, 21442, 1);
  m_pdop = new CDispReal(this, 21413, 1);
  pair(21403, m_latitude);
  pair(21405, m_longitude);
  pair(21406, m_mode);
  pair(21426, m_quality);
  pair(21409, m_visible);
  pair(21408, m_used);
  pair(21400, m_hdop);
  pair(21441, m_vdop);
  pair(21412, m_pdop);

  auto* right = new QVBoxLayout;
  top->addLayout(right);
  auto* bars = new QGridLayout;
  right->addLayout(bars);
  // Slot k has its PRN label at id 21414 + k (21414 to 21425) and its bar at 21429 + k (21429 to
  // 21440). The ids between the two ranges belong to the quality row and the sky plot, so more
  // slots would collide with them.
  for (int k = 0; k < 12; ++k) {
    m_prn[k] = Static(this, 21414 + k);
    m_prn[k]->setMinimumWidth(32);
    m_signal[k] = new QProgressBar(this);
    SetControlId(m_signal[k], 21429 + k);
    m_signal[k]->setTextVisible(false);
    bars->addWidget(m_prn[k], k, 0);
    bars->addWidget(m_signal[k], k, 1);
  }
  right->addStretch(1);
  m_close = new CMyButton(this, 1);
  m_close->setText("Close");
  right->addWidget(m_close);
  connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
}

int CSatInfoDlg::Create(CWnd* parent, COruk* gps) {
  m_parent = parent;
  m_gps = gps;
  // The graph works on the decoder's own satellite table, the same one that Update reads for the
  // slots, or on null without a decoder.
  m_graph.SetSatInfo(gps ? gps->GetSatInfo() : nullptr);
  if (parent && parent->GetWidget()) parent->GetWidget()->setEnabled(false);
  OnInitDialog();
  show();
  m_created = 1;
  Update(true);
  return m_created;
}

bool CSatInfoDlg::OnInitDialog() {
  const char* modes[] = {"No Position", "2D Position", "3D Position"};
  // Indexed by the decoder's status, while the mode texts are indexed by GetPqly. Status 0 and
  // status 4 both read "No Data".
  const char* qualities[] = {"No Data", "Data Ok", "Data Bad", "Data Ok (No Differential)",
                             "No Data"};
  for (int i = 0; i < 3; ++i) m_modeTexts[i] = modes[i];
  for (int i = 0; i < 5; ++i) m_qualityTexts[i] = qualities[i];
  // The library's label texts already end in a colon.
  FindControl<QLabel>(this, 21403)->setText(ToQString(controls::LoadControlsString(25888)));
  FindControl<QLabel>(this, 21405)->setText(ToQString(controls::LoadControlsString(25889)));
  FindControl<QLabel>(this, 21406)->setText(ToQString(controls::LoadControlsString(31114)));
  const std::pair<int, const char*> labels[] = {{21426, "Quality"},    {21409, "Sats. Visible"},
                                                {21408, "Sats. Used"}, {21400, "HDOP"},
                                                {21441, "VDOP"},       {21412, "PDOP"}};
  for (const auto& [id, text] : labels) FindControl<QLabel>(this, id)->setText(QString(text) + ":");
  m_close->SetIcon();
  // The range matches the clamp to 0..99 in Update; the two must change together.
  for (QProgressBar* bar : m_signal) bar->setRange(0, 99);
  m_graph.SetBGColour(MapPaletteColour(0));
  m_graph.SetElevationRingColour(MapPaletteColour(0xffffff));
  m_graph.SetMinElevationRingColour(MapPaletteColour(0xffffff));
  m_graph.SetAzimuthSectorColour(MapPaletteColour(0));
  m_graph.SetSatelliteTextColour(true, MapPaletteColour(0xff00));
  m_graph.SetSatelliteTextColour(false, MapPaletteColour(0xff0000));
  m_graph.SetSatPositionTrailColour(true, MapPaletteColour(0xff00));
  m_graph.SetSatPositionTrailColour(false, MapPaletteColour(0xff0000));
  return true;
}

void CSatInfoDlg::Update(bool) {
  // Without a decoder the controls keep whatever they show.
  if (!m_gps) return;
  const std::string none = controls::NoValueText();
  // x is the longitude and y the latitude. DBL_MAX marks a coordinate without a value, and each is
  // tested on its own.
  const tagXYZ& pos = m_gps->GetWGS84Pos();
  if (pos.y == DBL_MAX)
    m_latitude->SetText(none);
  else
    m_latitude->SetAngle(pos.y);
  if (pos.x == DBL_MAX)
    m_longitude->SetText(none);
  else
    m_longitude->SetAngle(pos.x);
  // Values outside the text tables show the not-available text.
  const int pqly = m_gps->GetPqly();
  const int status = m_gps->GetStatus();
  m_mode->setText(ToQString(pqly >= 0 && pqly < 3 ? m_modeTexts[pqly] : none));
  m_quality->setText(ToQString(status >= 0 && status < 5 ? m_qualityTexts[status] : none));
  m_visible->setText(ToQString(Format("%d", m_gps->GetNoSatsVisible())));
  m_used->setText(ToQString(Format("%d", m_gps->GetNoSatsUsed())));
  // DBL_MAX means "no value" here too; the dop helper below turns 0 into it so that both cases end
  // in the same text.
  auto real = [&](CDispReal* c, double v) {
    if (v == DBL_MAX)
      c->SetText(none);
    else
      c->SetReal(v);
  };
  // A dilution is at least 1: 0 is the decoder's "not received yet" (no GSA,
  // or a GGA without HDOP).
  auto dop = [&](CDispReal* c, double v) { real(c, v > 0.0 ? v : DBL_MAX); };
  dop(m_hdop, m_gps->GetHDOP());
  dop(m_pdop, m_gps->GetPDOP());
  dop(m_vdop, m_gps->GetVDOP());
  const COruk::SatInfoDef* sats = m_gps->GetSatInfo();
  for (int k = 0; k < 12; ++k) {
    // A slot without a positive PRN is empty: it shows the not-available text and a bar at 0. For
    // a filled slot an SNR of 120 is drawn as 99 and one of -1 as 0.
    const bool present = sats[k].prn > 0;
    m_prn[k]->setText(ToQString(present ? Format("%d", sats[k].prn) : none));
    m_signal[k]->setValue(present ? std::clamp(sats[k].snr, 0, 99) : 0);
  }
  // The sky plot: drawn off screen at the control's size, then shown in one
  // block.
  const QSize size = m_skyPlot->size();
  // At least one pixel each way: a QImage with a zero side is null and cannot be painted on.
  QImage image(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the background must be filled before the graph draws.
  image.fill(Qt::black);
  {
    // The inner scope destroys the painter, and so finishes the drawing, before the image is
    // handed to the control.
    QPainter painter(&image);
    CQtDC dc(&painter);
    m_graph.Draw(&dc, CRect(0, 0, image.width(), image.height()));
  }
  m_skyPlot->SetPicture(image);
}

// The Close button, OnOK and OnCancel all end here. The message is posted, not sent, so the parent
// handles it from its event loop after it has been enabled again. The object is only hidden, and
// Create can show it again.
void CSatInfoDlg::OnClose() {
  if (m_parent) {
    m_parent->PostMessage(CloseMessage(), 0, 0);
    if (m_parent->GetWidget()) m_parent->GetWidget()->setEnabled(true);
  }
  m_created = 0;
  hide();
}
