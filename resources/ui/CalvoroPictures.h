#pragma once
// The branding library's pictures, drawn by our code: the splash picture
// (630 x 400, 8 bits), the window icons 101 and 129 and the tool bar strips
// 301..306 and 309..312 (8 bits, one cell per button). Each bitmap is written
// once per process as a BMP file into a private cache folder so that the
// palette bitmap loader reads it like any other bitmap resource.
#include <QIcon>
#include <QImage>
#include <string>

#include "foundation/ClientBase.h"
#include "foundation/ColourPalette.h"

// The picture of a bitmap resource of the library ("#301", "IDB_SPLASH_BITMAP");
// null for one it does not hold.
QImage DrawCalvoroBitmap(const std::string& resource);
// The BMP file of a bitmap resource of the library; "" for one it does not hold.
std::string CalvoroBitmapPath(const std::string& resource);
// The library's icon 101 or 129 (null icon for another number).
QIcon CalvoroIcon(int resource);
// The icon an icon handle names: the library's for its module, else null.
QIcon LoadIconHandle(const IconHandle& icon);

// A palette bitmap resolver: requests for the library's module are answered
// by it alone; requests for the program (no module) go to program first and
// then to the library, as the resource chain searches; other modules go to
// program only.
PaletteBitmapResolver ChainCalvoroBitmaps(PaletteBitmapResolver program);

// Joins the branding resources to the program: installs the bitmap resolver
// (the program's own pictures first) and names the branding object's module
// as the module of the tool bar pictures. client must outlive the program's
// windows; null removes both.
void InstallBrandingResources(const CClientBase* client);
