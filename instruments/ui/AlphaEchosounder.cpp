/*
 * Builds the rows, option names and scrolling plot of an echosounder from whichever value pointers
 * the caller passes.
 */
#include "instruments/ui/AlphaEchosounder.h"

const char* const CAlphaEchosounder::m_Labels[] = {"FQ1",      "FQ2",        "Depth",    "Draft",
                                                   "Tidal Ht", "Bathy Plot", "Tide Plot"};

CAlphaEchosounder::CAlphaEchosounder(QWidget* parent) : CAlphaWnd(parent) {
  m_WindowName = "Echosounder";
  m_IconId = 21200;
}

void CAlphaEchosounder::SetData(double* depth, double* depth2, double* draught, double* tidalHeight,
                                int* dataValid) {
  m_bInitialised = 1;
  ClearOptions();
  ClearTable();
  // Label, value and option go in together, so a null value leaves no gap in the table or in the
  // options.
  auto row = [this](const char* label, double* value) {
    if (!value) return;
    AddLabel(label);
    Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_DEPTH, 8, 2, value);
    AddOption(label);
  };
  row(depth2 ? m_Labels[0] : m_Labels[2], depth);
  row(m_Labels[1], depth2);
  row(m_Labels[3], draught);
  row(m_Labels[4], tidalHeight);
  m_FormatCode = 6;
  SetDisplayData();
  if (depth || depth2) {
    AddOption(m_Labels[5]);
    // The first plot value must not be null: with only depth2 given, it moves to the first place
    // and the second stays null.
    SetScrollPlotData(depth ? depth : depth2, depth ? depth2 : nullptr);
  } else if (tidalHeight) {
    AddOption(m_Labels[6]);
    SetScrollPlotData(tidalHeight);
  }
  SetScrollPosNegColour(0x7fff, 0x7fffff);
  m_PlotMinText = "Min Depth";
  m_PlotMaxText = "Max Depth";
  m_bPlotAutoScale = 1;
  m_bPlotShowScale = 1;
  m_pDataValid = dataValid;
}
