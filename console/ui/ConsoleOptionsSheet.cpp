/*
 * Builds the sheet that switches the console's items on and off. A page ties a table of check
 * boxes to one integer mask of the options record through a pointer to member, so one page class
 * does the work and the derived classes supply only title, ids, table and column counts.
 * EditConsoleOptions hands the pages a shared working copy and a shared changed flag; a click
 * alters the copy at once, and the caller's record is written only after OK. SetData has to come
 * before the pages are initialised, because OnInitDialog reads the mask through the pointer it
 * stores.
 */
#include "console/ui/ConsoleOptionsSheet.h"

#include <QGridLayout>
#include <cstring>

#include "platform/core/DialogIds.h"
#include "widgets/ButtonChoicePS.h"

namespace {

using O = tagConsoleOptions;

// The vessel and second GPS pages share this table, so bit n means the same item in both masks.
// With onlyPosition the other five entries stay in the table as hidden boxes.
std::vector<tagConsoleCheck> MotionChecks(bool onlyPosition) {
  std::vector<tagConsoleCheck> c{{8092, 0, "Position"},
                                 {181, 1, "Course"},
                                 {389, 2, "Speed"},
                                 {164, 3, "Course Over Ground"},
                                 {384, 4, "Speed Over Ground"},
                                 {272, 5, "Heading"}};
  if (onlyPosition)
    for (size_t i = 1; i < c.size(); ++i) c[i].visible = false;
  return c;
}

}  // namespace

CConsoleOptionsPage::CConsoleOptionsPage(const char* title, int dialogId, int32_t O::*mask,
                                         std::vector<tagConsoleCheck> checks,
                                         std::vector<int> columns)
    : CPropertyPage(title),
      m_mask(mask),
      m_checks(std::move(checks)),
      m_columns(std::move(columns)) {
  setObjectName(QString::number(dialogId));
  auto* grid = new QGridLayout(this);
  size_t index = 0;
  // Fills the grid downwards, one column at a time: counts {4, 4, 1} put entries 0 to 3 in column
  // 0, 4 to 7 in column 1 and 8 in column 2. The counts must add up to the table's size, or the
  // last entries get no box.
  for (size_t col = 0; col < m_columns.size(); ++col)
    for (int row = 0; row < m_columns[col] && index < m_checks.size(); ++row, ++index) {
      const tagConsoleCheck& c = m_checks[index];
      auto* box = new QCheckBox(QString::fromUtf8(c.text), this);
      box->setObjectName(QString::number(c.id));
      box->setVisible(c.visible);
      if (!c.visible) box->hide();
      grid->addWidget(box, row, int(col));
      const int bit = c.bit;
      // The clicked signal comes from the user, not from setChecked, so loading the boxes in
      // OnInitDialog does not set the changed flag.
      connect(box, &QCheckBox::clicked, this, [this, bit, box] { OnClick(bit, box); });
      m_boxes.push_back(box);
    }
  // The empty row below the boxes takes the spare height and keeps them together at the top.
  grid->setRowStretch(grid->rowCount(), 1);
}

// Both pointers are kept, not copied from, so their targets must live as long as the page is in
// use.
void CConsoleOptionsPage::SetData(tagConsoleOptions* options, uint8_t* changed) {
  m_pOptions = options;
  m_pChanged = changed;
}

// A mask of 5 checks the boxes of bits 0 and 2. Without a record the mask counts as 0 and the
// boxes are cleared.
bool CConsoleOptionsPage::OnInitDialog() {
  const int32_t mask = m_pOptions ? m_pOptions->*m_mask : 0;
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    m_boxes[i]->setText(QString::fromUtf8(m_checks[i].text));
    m_boxes[i]->setChecked((mask >> m_checks[i].bit) & 1);
  }
  return true;
}

// Ids repeat between pages (314 is a name on three of them), so a lookup holds for this page
// alone.
QCheckBox* CConsoleOptionsPage::GetCheck(int id) const {
  for (size_t i = 0; i < m_boxes.size(); ++i)
    if (m_checks[i].id == id) return m_boxes[i];
  return nullptr;
}

// Changes just the clicked bit, so bits of hidden boxes keep their value: 3 with bit 1 unchecked
// becomes 1. The flag records the click itself and stays set even if a second click restores the
// mask.
void CConsoleOptionsPage::OnClick(int bit, QCheckBox* box) {
  if (m_pOptions) {
    int32_t& mask = m_pOptions->*m_mask;
    if (box->isChecked())
      mask |= int32_t(1) << bit;
    else
      mask &= ~(int32_t(1) << bit);
  }
  if (m_pChanged) *m_pChanged = 1;
}

CConsoleOptionsVesselPP::CConsoleOptionsVesselPP()
    : CConsoleOptionsPage("Vessel", 511, &O::vesselMask, MotionChecks(false), {3, 3}) {}
CConsoleOptions2ndGpsPP::CConsoleOptions2ndGpsPP()
    : CConsoleOptionsPage("2nd GPS", 512, &O::secondGpsMask, MotionChecks(true), {3, 3}) {}
CConsoleOptionsVesselCursorPP::CConsoleOptionsVesselCursorPP()
    : CConsoleOptionsPage(
          "Vessel Cursor", 246, &O::vesselCursorMask,
          {{8092, 0, "Position"}, {5269, 1, "Bearing From Vessel"}, {5270, 2, "Range From Vessel"}},
          {3}) {}
CConsoleOptionsActiveWptPP::CConsoleOptionsActiveWptPP()
    : CConsoleOptionsPage("Active Waypoint", 507, &O::activeWaypointMask,
                          {{314, 0, "Name"},
                           {8092, 1, "Position"},
                           {130, 2, "Bearing"},
                           {359, 3, "Range"},
                           {476, 4, "VMG"},
                           {458, 5, "TTG"},
                           {8101, 6, "ETA"},
                           {494, 7, "XTE"},
                           {404, 8, "Steer"}},
                          {4, 4, 1}) {}
CConsoleOptionsTidePP::CConsoleOptionsTidePP()
    : CConsoleOptionsPage("Tide", 509, &O::tideMask, {{376, 0, "Set"}, {222, 1, "Drift"}}, {2}) {}
CConsoleOptionsActiveTargetPP::CConsoleOptionsActiveTargetPP()
    : CConsoleOptionsPage("Active Target", 247, &O::activeTargetMask,
                          {{314, 0, "Name"},
                           {8092, 1, "Position"},
                           {130, 2, "Bearing"},
                           {359, 3, "Range"},
                           {164, 4, "COG"},
                           {384, 5, "SOG"},
                           {5271, 6, "Heading"}},
                          {3, 3, 1}) {}
// Nineteen entries, bits 0 to 18, match the column counts 4 + 4 + 4 + 4 + 3.
CConsoleOptionsAISTargetPP::CConsoleOptionsAISTargetPP()
    : CConsoleOptionsPage("AIS Target", 326, &O::aisTargetMask,
                          {{8086, 0, "MMSI"},
                           {8087, 1, "IMO"},
                           {8088, 2, "Call Sign"},
                           {314, 3, "Name"},
                           {8089, 4, "Type"},
                           {8090, 5, "Status"},
                           {8091, 6, "Update"},
                           {8092, 7, "Position"},
                           {8093, 8, "Accuracy"},
                           {8094, 9, "Nav"},
                           {384, 10, "SOG"},
                           {164, 11, "COG"},
                           {8095, 12, "ROT"},
                           {8096, 13, "Gyro"},
                           {8097, 14, "Length"},
                           {8098, 15, "Width"},
                           {8099, 16, "Draft"},
                           {8100, 17, "Dest"},
                           {8101, 18, "ETA"}},
                          {4, 4, 4, 4, 3}) {}

int EditConsoleOptions(tagConsoleOptions* options, uint8_t* changed) {
  if (!options || !changed) return IDCANCEL;
  tagConsoleOptions copy = *options;
  CConsoleOptionsVesselPP vessel;
  CConsoleOptions2ndGpsPP secondGps;
  CConsoleOptionsVesselCursorPP cursor;
  CConsoleOptionsActiveWptPP waypoint;
  CConsoleOptionsTidePP tide;
  CConsoleOptionsActiveTargetPP target;
  CConsoleOptionsAISTargetPP ais;
  CConsoleOptionsPage* pages[] = {&vessel, &secondGps, &cursor, &waypoint, &tide, &target, &ais};
  for (CConsoleOptionsPage* page : pages) page->SetData(&copy, changed);
  CButtonChoicePS sheet("Console Options", 3, nullptr, 0);
  sheet.setObjectName("ConsoleOptions");
  const bool include2ndGps = ConsoleInclude2ndGps();
  for (size_t i = 0; i < 7; ++i) {
    // Index 1 is the second GPS page. Left out of the sheet, it cannot be clicked, and its mask
    // passes through the copy unchanged.
    if (i == 1 && !include2ndGps) continue;
    sheet.AddPage(pages[i]);
  }
  const int result = sheet.DoModal();
  // The pages belong to this function, not to the sheet's widgets.
  for (CConsoleOptionsPage* page : pages) page->setParent(nullptr);
  // After Cancel the flag may still be 1 from a click, so a caller must look at the result as
  // well.
  if (result == IDOK && *changed) *options = copy;
  return result;
}
