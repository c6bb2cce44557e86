/*
 * Lets the user pick a wreck from a list and choose how wrecks are drawn and labelled. CWrecksDlg
 * fills its rows from a wreck list and remembers the list index of the chosen row. CWreckPlotDlg
 * copies the settings of a wreck list into its controls on opening, redraws a legend whenever the
 * icon mode changes, and writes the settings back in OnOK alone. The combo boxes between them
 * translate a stored value to a row by its position, so the order of their items is part of the
 * data format.
 */
#include "wrecks/ui/WreckPlotDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ColourPickerComboEx.h"
#include "controls/ListCtrl.h"
#include "controls/MyButton.h"
#include "platform/core/ListViewCodes.h"
#include "wrecks/Wreck.h"
#include "wrecks/WreckList.h"
#include "wrecks/ui/WreckPropertyPages.h"

namespace {

void FillOnce(QComboBox* box, std::initializer_list<const char*> items) {
  // Lets the Select methods be called repeatedly: the items are added on the first call and kept
  // on later ones.
  if (box->count() > 0) return;
  for (const char* item : items) box->addItem(QString::fromUtf8(item));
}

// Selects the item; a value without an item leaves the box unselected.
void SelectIndex(QComboBox* box, int index) {
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

}  // namespace

// Wrecks found ----------------------------------------------------------------

CWrecksDlg::CWrecksDlg(QWidget* parent) : CDialog(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Wrecks");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  m_pListCtrl = new CMyListCtrl(this, 32135);
  layout->addWidget(m_pListCtrl, 1);
  auto* buttons = new QHBoxLayout;
  m_pOk = new QPushButton(this);
  m_pOk->setObjectName(QString::number(IDOK));
  QIcon icon = ControlsIcon(25528);
  // A second icon stands in when the first one is not available.
  if (icon.isNull()) icon = ControlsIcon(25437);
  m_pOk->setIcon(icon);
  m_pOk->setText("OK");
  m_pCancel = new CCancel(this);
  buttons->addStretch(1);
  buttons->addWidget(m_pOk);
  buttons->addWidget(m_pCancel);
  layout->addLayout(buttons);
  resize(520, 420);
  connect(m_pOk, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_pListCtrl, &CListCtrl::clicked, this, [this](int row, int) { OnClickList(row); });
  connect(m_pListCtrl, &CListCtrl::doubleClicked, this,
          [this](int row, int) { OnDblclkList(row); });
  connect(m_pListCtrl, &CListCtrl::rightClicked, this, [this](int row, int) { OnRclickList(row); });
}

bool CWrecksDlg::OnInitDialog() {
  m_pCancel->SetIcon();
  // OK stays hidden until a row is clicked, so it cannot be pressed before m_nSelected has been
  // set from a row.
  m_pOk->hide();
  m_pListCtrl->SetSelectionStyle(LVS_SINGLESEL);
  m_pListCtrl->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_pListCtrl->SetImageList(&m_CountryImages);
  m_pListCtrl->InsertColumn(0, "ID", LVCFMT_LEFT, -1);
  m_pListCtrl->InsertColumn(1, "Name", LVCFMT_LEFT, -1);
  m_pListCtrl->InsertColumn(2, "Latitude", LVCFMT_CENTER, -1);
  m_pListCtrl->InsertColumn(3, "Longitude", LVCFMT_CENTER, -1);
  m_pListCtrl->InsertColumn(4, "", LVCFMT_CENTER, -1);
  // Without a list the dialog still opens, with its columns and no rows.
  if (m_pList) {
    for (int i = 0; i < m_pList->GetSize(); ++i) {
      const CWreck& w = m_pList->ElementAt(i);
      const int row =
          m_pListCtrl->InsertItem(i, w.GetObjectIDStr(), m_CountryImages.GetImage(w.GetFlag()));
      // The row carries its index in the wreck list, and the click handlers read that index back
      // instead of relying on the row number.
      m_pListCtrl->SetItemData(row, static_cast<uintptr_t>(i));
      m_pListCtrl->SetItemText(row, 1, w.GetName());
      // The position a search by area measures from: the WGS 84 one where
      // the record has it, else the one in its own datum, marked with it.
      if (w.GetWgs84Flag()) {
        m_pListCtrl->SetItemText(row, 2, w.GetWgs84PositionLatitudeStr());
        m_pListCtrl->SetItemText(row, 3, w.GetWgs84PositionLongitudeStr());
        m_pListCtrl->SetItemText(row, 4, "WGS84");
      } else {
        // Kept in a variable because it also decides, below, whether a datum is shown at all.
        const std::string latitude = w.GetPositionLatitudeStr();
        m_pListCtrl->SetItemText(row, 2, latitude);
        m_pListCtrl->SetItemText(row, 3, w.GetPositionLongitudeStr());
        std::string datum = w.GetHorizontalDatumStr();
        // The datum falls back in steps: its name, then its code, then a fixed text when the
        // record has neither.
        if (datum.empty()) datum = w.GetHorizontalDatumCode();
        if (datum.empty()) datum = "Datum unknown";
        // A record without a latitude text has no position to qualify, so its datum cell stays
        // empty.
        if (!latitude.empty()) m_pListCtrl->SetItemText(row, 4, datum);
      }
    }
  }
  // Done after the rows are in, so that the widths can take their texts into account.
  m_pListCtrl->AdjustColumnWidths();
  return true;
}

void CWrecksDlg::OnClickList(int row) {
  // A negative row means that the click hit no item; OK is hidden again, though m_nSelected keeps
  // its earlier value.
  if (row < 0) {
    m_pOk->hide();
    return;
  }
  m_nSelected = static_cast<int>(m_pListCtrl->GetItemData(row));
  m_pOk->show();
}

void CWrecksDlg::OnDblclkList(int row) {
  if (row < 0) return;
  // Sets the selection itself, so a double click does not depend on OnClickList having run before
  // it.
  m_nSelected = static_cast<int>(m_pListCtrl->GetItemData(row));
  EndDialog(IDOK);
}

void CWrecksDlg::OnRclickList(int row) {
  if (row < 0 || !m_pList) return;
  // The property display gets a copy, so it works on an object of its own and not on the element
  // in the list.
  CWreck copy = m_pList->GetAt(static_cast<int>(m_pListCtrl->GetItemData(row)));
  DisplayWreckProperties(&copy);
}

// Label boxes ----------------------------------------------------------------

CLabelTextSizeComboBox::CLabelTextSizeComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id) setObjectName(QString::number(id));
}

void CLabelTextSizeComboBox::SelectTextSize(int size) {
  // The row number is the stored size: 0 is Very Small and 4 is Extra Large. Reordering the items
  // would change the meaning of saved values.
  FillOnce(this, {"Very Small", "Small", "Medium", "Large", "Extra Large"});
  SelectIndex(this, size);
}

CLabelPositionComboBox::CLabelPositionComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id) setObjectName(QString::number(id));
}

void CLabelPositionComboBox::SelectLabelPosition(int mode) {
  // Rows 0 to 5 are the label modes themselves, and OnOK casts the row straight back to
  // LABEL_MODE.
  FillOnce(this, {"Off", "Right", "Left", "Top", "Bottom", "None"});
  SelectIndex(this, mode);
}

CFontWeightComboBox::CFontWeightComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id) setObjectName(QString::number(id));
}

void CFontWeightComboBox::SelectFontWeight(int weight) {
  FillOnce(this, {"Don't Care", "Thin", "Extra Light", "Light", "Normal", "Medium", "Semi Bold",
                  "Bold", "Extra Bold", "Heavy"});
  // Accepts a row number or a font weight: 7 and 700 both select Bold, and 450 is cut to row 4,
  // Normal. Values such as 45 or 1000 (row 10 of rows 0 to 9) have no item and leave the box
  // unselected.
  SelectIndex(this, weight < 100 ? weight : weight / 100);
}

int CFontWeightComboBox::GetSelectedWeight() const {
  // The way back gives the full weight, so a stored 7 is returned as 700; -1 tells that nothing is
  // selected.
  return currentIndex() < 0 ? -1 : currentIndex() * 100;
}

// Plot options ----------------------------------------------------------------

CWreckPlotDlg::CWreckPlotDlg(QWidget* parent) : CDialog(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Wreck Icons");
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* text = new QGroupBox("Text", this);
  auto* textGrid = new QGridLayout(text);
  textGrid->addWidget(m_pColour = new CColourPickerComboEx(this, 32517), 0, 0, 1, 2);
  textGrid->addWidget(new QLabel("Label", this), 1, 0);
  textGrid->addWidget(m_pPosition = new CLabelPositionComboBox(this, 32516), 1, 1);
  textGrid->addWidget(new QLabel("Size", this), 2, 0);
  textGrid->addWidget(m_pSize = new CLabelTextSizeComboBox(this, 32591), 2, 1);
  textGrid->addWidget(m_pWeight = new CFontWeightComboBox(this, 32505), 3, 1);
  layout->addWidget(text);

  auto* icon = new QGroupBox("Icon", this);
  auto* iconLayout = new QVBoxLayout(icon);
  auto* radios = new QGridLayout;
  iconLayout->addLayout(radios);
  // The position in this table is the icon mode, which Display switches on; a new order here would
  // pair the buttons with the wrong legends.
  const struct {
    int id;
    const char* text;
  } kRadios[6] = {{1196, "Country"}, {1142, "Wreck"}, {8090, "Status"},
                  {1244, "State"},   {1245, "Depth"}, {1246, "Quality"}};
  for (int mode = 0; mode < 6; ++mode) {
    m_pRadio[mode] = new QRadioButton(QString::fromUtf8(kRadios[mode].text), this);
    m_pRadio[mode]->setObjectName(QString::number(kRadios[mode].id));
    // Each button is a group of its own: the dialog clears the others.
    m_pRadio[mode]->setAutoExclusive(false);
    // Three buttons to a row: mode 4 lands in row 1, column 1.
    radios->addWidget(m_pRadio[mode], mode / 3, mode % 3);
    // The clicked signal comes from the user's action and not from setChecked, so OnIconMode can
    // set the buttons without calling itself again.
    connect(m_pRadio[mode], &QRadioButton::clicked, this, [this, mode] { OnIconMode(mode); });
  }
  auto* legend = new QGridLayout;
  iconLayout->addLayout(legend);
  for (int cell = 0; cell < kLegendCells; ++cell) {
    m_pLegendIcon[cell] = new QLabel(this);
    m_pLegendIcon[cell]->setObjectName(QString::number(1220 + cell));
    m_pLegendIcon[cell]->setAlignment(Qt::AlignCenter);
    m_pLegendIcon[cell]->setFixedSize(34, 34);
    m_pLegendText[cell] = new QLabel(this);
    // Cells 0 to 7 are named 1236 to 1243. Cell 8 would become 1244, which the State button
    // already has, so it takes 1247.
    m_pLegendText[cell]->setObjectName(QString::number(cell == 8 ? 1247 : 1236 + cell));
    m_pLegendText[cell]->setMinimumWidth(110);
    // Each cell uses two grid columns, icon then text: cell 5 goes to row 1, columns 4 and 5.
    legend->addWidget(m_pLegendIcon[cell], cell / 3, 2 * (cell % 3));
    legend->addWidget(m_pLegendText[cell], cell / 3, 2 * (cell % 3) + 1);
  }
  layout->addWidget(icon);

  auto* buttons = new QHBoxLayout;
  m_pOk = new COk(this);
  m_pCancel = new CCancel(this);
  m_pOk->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(m_pOk);
  buttons->addWidget(m_pCancel);
  layout->addLayout(buttons);
  connect(m_pOk, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CWreckPlotDlg::OnInitDialog() {
  m_pOk->SetIcon();
  m_pCancel->SetIcon();
  // Without a list the controls are not given stored values, and m_nIconMode keeps the value it
  // had.
  if (m_pList) {
    m_pColour->SetColour(static_cast<COLORREF>(m_pList->GetTextColour()));
    m_pSize->SelectTextSize(m_pList->GetTextSize());
    m_pWeight->SelectFontWeight(m_pList->GetFontWeight());
    m_pPosition->SelectLabelPosition(m_pList->GetLabelMode());
    m_nIconMode = m_pList->GetIconMode();
  }
  // A stored mode outside 0 to 5 leaves all six buttons unchecked.
  for (int mode = 0; mode < 6; ++mode) m_pRadio[mode]->setChecked(mode == m_nIconMode);
  Display();
  return true;
}

void CWreckPlotDlg::OnIconMode(int mode) {
  // Includes the clicked button on purpose: with auto-exclusion off, a second click on a checked
  // button unchecks it, and this loop checks it again.
  for (int other = 0; other < 6; ++other) m_pRadio[other]->setChecked(other == mode);
  m_nIconMode = mode;
  Display();
}

void CWreckPlotDlg::SetCell(int cell, const CImageList& images, int image, const char* text) {
  const QPixmap pixmap = images.GetImage(image);
  // Scaled to 32 pixels to fit the fixed 34 by 34 label; the aspect ratio is kept, so an image
  // that is not square fills one direction only.
  m_pLegendIcon[cell]->setPixmap(
      pixmap.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  m_pLegendText[cell]->setText(QString::fromUtf8(text ? text : ""));
}

void CWreckPlotDlg::Display() {
  // All cells are reset first, because most schemes fill fewer than nine cells and would otherwise
  // leave entries of the previous scheme behind.
  for (int cell = 0; cell < kLegendCells; ++cell) SetCell(cell, m_StatusImages, 0, "");
  struct Entry {
    int cell;
    int image;
    const char* text;
  };
  // An entry names the cell, the image index and the caption, so a scheme can place its pictures
  // in a different order from their codes.
  auto fill = [this](const CImageList& images, std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) SetCell(e.cell, images, e.image, e.text);
  };
  switch (m_nIconMode) {
    case 0:
      fill(m_CountryImages, {{0, 7, "British"},
                             {1, 15, "German"},
                             {2, 18, "French"},
                             {3, 16, "Dutch"},
                             {4, 20, "Spanish"},
                             {5, 12, "Norwegian"},
                             {6, 26, "Swedish"},
                             {7, 6, "Irish"},
                             {8, 10, "Faeroese"}});
      break;
    case 1:
      // The image numbers are category codes, not cell numbers: the third cell shows image 7, the
      // disc with the letter O, between hulls 2 and 3.
      fill(m_ObstructionImages, {{0, 1, "Non Dangerous"},
                                 {1, 2, "Dangerous"},
                                 {2, 7, "Diffuser"},
                                 {3, 3, "Distributed Remains"},
                                 {4, 4, "Mast(s) Showing"},
                                 {5, 6, "Snag/Stump"},
                                 {6, 5, "Hull Showing"},
                                 {7, 8, "Foul Ground"},
                                 {8, 9, "Ground Tackle"}});
      break;
    case 2:
      // Cell 2 is left out, so Military starts the second row of the legend, below Historic.
      fill(m_StatusImages, {{0, 1, "Historic"},
                            {1, 2, "Existence Doubtful"},
                            {3, 3, "Military"},
                            {4, 4, "Military Historic"}});
      break;
    case 3:
      fill(m_FlagImages, {{0, 3, "Live"}, {1, 1, "Dead"}, {3, 5, "Lift"}, {4, 2, "Abeyance"}});
      break;
    case 4:
      // The last three entries show water-level discs 4, 5 and 6 without a caption; images 7 and 8
      // of the list do not appear here.
      fill(m_SubmergedImages, {{0, 1, "Always Dry"},
                               {1, 2, "Partly Submerged"},
                               {2, 3, "Always Under Water"},
                               {3, 4, ""},
                               {4, 5, ""},
                               {5, 6, ""}});
      break;
    case 5:
      fill(m_QualityImages,
           {{0, 0, "Poor"}, {1, 1, "Good"}, {3, 2, "Reported"}, {4, 3, "Information"}});
      break;
    default:
      break;  // a mode of no scheme: an empty legend
  }
}

void CWreckPlotDlg::OnOK() {
  if (m_pList) {
    // A box left without a selection (its stored value has no item) keeps
    // the stored value.
    m_pList->SetTextColour(m_pColour->currentIndex() >= 0 ? m_pColour->GetColour()
                                                          : m_pList->GetTextColour());
    // The cast relies on the rows of the size box standing in the order of the TEXT_SIZE values.
    m_pList->SetTextSize(m_pSize->currentIndex() >= 0
                             ? static_cast<TEXT_SIZE>(m_pSize->currentIndex())
                             : m_pList->GetTextSize());
    // GetSelectedWeight returns -1 for an empty selection, so the box is tested first and that
    // value never reaches the list.
    m_pList->SetFontWeight(m_pWeight->currentIndex() >= 0 ? m_pWeight->GetSelectedWeight()
                                                          : m_pList->GetFontWeight());
    m_pList->SetLabelMode(m_pPosition->currentIndex() >= 0
                              ? static_cast<LABEL_MODE>(m_pPosition->currentIndex())
                              : m_pList->GetLabelMode());
    // Needs no test like those above: m_nIconMode was loaded from the list, so a mode without a
    // button is written back unchanged unless the user picked another.
    m_pList->SetIconMode(m_nIconMode);
  }
  EndDialog(IDOK);
}
