/*
 * Shows one AIS target as twenty rows of text. SetData binds the decoder and points the rows at
 * the fixed buffers in m_text; after that only the contents of the buffers change. Each
 * OnPaintWindow call runs Refresh, which takes a target from the decoder into m_target and has
 * CopyTexts write its texts to the buffers. The page keys move the decoder's own active index, so
 * the choice is held there and not in this window.
 */
#include "instruments/ui/AlphaAis.h"

#include <QKeyEvent>
#include <cstring>

#include "platform/core/KeyCodes.h"

const char* const CAlphaAis::m_AisOptions[] = {
    "MMSI",     "IMO",      "Call Sign", "Name",        "Type", "Status",
    "Update",   "Position", "Accuracy",  "Nav Type",    "SOG",  "COG",
    "Rotation", "Gyro",     "Size",      "Destination", nullptr};

namespace {

// The rows: label, kind, format, width; the value is the text of the same
// index.
struct AisRow {
  const char* label;
  int kind;
  int format;
  int width;
};

// Matched by index with the texts in CopyTexts. SetData loops to kTexts, so a row added or removed
// means changing kTexts and CopyTexts as well. The four kinds without 0x400 (Lat, Length, Width,
// Destination) belong to rows whose option name also covers the row after them, so 20 rows go with
// 16 options.
constexpr AisRow kRows[] = {
    {"MMSI", 0x609, 0, 16},        {"IMO", 0x609, 0, 16},      {"Call Sign", 0x609, 0, 8},
    {"Name", 0x609, 0, 24},        {"Type", 0x609, 0, 24},     {"Status", 0x609, 0, 24},
    {"Update", 0x609, 0, 24},      {"Lat", 0x209, 2, 0},       {"Lon", 0x609, 3, 0},
    {"Accuracy", 0x609, 0, 8},     {"Nav Type", 0x609, 0, 16}, {"SOG", 0x609, 0, 8},
    {"COG", 0x609, 0, 8},          {"Rotation", 0x609, 0, 8},  {"Gyro", 0x609, 0, 8},
    {"Length", 0x209, 0, 8},       {"Width", 0x209, 0, 8},     {"Draft", 0x609, 0, 8},
    {"Destination", 0x209, 0, 24}, {"ETA", 0x609, 0, 16},
};

}  // namespace

CAlphaAis::CAlphaAis(QWidget* parent) : CAlphaWnd(parent) {
  m_WindowName = "AIS";
  m_IconId = 18002;
  setFocusPolicy(Qt::StrongFocus);
  m_target.Clear();
}

CAlphaAis::~CAlphaAis() = default;

void CAlphaAis::SetData(CAis* ais) {
  m_pAis = ais;
  m_bInitialised = 1;
  ClearOptions();
  ClearTable();
  CopyTexts();
  for (int i = 0; i < kTexts; ++i) {
    AddLabel(kRows[i].label);
    Add(kRows[i].kind, 2, kRows[i].format, kRows[i].width, 0, m_text[i]);
  }
  SetDisplayData();
  m_IconId = 18002;
  SetOptionNames(m_AisOptions);
}

void CAlphaAis::CopyTexts() {
  const std::string texts[kTexts] = {m_target.GetMMSIText(),
                                     m_target.GetIMOText(),
                                     m_target.GetCallSign(),
                                     m_target.GetName(),
                                     m_target.GetShipTypeText(),
                                     m_target.GetNavStatusText(),
                                     m_update,
                                     m_target.GetLatitudeText(),
                                     m_target.GetLongitudeText(),
                                     m_target.GetAccuracyText(),
                                     m_target.GetNavSensorText(),
                                     m_target.GetSOGText(),
                                     m_target.GetCOGText(),
                                     m_target.GetROTText(),
                                     m_target.GetHeadingText(),
                                     m_target.GetLengthText(),
                                     m_target.GetBeamText(),
                                     m_target.GetDraughtText(),
                                     m_target.GetDestination(),
                                     m_target.GetETAText()};
  for (int i = 0; i < kTexts; ++i) {
    // strncpy writes no terminator when the text has 63 characters or more, so the last byte is
    // set by hand and longer texts are cut to 63.
    std::strncpy(m_text[i], texts[i].c_str(), kTextLength - 1);
    m_text[i][kTextLength - 1] = 0;
  }
}

void CAlphaAis::Refresh() {
  if (m_pAis) {
    const int active = m_pAis->GetActiveTargetIndex();
    if (active != -1) {
      // Fetched into a local first: when GetTarget fails, the target shown last stays in m_target.
      CAisTarget t;
      if (m_pAis->GetTarget(active, t)) m_target = t;
    } else if (m_pAis->GetNoTargets() == 0) {
      m_target.Clear();
    } else {
      m_pAis->GetTarget(0, m_target);
    }
  }
  // Must come before CopyTexts, which takes m_update as the text of the Update row.
  m_update = m_target.GetAgeText();
  CopyTexts();
  if (isVisible()) update();
}

intptr_t CAlphaAis::OnPaintWindow(uintptr_t, intptr_t) {
  ++m_PaintCount;
  Refresh();
  return 0;
}

void CAlphaAis::OnKeyDown(unsigned key) {
  if (!m_pAis || m_pAis->GetNoTargets() == 0) return;
  const int count = m_pAis->GetNoTargets();
  const int active = m_pAis->GetActiveTargetIndex();
  int next;
  // With 3 targets Page Up goes 0, 1, 2, 0 and Page Down 0, 2, 1, 0; with none active both start
  // at 0.
  if (key == VK_PRIOR)
    next = active == -1 || active >= count - 1 ? 0 : active + 1;
  else if (key == VK_NEXT)
    next = active == -1 ? 0 : active == 0 ? count - 1 : active - 1;
  else
    return;
  m_pAis->SetActiveTargetIndex(next);
  Refresh();
}

void CAlphaAis::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageUp)
    OnKeyDown(VK_PRIOR);
  else if (event->key() == Qt::Key_PageDown)
    OnKeyDown(VK_NEXT);
  CAlphaWnd::keyPressEvent(event);
}
