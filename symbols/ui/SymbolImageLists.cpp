/*
 * Builds each image list by loading one bitmap strip and adding it whole; the derived classes
 * differ only in the bitmap number they pass.
 */
#include "symbols/ui/SymbolImageLists.h"

#include <QPixmap>

#include "symbols/ui/SymbolPictures.h"

CSymbolImageList::CSymbolImageList(int bitmapId) {
  Create(32, 32);
  const QImage strip = LoadSymbolBitmap(bitmapId);
  // A strip that cannot be loaded leaves the list created but empty.
  if (!strip.isNull()) Add(QPixmap::fromImage(strip), RGB(255, 255, 255));
}

CSymbolImageList::~CSymbolImageList() { DeleteImageList(); }

CFlagImageList::CFlagImageList() : CSymbolImageList(2025) {}
CStatusImageList::CStatusImageList() : CSymbolImageList(30710) {}
CTideImageList::CTideImageList() : CSymbolImageList(2028) {}
CWreckObstructionImageList::CWreckObstructionImageList() : CSymbolImageList(2027) {}
CWreckStatusImageList::CWreckStatusImageList() : CSymbolImageList(2015) {}
CWreckSubmergedImageList::CWreckSubmergedImageList() : CSymbolImageList(2019) {}
