/*
 * Binds a transponder's code and position and the vessel's attitude to a fixed set of rows, and
 * counts the table's lines from their end-line flags. No row depends on its pointer, so the fixed
 * option list fits every call.
 */
#include "instruments/ui/AlphaUsbl.h"

const char* const CAlphaUsbl::m_UsblOptions[] = {"Code", "X,Y,Z", "Heading", "Pitch",
                                                 "Roll", "Heave", nullptr};

CAlphaUsbl::CAlphaUsbl(QWidget* parent) : CAlphaWnd(parent) {
  m_WindowName = "USBL";
  m_IconId = 21203;
}

void CAlphaUsbl::SetData(int* code, double* x, double* y, double* z, double* heading, double* pitch,
                         double* roll, double* heave, int* dataValid) {
  m_bInitialised = 1;
  ClearOptions();
  ClearTable();
  AddLabel("Code");
  Add(ALPHA_INT, 2, 0, 4, 0, code);
  AddLabel("X");
  // X, Y and Z share one option name; X and Y have the kind of Z without 0x400.
  Add(0x201, 2, ALPHA_FORMAT_DEPTH, 9, 2, x);
  AddLabel("Y");
  Add(0x201, 2, ALPHA_FORMAT_DEPTH, 9, 2, y);
  AddLabel("Z");
  Add(0x601, 2, ALPHA_FORMAT_DEPTH, 9, 2, z);
  AddBlankLine();
  AddLabel("Heading");
  Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_ANGLE, 6, 2, heading);
  AddLabel("Pitch");
  Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_ANGLE, 6, 2, pitch);
  AddLabel("Roll");
  Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_ANGLE, 6, 2, roll);
  AddLabel("Heave");
  Add(ALPHA_DOUBLE, 2, 0, 6, 2, heave);
  SetDisplayData();
  m_pDataValid = dataValid;
  m_FormatCode = 6;
  SetOptionNames(m_UsblOptions);
}

// Rows without ALPHA_END_LINE are not counted, so the total can be smaller than GetRowCount.
int CAlphaUsbl::GetTotalRows() const {
  int lines = 0;
  for (int i = 0; i < GetRowCount(); ++i)
    if (GetRow(i).kind & ALPHA_END_LINE) ++lines;
  return lines;
}
