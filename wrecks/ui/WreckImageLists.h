#pragma once
// The small pictures the wreck pages show beside a value: the wreck state
// flags, the wreck status, the category of a wreck or obstruction, the
// position-quality symbol and the submerged state. 16 x 16 image lists of
// this library's own simple drawings; image i stands for code i.
#include "controls/ListCtrl.h"

// State flags: 1 dead, 2 abeyance, 3 live, 5 lifted, 7 any other state
// (0, 4, 6 and 8 unused, drawn blank).
class CFlagImageList : public CImageList {
 public:
  CFlagImageList();
};

// Wreck status 0..4.
class CWreckStatusImageList : public CImageList {
 public:
  CWreckStatusImageList();
};

// Category 0..9: 1..5 the wreck categories, 6..9 the obstruction categories.
class CWreckObstructionImageList : public CImageList {
 public:
  CWreckObstructionImageList();
};

// Position quality symbol 0..3.
class CStatusImageList : public CImageList {
 public:
  CStatusImageList();
};

// Submerged state 0 unknown, 1 always dry, 2 partly covered, 3 always
// submerged; 4..8 further water-level symbols of the plot legend.
class CWreckSubmergedImageList : public CImageList {
 public:
  CWreckSubmergedImageList();
};
