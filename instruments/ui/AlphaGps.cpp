/*
 * Binds nine rows to the values of a position source. Each row is added whatever its pointer
 * holds, so the table keeps one shape and the fixed option list fits it.
 */
#include "instruments/ui/AlphaGps.h"

// In the order SetData adds the rows, with the first name standing for both Lat and Lon; null ends
// the list.
const char* const CAlphaGps::m_GpsOptions[] = {"Geog Co-ords.",  "Height",  "Geoidal Sep.",
                                               "No. Satellites", "HDOP",    "VDOP",
                                               "PDOP",           "Quality", nullptr};

CAlphaGps::CAlphaGps(QWidget* parent) : CAlphaWnd(parent) {
  m_WindowName = "GPS";
  m_IconId = 21201;
}

void CAlphaGps::SetData(const char* subtitle, double* latitude, double* longitude, double* height,
                        double* geoidalSeparation, int* satellites, double* hdop, double* vdop,
                        double* pdop, int* quality, int* dataValid) {
  m_bInitialised = 1;
  ClearOptions();
  ClearTable();
  AddLabel("Lat");
  // The kinds of Lat and Lon differ only in 0x400, which Lat, the first of the pair, lacks.
  Add(0x201, 2, ALPHA_FORMAT_LATITUDE, 0, 0, latitude);
  AddLabel("Lon");
  Add(0x601, 2, ALPHA_FORMAT_LONGITUDE, 0, 0, longitude);
  AddLabel("Height");
  Add(ALPHA_DOUBLE, 2, 0, 9, 3, height);
  AddLabel("Geoidal Sep.");
  Add(ALPHA_DOUBLE, 2, 0, 9, 3, geoidalSeparation);
  AddLabel("No. Satellites");
  Add(ALPHA_INT, 2, 0, 2, 0, satellites);
  AddLabel("HDOP");
  Add(ALPHA_DOUBLE, 2, 0, 0, 2, hdop);
  AddLabel("VDOP");
  Add(ALPHA_DOUBLE, 2, 0, 0, 2, vdop);
  AddLabel("PDOP");
  Add(ALPHA_DOUBLE, 2, 0, 0, 2, pdop);
  AddLabel("Quality");
  Add(ALPHA_INT, 2, 0, 1, 0, quality);
  m_FormatCode = 2;
  SetDisplayData();
  SetTitles("GPS", subtitle);
  m_IconId = 21201;
  m_pDataValid = dataValid;
  SetOptionNames(m_GpsOptions);
}
