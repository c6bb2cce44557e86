#pragma once
// The found wrecks as the chart windows show and select them: how many may
// be shown at once and the symbol each is drawn with (ZARNViewWrecks.cpp).
//
// Threads: user-interface thread only.

class CWreck;

// The most wrecks shown at once: a larger selection is emptied.
constexpr int kMaxWrecksShown = 1000;

// The symbol the chart view draws a found wreck with, by the list's icon
// mode: a family of the chart icons (ICON_FAMILY) or the country flags, and
// the cell of its strip; family 0 draws no symbol. countryCell is the
// wreck's cell among the country flags (0 none). A wreck of no known
// category has the category strip's cell 0.
constexpr int kWreckSymbolCountryFlag = -1;
struct tagWreckSymbol {
  int family = 0;
  int cell = -1;
};
tagWreckSymbol WreckSymbol(const CWreck& wreck, int iconMode, int countryCell);
