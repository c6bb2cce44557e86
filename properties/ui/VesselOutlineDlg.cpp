/*
 * Two modal dialogs edit the colour, shape and size of a vessel symbol beside a preview painted by
 * the vessel's own outline routines. Both edit a working copy taken at opening; a choice in a list
 * goes into that copy, and the copy goes to the preview. OK compares it with a second copy, kept
 * as opened, and writes to the caller's storage when the two differ. The mode is the exception: a
 * click on a mode button goes straight to the caller's int. The two functions at the end refuse
 * null storage, run the dialog and turn its result into 1 or 0.
 */
#include "properties/ui/VesselOutlineDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/ColourPickerComboEx.h"
#include "controls/ControlsStrings.h"
#include "controls/MyButton.h"
#include "foundation/ColourPalette.h"
#include "foundation/Geometry.h"
#include "navigation/objects/Vessel.h"
#include "platform/qt/QtDC.h"

namespace {

// Pi, half a turn in radians; it goes to both drawing routines as their last argument.
constexpr double kHeading = 3.14159265358974;

// The order of the items is part of the data: the index in each list is what is stored as shape (0
// or 1) and size (0 to 2). Moving an item would change the meaning of values already stored.
void FillLists(QComboBox* shape, QComboBox* size) {
  shape->clear();
  shape->addItem("Vessel");
  shape->addItem(QString::fromStdString(controls::LoadControlsString(controls::IDS_SYMBOL_NONE)));
  size->clear();
  for (const char* s : {"Small", "Medium", "Large"}) size->addItem(s);
}

// The colour, shape and size rows of a group.
QGroupBox* MakeGroup(QWidget* owner, int id, const char* title, CColourPickerComboEx** colour,
                     QComboBox** shape, QComboBox** size) {
  // The group owns the three controls and Qt deletes them with it, so the pointers handed back are
  // borrowed. Object names are the control numbers as text, and both dialogs use the same three
  // numbers inside their groups.
  auto* group = new QGroupBox(title, owner);
  group->setObjectName(QString::number(id));
  auto* grid = new QGridLayout(group);
  *colour = new CColourPickerComboEx(group, IDC_OUTLINE_COLOUR);
  (*colour)->setObjectName(QString::number(IDC_OUTLINE_COLOUR));
  *shape = new QComboBox(group);
  (*shape)->setObjectName(QString::number(IDC_OUTLINE_SHAPE));
  *size = new QComboBox(group);
  (*size)->setObjectName(QString::number(IDC_OUTLINE_SIZE));
  grid->addWidget(new QLabel("Colour", group), 0, 0);
  grid->addWidget(*colour, 0, 1);
  grid->addWidget(new QLabel("Shape", group), 1, 0);
  grid->addWidget(*shape, 1, 1);
  grid->addWidget(new QLabel("Size", group), 2, 0);
  grid->addWidget(*size, 2, 1);
  return group;
}

}  // namespace

// Preview -------------------------------------------------------------------

COutlinePreview::COutlinePreview(QWidget* parent, const CVessel* vessel, bool secondGps)
    : QWidget(parent), m_pVessel(vessel), m_bSecondGps(secondGps) {
  setObjectName(QString::number(IDC_OUTLINE_PREVIEW));
  setMinimumSize(96, 96);
}

// update() only queues a repaint, so the values must be in the members before paintEvent runs and
// reads them.
void COutlinePreview::SetOutline(int colour, int shape, int size) {
  m_colour = colour;
  m_shape = shape;
  m_size = size;
  update();
}

QImage COutlinePreview::Render() const {
  // At least one pixel each way, since a painter cannot open on an empty image.
  QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  QPainter painter(&image);
  CQtDC dc(&painter);
  const COLORREF colour = COLORREF(m_colour);
  // White ground, but black under a pure white symbol, which would otherwise vanish. The test uses
  // the colour before palette mapping: 255,255,255 gives black, 255,255,254 still gives white.
  const COLORREF background =
      MapPaletteColour(colour == RGB(255, 255, 255) ? RGB(0, 0, 0) : RGB(255, 255, 255));
  dc.FillSolidRect(CRect(0, 0, image.width(), image.height()), background);
  if (m_pVessel) {
    const CPen& outlinePen = m_pVessel->GetOutlinePen();
    // The pen is a copy with the vessel's style and width; mapping its colour here leaves the
    // vessel's own pen alone. The chosen colour goes into the brush, not the pen.
    dc.SelectPen(CPen(outlinePen.style, outlinePen.width, MapPaletteColour(outlinePen.colour)));
    dc.SelectBrush(CBrush(MapPaletteColour(colour)));
    const CPoint centre(image.width() / 2, image.height() / 2);
    if (m_bSecondGps)
      m_pVessel->Draw2ndGpsOutline(&dc, &centre, m_shape, m_size, kHeading);
    else
      m_pVessel->DrawVesselOutline(&dc, &centre, m_shape, m_size, kHeading);
  }
  return image;
}

void COutlinePreview::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, Render()); }

// Vessel outline ------------------------------------------------------------

CVesselOutlineDlg::CVesselOutlineDlg(CVessel* vessel, int* block, int* mode, uint8_t* changed,
                                     QWidget* parent)
    : CDialog(parent), m_pVessel(vessel), m_pBlock(block), m_pMode(mode), m_pChanged(changed) {
  setObjectName("227");
  auto* layout = new QVBoxLayout(this);
  auto* modes = new QGroupBox("Mode", this);
  auto* modeRow = new QHBoxLayout(modes);
  m_pDR = new QRadioButton("DR Mode", modes);
  m_pDR->setObjectName(QString::number(IDC_OUTLINE_DR));
  m_pGps = new QRadioButton("GPS Mode", modes);
  m_pGps->setObjectName(QString::number(IDC_OUTLINE_GPS));
  modeRow->addWidget(m_pDR);
  modeRow->addWidget(m_pGps);
  layout->addWidget(modes);
  auto* row = new QHBoxLayout;
  row->addWidget(MakeGroup(this, IDC_OUTLINE_GROUP, "Vessel", &m_pColour, &m_pShape, &m_pSize));
  // False makes Render call DrawVesselOutline; the other dialog passes true for the second GPS
  // routine.
  m_pPreview = new COutlinePreview(this, vessel, false);
  row->addWidget(m_pPreview);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new COk(this);
  auto* cancel = new CCancel(this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_pDR, &QRadioButton::clicked, this, [this] { OnMode(0); });
  connect(m_pGps, &QRadioButton::clicked, this, [this] { OnMode(1); });
  // activated comes from a user's choice and not from setCurrentIndex, so LoadControls can set the
  // lists without calling these handlers again.
  connect(m_pColour, &QComboBox::activated, this, [this] { OnColour(); });
  connect(m_pShape, &QComboBox::activated, this, [this] { OnShape(); });
  connect(m_pSize, &QComboBox::activated, this, [this] { OnSize(); });
}

bool CVesselOutlineDlg::OnInitDialog() {
  // Cleared at opening so that Cancel, which bypasses OnOK, reports no change.
  if (m_pChanged) *m_pChanged = 0;
  std::copy(m_pBlock, m_pBlock + 6, m_work);
  std::copy(m_work, m_work + 6, m_opened);
  setWindowTitle("Vessel Outline");
  // The lists need their items before LoadControls selects one, because an index set on an empty
  // list is lost.
  FillLists(m_pShape, m_pSize);
  const int mode = *m_pMode ? 1 : 0;
  (mode ? m_pGps : m_pDR)->setChecked(true);
  LoadControls();
  return true;
}

// The block holds pairs, DR first, so a field's place is its pair's start plus the mode: GPS mode
// reads entries 1, 3 and 5. A non-zero mode counts as 1. The preview gets the stored colour, not
// the one at the list's index.
void CVesselOutlineDlg::LoadControls() {
  const int mode = *m_pMode ? 1 : 0;
  m_pColour->setCurrentIndex(IndexFromColour(COLORREF(m_work[mode])));
  m_pShape->setCurrentIndex(m_work[2 + mode]);
  m_pSize->setCurrentIndex(m_work[4 + mode]);
  m_pPreview->SetOutline(m_work[mode], m_work[2 + mode], m_work[4 + mode]);
}

void CVesselOutlineDlg::OnMode(int mode) {
  *m_pMode = mode;
  (mode ? m_pGps : m_pDR)->setChecked(true);
  // The working block keeps both modes' values, so switching back and forth loses no edit.
  LoadControls();
}

void CVesselOutlineDlg::OnColour() {
  const int mode = *m_pMode ? 1 : 0;
  m_work[mode] = int(ColourFromIndex(m_pColour->currentIndex()));
  LoadControls();
}

void CVesselOutlineDlg::OnShape() {
  const int mode = *m_pMode ? 1 : 0;
  m_work[2 + mode] = m_pShape->currentIndex();
  LoadControls();
}

void CVesselOutlineDlg::OnSize() {
  const int mode = *m_pMode ? 1 : 0;
  m_work[4 + mode] = m_pSize->currentIndex();
  LoadControls();
}

void CVesselOutlineDlg::OnOK() {
  // The comparison is with the block as opened, so a choice made and then undone counts as no
  // change and the caller's block is not written.
  const bool changed = !std::equal(m_work, m_work + 6, m_opened);
  if (m_pChanged) *m_pChanged = changed ? 1 : 0;
  if (changed) std::copy(m_work, m_work + 6, m_pBlock);
  EndDialog(IDOK);
}

// Second GPS outline --------------------------------------------------------

C2ndGpsOutlineDlg::C2ndGpsOutlineDlg(CVessel* vessel, tag2ndGpsOutline* outline, uint8_t* changed,
                                     QWidget* parent)
    : CDialog(parent), m_pOutline(outline), m_pChanged(changed) {
  setObjectName("230");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(
      MakeGroup(this, IDC_OUTLINE_2ND_GROUP, "2nd GPS", &m_pColour, &m_pShape, &m_pSize));
  m_pPreview = new COutlinePreview(this, vessel, true);
  row->addWidget(m_pPreview);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new COk(this);
  auto* cancel = new CCancel(this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  // One handler serves the three lists, as this outline has no mode to pick entries by.
  for (QComboBox* c : {static_cast<QComboBox*>(m_pColour), m_pShape, m_pSize})
    connect(c, &QComboBox::activated, this, [this] { OnChange(); });
}

bool C2ndGpsOutlineDlg::OnInitDialog() {
  if (m_pChanged) *m_pChanged = 0;
  // The caller's struct must stay valid until OnOK, which writes through the same pointer.
  m_work = *m_pOutline;
  m_opened = m_work;
  setWindowTitle("2nd GPS Outline");
  FillLists(m_pShape, m_pSize);
  m_pColour->setCurrentIndex(IndexFromColour(COLORREF(m_work.colour)));
  m_pShape->setCurrentIndex(m_work.shape);
  m_pSize->setCurrentIndex(m_work.size);
  m_pPreview->SetOutline(m_work.colour, m_work.shape, m_work.size);
  return true;
}

// Reads the three lists again whichever one was used, then shows the result.
void C2ndGpsOutlineDlg::OnChange() {
  m_work.colour = int(ColourFromIndex(m_pColour->currentIndex()));
  m_work.shape = m_pShape->currentIndex();
  m_work.size = m_pSize->currentIndex();
  m_pPreview->SetOutline(m_work.colour, m_work.shape, m_work.size);
}

void C2ndGpsOutlineDlg::OnOK() {
  const bool changed = m_work.colour != m_opened.colour || m_work.shape != m_opened.shape ||
                       m_work.size != m_opened.size;
  if (m_pChanged) *m_pChanged = changed ? 1 : 0;
  if (changed) *m_pOutline = m_work;
  EndDialog(IDOK);
}

// A null block or mode gives 0, the same as Cancel. A null changed pointer is allowed, and with a
// null vessel the preview shows just its background.
int ShowVesselOutlineDlg(CVessel* vessel, int* block, int* mode, uint8_t* changed) {
  if (!block || !mode) return 0;
  CVesselOutlineDlg dlg(vessel, block, mode, changed);
  return dlg.DoModal() == IDOK ? 1 : 0;
}

int Show2ndGpsOutlineDlg(CVessel* vessel, tag2ndGpsOutline* outline, uint8_t* changed) {
  if (!outline) return 0;
  C2ndGpsOutlineDlg dlg(vessel, outline, changed);
  return dlg.DoModal() == IDOK ? 1 : 0;
}
