#pragma once
// The ready-made image lists of the wreck lists: 32 x 32 images of one icon
// strip each, white transparent.
#include "controls/ListCtrl.h"

class CSymbolImageList : public CImageList {
 public:
  // Creates the list and adds every image of the strip of that bitmap.
  explicit CSymbolImageList(int bitmapId);
  virtual ~CSymbolImageList();
};

class CFlagImageList : public CSymbolImageList {
 public:
  CFlagImageList();
};
class CStatusImageList : public CSymbolImageList {
 public:
  CStatusImageList();
};
class CTideImageList : public CSymbolImageList {
 public:
  CTideImageList();
};
class CWreckObstructionImageList : public CSymbolImageList {
 public:
  CWreckObstructionImageList();
};
class CWreckStatusImageList : public CSymbolImageList {
 public:
  CWreckStatusImageList();
};
class CWreckSubmergedImageList : public CSymbolImageList {
 public:
  CWreckSubmergedImageList();
};
