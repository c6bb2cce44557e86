#pragma once
// The pictures of the symbol library: one horizontal strip per bitmap
// resource, with a transparent background. A bitmap of the same number that
// the program itself supplies through the resource chain is taken first
// (its white pixels become transparent); otherwise the strip is drawn here.
#include <QImage>

// The strip of a bitmap resource of the library; null for a number the
// library does not hold.
QImage LoadSymbolBitmap(int resource);
// The strip as drawn by this library, without the resource chain.
QImage DrawSymbolBitmap(int resource);
