#pragma once
// The program's own resource pictures, drawn by this code (no image files of
// another product): the message box icons and masks (233..240), the compass
// orientation strip (25217, eight 16 x 16 arrows) and the waypoint symbol
// strip (195, 27 symbols of 16 pixels). Each is written once per process as
// an 8-bit BMP file into a private cache folder, so that the palette bitmap
// loader can read it like any other bitmap resource.
//
// Also the conversions between palette bitmap records and Qt images.
#include <QImage>
#include <string>

#include "foundation/ColourPalette.h"

// Resource numbers.
constexpr int IDB_MSGBOX_HAND = 233;         // image; 234 its mask
constexpr int IDB_MSGBOX_QUESTION = 235;     // 236 mask
constexpr int IDB_MSGBOX_EXCLAMATION = 237;  // 238 mask
constexpr int IDB_MSGBOX_ASTERISK = 239;     // 240 mask
constexpr int IDB_WPT_SYMBOLS = 195;
constexpr int IDB_CARDINAL_ORIENT = 25217;

// The path of the BMP file of a resource picture; "" for a number this code
// does not draw.
std::string ResourceBitmapPath(int resource);
// Loads a resource picture into a palette bitmap record: first through the
// resource chain (LoadPaletteBitmap256, so the program's own resources win),
// else from the picture drawn here. 1 loaded, 0 not.
int LoadResourceBitmap256(tagPaletteBitmap256* record, int resource);
// A resolver for SetPaletteBitmapResolver that answers the numbers above and
// hands every other request to next (may be empty).
PaletteBitmapResolver ChainResourceBitmaps(PaletteBitmapResolver next);

// The picture of a packed DIB (1, 4, 8 or 24 bits) as a Qt image; null for
// an empty or damaged block.
QImage DibToQImage(const DIBBlock& dib);
// image drawn where mask is black, transparent where it is white (the
// masked drawing of icons and symbols).
QImage MaskedImage(const QImage& image, const QImage& mask);
// An 8-bit (or 1-bit) Qt image as a packed DIB with its colour table.
DIBBlock QImageToDib(const QImage& image);
// Writes the picture as a BMP file <name>.bmp in the process's temporary
// folder for tag (removed when the program ends); its path, or "" when it
// could not be written.
std::string SaveImageAsBitmapFile(const QImage& image, const std::string& tag,
                                  const std::string& name);
