#pragma once
// Country flag pictures: CCountryBitmap keeps them as strips for drawing on
// the chart, CCountryImageList as small images for lists and combo boxes.
// The pictures are simple generic flags of this library's own design, one
// per country code (1..96 in the order of the country table below; 0 is the
// unknown country).
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "controls/ListCtrl.h"
#include "platform/core/DC.h"

constexpr int COUNTRY_COUNT = 96;

// The country of a code (0 "Unknown", 1 "Great Britain" ... 96 "Genoa");
// "" outside 0..96.
const char* CountryName(int code);
// The country code of a country name or nationality word ("Germany",
// "German"), compared without regard to case; a text naming none as a whole
// is searched for the first country name, then the first nationality word,
// it contains. 0 for an empty text or none found.
int CountryCodeFromText(const std::string& text);
// The flag picture of a code (the unknown flag outside 1..96) at the size.
QImage DrawCountryFlag(int code, int width, int height);

// Flag strips for drawing with a mask (DrawMaskedSymbol): each strip has
// 1 + kFlagsPerStrip cells of m_Size in a row; row 0 holds the pictures,
// row 1 their masks (black drawn, white transparent). Cell 0 of every strip
// is the unknown flag; the flag of code c is cell GetLocalIndex(c) of strip
// GetBitmap(c). m_Offset is the foot of the flag pole, the point placed on
// the object's position.
class CCountryBitmap {
 public:
  static constexpr int kFlagsPerStrip = 24;
  static constexpr int kImageRow = 0;
  static constexpr int kMaskRow = 1;
  static CSize m_Size;
  static CPoint m_Offset;

  CCountryBitmap();
  // The strip holding the code's flag; the first strip for a code outside
  // 1..96 (never null).
  const CDCImage* GetBitmap(int countryCode) const;
  // The code's cell in its strip (1..kFlagsPerStrip); 0 for a code outside
  // 1..96.
  int GetLocalIndex(int countryCode) const;
  int GetStripCount() const { return static_cast<int>(m_strips.size()); }

 private:
  std::vector<std::unique_ptr<CDCImageData>> m_strips;
};

// The flags as a 16 x 16 image list: image i is the flag of country code i
// (0 the unknown flag).
class CCountryImageList : public CImageList {
 public:
  CCountryImageList();
  using CImageList::GetImage;
  // The image index of a flag or country text (see CountryCodeFromText);
  // 0 for a text naming no country.
  int GetImage(const std::string& flagOrCountry) const;
  int GetImage(const char* flagOrCountry) const {
    return GetImage(std::string(flagOrCountry ? flagOrCountry : ""));
  }
};
