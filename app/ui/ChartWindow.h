#pragma once
// A chart window: one document, its child frame and its view, made together
// by the application's document template (resource 129).
#include "chartframework/ui/MapolinChildFrm.h"
#include "chartframework/ui/MapolinDoc.h"
#include "chartframework/ui/MapolinView.h"

class CZARNDoc : public CMapolinDoc {
 public:
  CZARNDoc() = default;
};

class CChildFrame : public CMapolinChildFrm {
 public:
  CChildFrame() = default;
};

class CZARNView : public CMapolinView {
 public:
  CZARNView() = default;
};
