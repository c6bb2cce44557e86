#pragma once
// Colour palettes: daylight (0), twilight (1) and night (2).
//
// Everything drawn over the chart passes its colours through
// MapPaletteColour; colour-table bitmaps (tool bars, symbol strips) keep a
// base table and are recoloured in place; the program's own window colours
// (the 28 "system colours" of the window chrome) are scaled while twilight or
// night is on. This is colour mapping in software only: nothing here touches
// the desktop. The Qt side reads the program's window colours with
// GetProgramSysColor and is told of a change through the listener.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Colour.h"

// Colour table entry of a DIB: blue, green, red, reserved.
struct RGBQUAD {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
};

// The 40-byte bitmap information header, as fields in memory.
struct BITMAPINFOHEADER {
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

// A packed DIB in one block: header, colour table, pixel rows bottom-up, each
// row padded to 4 bytes (see Dib.h). An empty block means "no block".
using DIBBlock = std::vector<uint8_t>;

// Logical palette entries and the palette object that holds them.
struct PALETTEENTRY {
  uint8_t peRed = 0;
  uint8_t peGreen = 0;
  uint8_t peBlue = 0;
  uint8_t peFlags = 0;
};
class CPalette {
 public:
  // Replaces the entries; false for an empty list.
  bool CreatePalette(const std::vector<PALETTEENTRY>& entries);
  void DeleteObject() { m_entries.clear(); }
  bool IsEmpty() const { return m_entries.empty(); }
  int GetEntryCount() const { return int(m_entries.size()); }
  const std::vector<PALETTEENTRY>& Entries() const { return m_entries; }

 private:
  std::vector<PALETTEENTRY> m_entries;
};

// Bitmaps whose colour table follows the palette: the header (colours-used
// and colours-important set to the colours in use), the current colour table,
// the base table as loaded, and the bitmap itself as a DIB block whose colour
// table is the current table once applied.
struct tagPaletteBitmap16 {
  BITMAPINFOHEADER header;
  RGBQUAD colours[16];
  RGBQUAD base[16];
  DIBBlock bitmap;
};
struct tagPaletteBitmap256 {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
  RGBQUAD base[256];
  DIBBlock bitmap;
};

// Image load flags as the callers pass them (kept for their meaning: the
// bitmap is always held as a DIB here).
constexpr unsigned LR_LOADFROMFILE = 0x0010;
constexpr unsigned LR_LOADMAP3DCOLORS = 0x1000;
constexpr unsigned LR_CREATEDIBSECTION = 0x2000;

// Palette state ----------------------------------------------------------

// The current palette's colour: unchanged in daylight or when its factor is 1
// or more, else scaled by the factor (top byte cleared).
COLORREF MapPaletteColour(COLORREF colour);
// The colour of a label written straight onto the chart (names of
// waypoints, marks, ports, wrecks and targets) on the screen. While the
// palette keeps the chart at half its brightness or more it is
// MapPaletteColour's. A darker palette (night) leaves the chart so dark that
// a dark label vanishes into it: then a colour darker than mid-grey is
// written white, and the label is dimmed half as much as the chart, so that
// it stays lighter than anything under it without dazzling. Night at 0.3
// writes black as RGB(166, 166, 166). On paper (a printing dc) labels stay
// MapPaletteColour's: paper is white whatever the palette.
class CDC;  // platform/core/DC.h
COLORREF MapPaletteLabelColour(const CDC* dc, COLORREF colour);
// The colour of a line drawn straight onto the chart (route legs, course and
// heading vectors): MapPaletteLabelColour's, but where that lightens a dark
// line (night) about a third darker than the labels, so that the line shows
// on the dimmed sea and the labels written over it still stand out.
COLORREF MapPaletteLineColour(const CDC* dc, COLORREF colour);
// Values other than 1 and 2 are ignored. Otherwise resets, then makes the
// palette current and scales the program's window colours by its factor.
void SetColourPalette(int palette);
// Back to daylight; the saved window colours become current again.
void ResetColourPalette();
// Saves the program's window colours 0..27 (the ones every reset restores)
// and fills the element list; run once at start-up, before any palette.
void SaveSystemColours();
int GetColourPalette();
// Colours map as by day while one lives (paper is white whatever the
// palette: a print draws in day colours); the program's window colours and
// the palette chosen are left as they are and come back when it ends.
class CDaylightColours {
 public:
  CDaylightColours();
  ~CDaylightColours();
  CDaylightColours(const CDaylightColours&) = delete;
  CDaylightColours& operator=(const CDaylightColours&) = delete;

 private:
  int m_palette;
};
// Brightness factors per palette (daylight 1.0, twilight 0.6, night 0.3 at
// start); the main frame edits the twilight and night factors in place.
double* GetPaletteBrightnessFactors();

// The stored palette of the settings store, section "Colour Palette".
int GetStoredPaletteMode();
double GetStoredPaletteBrightness(int mode);
// c x f rounded half up per byte when f < 1 (top byte cleared); unchanged
// (top byte included) when f >= 1.
COLORREF ScalePaletteColour(COLORREF colour, double factor);
COLORREF MapColourByStoredPalette(COLORREF colour);

struct CBrush;  // platform/core/DC.h
// Style -2 the null brush, -1 a solid brush, any other value a hatch brush of
// that hatch style; the colour goes through MapColourByStoredPalette. 1, or 0
// without a brush.
int CreatePaletteBrush(CBrush* brush, COLORREF colour, int style);

// The program's window colours (indices 0..27 as the Windows system colour
// numbers). GetProgramSysColor gives the current one (0 outside 0..27);
// SetProgramSysColors sets several, like SetSysColors, and tells the listener.
COLORREF GetProgramSysColor(int index);
bool SetProgramSysColors(int count, const int* elements, const COLORREF* values);
// Called after every change of the window colours (the Qt side re-applies
// its palette and style sheet); an empty function removes it.
void SetProgramSysColoursListener(std::function<void()> listener);

// Palette bitmaps ----------------------------------------------------------

// Resolves a bitmap resource (number as "#%d", or a name) of a module (null
// or empty: the program's own) to the path of a BMP file; "" when unknown.
// The resource layer installs it; without one, numbered bitmaps are not found.
using PaletteBitmapResolver =
    std::function<std::string(const std::string& resource, const char* module)>;
void SetPaletteBitmapResolver(PaletteBitmapResolver resolver);
// The BMP file of a numbered bitmap resource through the installed resolver;
// "" when there is no resolver or it does not know the number.
std::string ResolveBitmapResource(int resource, const char* module = nullptr);

// 1 on success, else 0 (the record is cleared but for a bitmap that may have
// been loaded). Refuses bitmaps of other than 4 or 1 (16) / 8 or 1 (256) bits.
int LoadPaletteBitmap16(tagPaletteBitmap16* record, int resource, unsigned flags,
                        const char* module = nullptr);
int LoadPaletteBitmap256(tagPaletteBitmap256* record, int resource, unsigned flags,
                         const char* module = nullptr);
// A resource name or, with LR_LOADFROMFILE, a BMP file path.
int LoadPaletteBitmap256ByName(tagPaletteBitmap256* record, const char* name, unsigned flags,
                               const char* module = nullptr);
// Recolours the used entries from the base table by the current palette and
// writes them into the bitmap's colour table: 1, or -1 when the record holds
// no bitmap the table could be written into.
int ApplyPaletteToBitmap16(tagPaletteBitmap16* record);
int ApplyPaletteToBitmap256(tagPaletteBitmap256* record);
