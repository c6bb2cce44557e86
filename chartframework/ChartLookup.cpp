/*
 * Finds the file of a catalogue chart and orders the rows of a chart list. CompareChartRows
 * compares the chosen column and falls back on the chart number, which CompareNumbers splits into
 * keys and compares one after another. Nothing is kept between calls.
 */
#include "chartframework/ChartLookup.h"

#include <cctype>
#include <string_view>

#include "foundation/ChartCatalogue.h"

int GetCatalogueChartFile(const CGTIFFChartCatalogue* catalogue, const std::string& number,
                          std::string* path, unsigned* value) {
  if (!catalogue) return CHART_ERROR_NOT_IN_CATALOGUE;
  unsigned scale = 0;
  if (!catalogue->FindChart(number, &scale)) return CHART_ERROR_NOT_IN_CATALOGUE;
  // Reached only once the chart is found, so a failed lookup leaves *value as it was.
  if (value) *value = scale;
  if (path) *path = catalogue->GetChartPath(number) + ".GTX";
  return 1;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Byte-wise comparison without regard to (ASCII) case.
int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A chart number split into its sort keys: the text before the first
// digit (trailing blanks dropped), the digits of the integer that follows
// (leading zeros dropped, so any length compares exactly) and the rest.
struct NumberKey {
  // False for an empty number too, which therefore sorts after those starting with a digit.
  bool digitFirst = false;
  std::string_view prefix;
  std::string_view digits;
  std::string_view rest;
};

// "BA 012a" gives prefix "BA", digits "12" and rest "a"; "0" gives empty digits. The keys are
// views into s and must not outlive it.
NumberKey SplitNumber(std::string_view s) {
  NumberKey k;
  size_t i = 0;
  while (i < s.size() && !IsDigit(s[i])) ++i;
  k.digitFirst = i == 0 && !s.empty();
  std::string_view prefix = s.substr(0, i);
  while (!prefix.empty() && prefix.back() == ' ') prefix.remove_suffix(1);
  k.prefix = prefix;
  while (i < s.size() && s[i] == '0') ++i;
  size_t d = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  k.digits = s.substr(d, i - d);
  k.rest = s.substr(i);
  return k;
}

int CompareDigits(std::string_view a, std::string_view b) {
  // Without leading zeros the longer run is the larger number ("9" before "10"), so nothing is
  // parsed or can overflow.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return Sign(a.compare(b));
}

int CompareNumbers(const std::string& a, const std::string& b) {
  NumberKey ka = SplitNumber(a), kb = SplitNumber(b);
  if (ka.digitFirst != kb.digitFirst) return ka.digitFirst ? -1 : 1;
  if (int c = CompareNoCase(ka.prefix, kb.prefix)) return c;
  if (int c = CompareDigits(ka.digits, kb.digits)) return c;
  return CompareNoCase(ka.rest, kb.rest);
}

}  // namespace

int CompareChartRows(const ChartRow& a, const ChartRow& b, int column, bool ascending) {
  int c = 0;
  if (column == 1)
    c = CompareNoCase(a.title, b.title);
  else if (column == 2)
    c = a.scale == b.scale ? 0 : (a.scale < b.scale ? -1 : 1);
  if (c == 0) c = CompareNumbers(a.number, b.number);
  // Descending order reverses the tie-break by number as well.
  return ascending ? c : -c;
}
