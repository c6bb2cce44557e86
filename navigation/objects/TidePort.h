#pragma once
// The mark of a tidal port on a chart: the 32 x 32 tide icon (bitmap
// resource 316) shrunk to 16 x 16 pixels and centred on the port, with an
// optional label (name below, position above), and the hit test of the
// mark. The icon and the label font are shared by every marker and live
// from the first marker to the last.
//
// Threads: window thread only.
#include <string>

#include "foundation/Geometry.h"
#include "platform/core/DC.h"

class CChartObjectDoc;

constexpr int IDB_TIDE_PORT_ICON = 316;

enum {
  TIDE_PORT_LABEL_NONE = 0,
  TIDE_PORT_LABEL_NAME = 1,
  TIDE_PORT_LABEL_POSITION = 2,
  TIDE_PORT_LABEL_BOTH = 3
};

class CTidePort {
 public:
  CTidePort();
  CTidePort(const CTidePort& other);
  virtual ~CTidePort();
  CTidePort& operator=(const CTidePort& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  virtual void Copy(const CTidePort& other);

  static void CreateSharedGdiObjects();
  static void DeleteSharedGdiObjects();
  // Markers alive (the shared icon is held while this is above 0).
  static int GetInstanceCount();
  static bool IsIconLoaded();

  bool HitTest(const CPoint& point, CChartObjectDoc* doc, int printing) const;
  // 1 drawn or nothing to draw, -1 the icon is missing.
  int Draw(CDC* dc, CChartObjectDoc* doc, int printing) const;
  void DrawLabel(CDC* dc, const CPoint& centre) const;

  std::string m_Text1;
  uint8_t m_bFlag1 = 0;
  uint8_t m_bShown = 1;
  uint8_t m_bFlag2 = 0;
  int m_nIndex = -1;
  int m_nLabelMode;  // from the program's tidal port label option
  std::string m_Name;
  std::string m_Text3;
  tagXY m_Position;  // DBL_MAX: not set
};
