#pragma once
// CChartIcon: the eight icon strips (32 x 32 cells) the chart view draws
// wrecks and chart items with, and the descriptions of the charting and
// diving icons. CChartSymbol: the ten mark strips (32 x 96 cells) of buoys,
// beacons and marks, the lights strip and their descriptions.
#include <QImage>
#include <array>
#include <string>

#include "platform/core/DC.h"
#include "symbols/SymbolTables.h"

class CChartIcon {
 public:
  static const CSize m_Size;         // 32 x 32
  static const CPoint m_Offset;      // (16, 16): the cell's point on the position
  static const CPoint m_FlagOffset;  // (3, 30): a flag cell's point on the position
  static const char* const* m_FamilyStr;
  static const char* const* m_ChartIconDescriptions;
  static const char* const* m_DivingIconDescriptions;

  // Loads the eight strips (an empty picture where one cannot be had).
  CChartIcon();
  ~CChartIcon();
  CChartIcon(const CChartIcon&) = delete;
  CChartIcon& operator=(const CChartIcon&) = delete;

  // The family's strip; null outside 1..8.
  const QImage* GetBitmap(ICON_FAMILY family) const;
  // The description of an icon of family 1 or 2; "" otherwise or past the count.
  static std::string GetPrompt(ICON_FAMILY family, unsigned char index);

 private:
  std::array<QImage, 8> m_bitmaps;
};

class CChartSymbol {
 public:
  static const CSize m_Size;     // 32 x 96
  static const CPoint m_Offset;  // (16, 64)
  static const char* const* m_FamilyStr;
  static const std::string m_LightsStr;
  static const char* const* m_BuoyDescriptions;
  static const char* const* m_PreferredChannelBuoyDescriptions;
  static const char* const* m_CardinalDescriptions;
  static const char* const* m_BeaconDescriptions;
  static const char* const* m_MiscSymbolDescriptions;
  static const char* const* m_LightDirectionDescriptions;

  CChartSymbol();
  ~CChartSymbol();
  CChartSymbol(const CChartSymbol&) = delete;
  CChartSymbol& operator=(const CChartSymbol&) = delete;

  // The family's strip; null outside 1..10.
  const QImage* GetBitmap(MARK_FAMILY family) const;
  const QImage* GetLightsBitmap() const { return &m_lights; }
  // The family's symbol count; 0 outside 1..10.
  static int GetNoSymbols(MARK_FAMILY family);
  static int GetNoLights() { return symbols::kLightCount; }
  // The description at the index; "" outside the families or past the count.
  static std::string GetPrompt(MARK_FAMILY family, unsigned char index);
  static std::string GetLightsPrompt(unsigned char index);

 private:
  std::array<QImage, 10> m_bitmaps;
  QImage m_lights;
};
