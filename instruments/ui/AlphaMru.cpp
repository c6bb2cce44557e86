/*
 * Binds heading, pitch and roll to rows, leaving out null values, and counts the lines of the
 * resulting table.
 */
#include "instruments/ui/AlphaMru.h"

const char* const CAlphaMru::m_Options[] = {"Heading", "Pitch", "Roll", nullptr};

CAlphaMru::CAlphaMru(QWidget* parent) : CAlphaWnd(parent) {
  m_WindowName = "Gyro P/R";
  m_IconId = 25499;
}

void CAlphaMru::SetData(const char* subtitle, double* heading, double* pitch, double* roll,
                        int* dataValid) {
  m_bInitialised = 1;
  ClearOptions();
  ClearTable();
  // In the order of m_Options, since the same index picks the label and the option.
  double* values[] = {heading, pitch, roll};
  for (int i = 0; i < 3; ++i) {
    if (!values[i]) continue;
    AddLabel(m_Options[i]);
    Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_ANGLE, 6, 2, values[i]);
    AddOption(m_Options[i]);
  }
  SetDisplayData();
  SetTitles("Gyro P/R", subtitle);
  m_pDataValid = dataValid;
}

// Rows whose kind lacks ALPHA_END_LINE add nothing to the total.
int CAlphaMru::GetTotalRows() const {
  int lines = 0;
  for (int i = 0; i < GetRowCount(); ++i)
    if (GetRow(i).kind & ALPHA_END_LINE) ++lines;
  return lines;
}
