#include "foundation/ColourPalette.h"

#include <algorithm>
#include <cstring>

#include "foundation/Dib.h"
#include "foundation/SettingsStore.h"
#include "platform/core/DC.h"

namespace {

constexpr int kSysColourCount = 28;

// The program's own window colours at start, in the order of the system
// colour numbers 0..27 (a light theme; the window layer may set its own).
COLORREF g_sysColours[kSysColourCount] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
    RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
    RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255), RGB(240, 240, 240),
    RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 102, 204),   RGB(185, 209, 234),
};

int g_palette = 0;
double g_factors[3] = {1.0, 0.6, 0.3};
COLORREF g_savedColours[kSysColourCount] = {};
int g_elements[kSysColourCount] = {};
std::function<void()> g_listener;
PaletteBitmapResolver g_resolver;

double CurrentFactor() { return (g_palette >= 0 && g_palette < 3) ? g_factors[g_palette] : 1.0; }

// c x f rounded half up (the integer part, plus one when the fraction is 0.5
// or more).
uint8_t ScaleByte(uint8_t c, double f) {
  double v = c * f;
  int i = int(v);
  if (v - i >= 0.5) ++i;
  return uint8_t(i < 0 ? 0 : i > 255 ? 255 : i);
}

}  // namespace

bool CPalette::CreatePalette(const std::vector<PALETTEENTRY>& entries) {
  if (entries.empty()) return false;
  m_entries = entries;
  return true;
}

COLORREF ScalePaletteColour(COLORREF colour, double factor) {
  if (factor >= 1) return colour;
  return RGB(ScaleByte(GetRValue(colour), factor), ScaleByte(GetGValue(colour), factor),
             ScaleByte(GetBValue(colour), factor));
}

COLORREF MapPaletteColour(COLORREF colour) {
  if (g_palette == 0) return colour;
  return ScalePaletteColour(colour, CurrentFactor());
}

COLORREF MapPaletteLabelColour(const CDC* dc, COLORREF colour) {
  const double factor = CurrentFactor();
  if (g_palette == 0 || factor >= 0.5 || (dc && dc->IsPrinting())) return MapPaletteColour(colour);
  const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  const bool dark = 299 * r + 587 * g + 114 * b < 128 * 1000;
  return ScalePaletteColour(dark ? RGB(255, 255, 255) : RGB(r, g, b),
                            (1.0 + std::max(0.0, factor)) / 2);
}

COLORREF MapPaletteLineColour(const CDC* dc, COLORREF colour) {
  const COLORREF label = MapPaletteLabelColour(dc, colour);
  return label == MapPaletteColour(colour) ? label : ScalePaletteColour(label, 0.65);
}

int GetColourPalette() { return g_palette; }

CDaylightColours::CDaylightColours() : m_palette(g_palette) { g_palette = 0; }

CDaylightColours::~CDaylightColours() { g_palette = m_palette; }

double* GetPaletteBrightnessFactors() { return g_factors; }

void SaveSystemColours() {
  for (int i = 0; i < kSysColourCount; ++i) {
    g_savedColours[i] = GetProgramSysColor(i);
    g_elements[i] = i;
  }
}

void ResetColourPalette() {
  g_palette = 0;
  SetProgramSysColors(kSysColourCount, g_elements, g_savedColours);
}

void SetColourPalette(int palette) {
  if (palette != 1 && palette != 2) return;
  ResetColourPalette();
  g_palette = palette;
  const double factor = CurrentFactor();
  if (factor < 1) {
    COLORREF scaled[kSysColourCount];
    for (int i = 0; i < kSysColourCount; ++i)
      scaled[i] = ScalePaletteColour(g_savedColours[i], factor);
    SetProgramSysColors(kSysColourCount, g_elements, scaled);
  }
}

COLORREF GetProgramSysColor(int index) {
  return (index >= 0 && index < kSysColourCount) ? g_sysColours[index] : 0;
}

bool SetProgramSysColors(int count, const int* elements, const COLORREF* values) {
  if (count < 0 || (count > 0 && (!elements || !values))) return false;
  for (int i = 0; i < count; ++i)
    if (elements[i] >= 0 && elements[i] < kSysColourCount) g_sysColours[elements[i]] = values[i];
  if (g_listener) g_listener();
  return true;
}

void SetProgramSysColoursListener(std::function<void()> listener) {
  g_listener = std::move(listener);
}

int GetStoredPaletteMode() { return CSettingsStore::GetInt("Colour Palette", "Mode", 0); }

double GetStoredPaletteBrightness(int mode) {
  if (mode == 1) return CSettingsStore::GetDouble("Colour Palette", "Twilight", 0.6);
  if (mode == 2) return CSettingsStore::GetDouble("Colour Palette", "Night", 0.3);
  return 1.0;
}

COLORREF MapColourByStoredPalette(COLORREF colour) {
  const int mode = GetStoredPaletteMode();
  if (mode == 0) return colour;
  const double factor = GetStoredPaletteBrightness(mode);
  if (factor >= 1) return colour;
  return ScalePaletteColour(colour, factor);
}

int CreatePaletteBrush(CBrush* brush, COLORREF colour, int style) {
  if (!brush) return 0;
  if (style == -2) {
    *brush = CBrush::Null();
    return 1;
  }
  const COLORREF mapped = MapColourByStoredPalette(colour);
  *brush = style == -1 ? CBrush(mapped) : CBrush(style, mapped);
  return 1;
}

// --- palette bitmaps ---------------------------------------------------------

void SetPaletteBitmapResolver(PaletteBitmapResolver resolver) { g_resolver = std::move(resolver); }

namespace {

template <int N, class Record>
int LoadPaletteBitmap(Record* record, const std::string& resource, bool fromFile,
                      const char* module, int otherBits) {
  if (!record) return 0;
  *record = Record{};
  std::string path =
      fromFile ? resource : (g_resolver ? g_resolver(resource, module) : std::string());
  if (path.empty()) return 0;
  CDIBImage image;
  if (image.LoadBMPFile(path) != 1) return 0;
  record->bitmap = image.GetDIB();
  const uint8_t* dib = record->bitmap.data();
  if (GetDIBHeaderSize(dib) != DIB_INFO_HEADER_SIZE) return 0;
  BITMAPINFOHEADER& h = record->header;
  auto get32 = [dib](int at) {
    return uint32_t(dib[at]) | (uint32_t(dib[at + 1]) << 8) | (uint32_t(dib[at + 2]) << 16) |
           (uint32_t(dib[at + 3]) << 24);
  };
  h.biSize = DIB_INFO_HEADER_SIZE;
  h.biWidth = GetDIBWidth(dib);
  h.biHeight = GetDIBHeight(dib);
  h.biPlanes = uint16_t(dib[12] | (dib[13] << 8));
  h.biBitCount = uint16_t(GetDIBBitCount(dib));
  h.biCompression = get32(16);
  h.biSizeImage = GetDIBRowSize(dib) * uint32_t(h.biHeight);
  h.biXPelsPerMeter = int32_t(get32(24));
  h.biYPelsPerMeter = int32_t(get32(28));
  h.biClrUsed = get32(32);
  h.biClrImportant = get32(36);
  if (h.biPlanes != 1 || (h.biBitCount != otherBits && h.biBitCount != 1)) return 0;
  const int entries = std::min(N, GetDIBFullColourCount(dib));
  const uint8_t* table = dib + DIB_INFO_HEADER_SIZE;
  for (int i = 0; i < entries; ++i) {
    RGBQUAD q{table[4 * i], table[4 * i + 1], table[4 * i + 2], table[4 * i + 3]};
    record->colours[i] = q;
    record->base[i] = q;
  }
  // Only the colours in use are recoloured: up to the last entry above 0
  // that is not black.
  for (int n = N - 1; n >= 1; --n) {
    const RGBQUAD& q = record->colours[n];
    if (q.rgbRed || q.rgbGreen || q.rgbBlue) {
      h.biClrUsed = h.biClrImportant = uint32_t(n + 1);
      break;
    }
  }
  return 1;
}

template <int N, class Record>
int ApplyPaletteToBitmap(Record* record) {
  if (!record || record->bitmap.size() < DIB_INFO_HEADER_SIZE) return -1;
  uint8_t* dib = record->bitmap.data();
  const double factor = CurrentFactor();
  const int used = int(std::min<uint32_t>(record->header.biClrUsed, N));
  for (int i = 0; i < used; ++i) {
    RGBQUAD& c = record->colours[i];
    const RGBQUAD& b = record->base[i];
    if (g_palette == 0 || factor >= 1) {
      c.rgbRed = b.rgbRed;
      c.rgbGreen = b.rgbGreen;
      c.rgbBlue = b.rgbBlue;
    } else {
      c.rgbRed = ScaleByte(b.rgbRed, factor);
      c.rgbGreen = ScaleByte(b.rgbGreen, factor);
      c.rgbBlue = ScaleByte(b.rgbBlue, factor);
    }
  }
  // Write the table into the bitmap, never past its own table.
  const int room = std::min(used, GetDIBFullColourCount(dib));
  if (GetDIBHeaderSize(dib) != DIB_INFO_HEADER_SIZE ||
      DIB_INFO_HEADER_SIZE + size_t(room) * 4 > record->bitmap.size())
    return -1;
  uint8_t* table = dib + DIB_INFO_HEADER_SIZE;
  for (int i = 0; i < room; ++i) {
    table[4 * i] = record->colours[i].rgbBlue;
    table[4 * i + 1] = record->colours[i].rgbGreen;
    table[4 * i + 2] = record->colours[i].rgbRed;
    table[4 * i + 3] = record->colours[i].rgbReserved;
  }
  return 1;
}

std::string ResourceName(int resource) { return "#" + std::to_string(resource); }

}  // namespace

int LoadPaletteBitmap16(tagPaletteBitmap16* record, int resource, unsigned flags,
                        const char* module) {
  (void)flags;
  return LoadPaletteBitmap<16>(record, ResourceName(resource), false, module, 4);
}

int LoadPaletteBitmap256(tagPaletteBitmap256* record, int resource, unsigned flags,
                         const char* module) {
  (void)flags;
  return LoadPaletteBitmap<256>(record, ResourceName(resource), false, module, 8);
}

std::string ResolveBitmapResource(int resource, const char* module) {
  return g_resolver ? g_resolver(ResourceName(resource), module) : std::string();
}

int LoadPaletteBitmap256ByName(tagPaletteBitmap256* record, const char* name, unsigned flags,
                               const char* module) {
  if (!name) return 0;
  return LoadPaletteBitmap<256>(record, name, (flags & LR_LOADFROMFILE) != 0, module, 8);
}

int ApplyPaletteToBitmap16(tagPaletteBitmap16* record) { return ApplyPaletteToBitmap<16>(record); }

int ApplyPaletteToBitmap256(tagPaletteBitmap256* record) {
  return ApplyPaletteToBitmap<256>(record);
}
