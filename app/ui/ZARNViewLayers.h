#pragma once
// The pictures a chart view keeps from one screen paint to the next (see
// ZARNViewLayers.cpp).
#include <QImage>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/ZARNView.h"
#include "foundation/LabelPlacer.h"

struct CZARNView::CLayerPicture {
  // The layers that stay put, in the order drawn: the lower ones, then (above
  // the EBLs) the waypoints, the routes and the rest of the upper ones.
  enum StillGroup { kLower, kWaypoints, kRoutes, kUpperRest, kStillGroups };
  struct Still {
    uint64_t key = 0;                       // what the group draws in this view and palette
    uint64_t provedFor = 0, provedSum = 0;  // the last proof: what was read, what was drawn
    bool handedKnown = false;
    CLabelPlacer::Handed handed;  // its symbols and labels as last drawn with key
    std::vector<std::string> names;
  };
  // Something drawn over the still picture that may move (a target, the
  // track, the vessel): what it draws, summed up, where, and its labels.
  struct Moving {
    MovingThing thing{MovingThing::kTrack, 0};
    uint64_t read = 0;  // what its drawing reads (0: summed by drawing it)
    uint64_t key = 0;
    uint64_t provedFor = 0, provedSum = 0;
    CRect bounds;
    CLabelPlacer::Handed handed;
  };

  // This paint.
  bool active = false;      // a screen paint on the off-screen context
  bool prepared = false;    // the layers and the moving things were summed without a fault
  bool restored = false;    // the still picture was drawn in place of the chart
  bool reused = false;      // the last paint's picture stands as it is
  bool partial = false;     // only moving things changed: the last picture is mended
  bool holdsUpper = false;  // no EBL is drawn between the lower and upper layers
  bool frameWasValid = false;
  std::chrono::steady_clock::time_point lastProof;
  CMapolinChart::tagPictureKey chartKey;
  uint64_t viewKey = 0;  // the chart's key, the palette and the window's size
  Still still[kStillGroups];
  std::vector<Moving> moving;

  // The kept still picture: the chart with the still layers' symbols (the
  // lower ones only when an EBL lies between).
  struct Key {
    uint64_t view = 0;
    uint64_t still[kStillGroups] = {};
    bool holdsUpper = false;
    bool operator==(const Key&) const = default;
  };
  Key Wanted() const;
  bool valid = false;
  Key key;
  QImage pixels;
  int builds = 0;
  int uses = 0;

  // The last paint's whole picture (the off-screen image itself), with every
  // label and moving thing: used as it stands while nothing changed.
  struct Frame {
    bool valid = false;
    Key still;
    std::vector<uint64_t> moving;
    std::vector<CRect> bounds;  // of each moving thing
    std::vector<std::string> names;
  } frame;
  int frameReuses = 0;
  int partials = 0;
};
