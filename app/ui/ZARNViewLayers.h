#pragma once
// The picture a chart view keeps of its layers that stay put, with the
// chart under them (see ZARNViewLayers.cpp).
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/ZARNView.h"
#include "foundation/LabelPlacer.h"

struct CZARNView::CLayerPicture {
  // This paint.
  bool active = false;    // a screen paint on the off-screen context
  bool summed = false;    // the layers were summed up without a fault
  bool restored = false;  // the kept picture was drawn in place of the chart
  bool holdsUpper = false;
  std::vector<std::string> lowerNames, upperNames;
  CLabelPlacer::Handed lower, upper;
  CMapolinChart::tagPictureKey chartKey;
  uint64_t sum = 0;
  // The kept picture.
  struct Key {
    CMapolinChart::tagPictureKey chart;
    uint64_t sum = 0;
    bool holdsUpper = false;
    int width = 0;
    int height = 0;
    bool operator==(const Key&) const = default;
  };
  bool valid = false;
  Key key;
  QImage pixels;
  int builds = 0;
  int uses = 0;
};
