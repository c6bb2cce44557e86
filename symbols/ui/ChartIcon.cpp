/*
 * Loads the icon and mark strips once, when a CChartIcon or CChartSymbol is constructed, and
 * afterwards hands out pointers to them. The static members only point at the shared description
 * tables, and the prompt functions pass on to the lookups in namespace symbols, so texts can be
 * had without an object or any loaded picture.
 */
#include "symbols/ui/ChartIcon.h"

#include "symbols/ui/SymbolPictures.h"

using namespace symbols;

const CSize CChartIcon::m_Size(32, 32);
const CPoint CChartIcon::m_Offset(16, 16);
const CPoint CChartIcon::m_FlagOffset(3, 30);
const char* const* CChartIcon::m_FamilyStr = kIconFamilyNames;
const char* const* CChartIcon::m_ChartIconDescriptions = kChartIconDescriptions;
const char* const* CChartIcon::m_DivingIconDescriptions = kDivingIconDescriptions;

CChartIcon::CChartIcon() {
  // Family f goes into slot f - 1, the same shift that GetBitmap makes when it reads.
  for (int f = 1; f <= 8; ++f) m_bitmaps[size_t(f - 1)] = LoadSymbolBitmap(IconFamilyBitmapId(f));
}

CChartIcon::~CChartIcon() = default;

// The pointer refers to a member, so it is valid only while this object lives. A strip that failed
// to load still gives a non-null pointer, to a null QImage.
const QImage* CChartIcon::GetBitmap(ICON_FAMILY family) const {
  const int f = int(family);
  return f >= 1 && f <= 8 ? &m_bitmaps[size_t(f - 1)] : nullptr;
}

std::string CChartIcon::GetPrompt(ICON_FAMILY family, unsigned char index) {
  return IconPrompt(int(family), index);
}

const CSize CChartSymbol::m_Size(32, 96);
// 64 of the 96 rows lie above the position and 32 below it.
const CPoint CChartSymbol::m_Offset(16, 64);
const char* const* CChartSymbol::m_FamilyStr = kMarkFamilyNames;
const std::string CChartSymbol::m_LightsStr = kLightsName;
const char* const* CChartSymbol::m_BuoyDescriptions = kBuoyDescriptions;
const char* const* CChartSymbol::m_PreferredChannelBuoyDescriptions =
    kPreferredChannelBuoyDescriptions;
const char* const* CChartSymbol::m_CardinalDescriptions = kCardinalDescriptions;
const char* const* CChartSymbol::m_BeaconDescriptions = kBeaconDescriptions;
const char* const* CChartSymbol::m_MiscSymbolDescriptions = kMiscSymbolDescriptions;
const char* const* CChartSymbol::m_LightDirectionDescriptions = kLightDirectionDescriptions;

CChartSymbol::CChartSymbol() {
  for (int f = 1; f <= 10; ++f) m_bitmaps[size_t(f - 1)] = LoadSymbolBitmap(MarkFamilyBitmapId(f));
  m_lights = LoadSymbolBitmap(kLightsBitmapId);
}

CChartSymbol::~CChartSymbol() = default;

const QImage* CChartSymbol::GetBitmap(MARK_FAMILY family) const {
  const int f = int(family);
  return f >= 1 && f <= 10 ? &m_bitmaps[size_t(f - 1)] : nullptr;
}

int CChartSymbol::GetNoSymbols(MARK_FAMILY family) { return MarkFamilyCount(int(family)); }

std::string CChartSymbol::GetPrompt(MARK_FAMILY family, unsigned char index) {
  return MarkPrompt(int(family), index);
}

std::string CChartSymbol::GetLightsPrompt(unsigned char index) { return LightsPrompt(index); }
