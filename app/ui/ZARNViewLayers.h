#pragma once
// The chart window's layers as one table in drawing order (see
// ChartLayerTable.cpp): what a screen paint, the kept picture and a print
// draw. A new layer is one row of CZARNView::Layers(); a row draws from the
// scene it is handed (ChartScene.h), never from the view.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/ChartScene.h"
#include "app/ui/KeptLayerPicture.h"
#include "app/ui/ZARNView.h"

class CDC;
class CInputSum;
struct tagChartPrintOptions;

struct CZARNView::ChartLayer {
  using Stratum = CKeptLayerPicture::Stratum;
  // A draw's answer for a layer not shown now (drawn without fault, not
  // named among the layers drawn).
  static constexpr int kNotShown = INT_MIN;

  // How the layers drawn name it (none: never named).
  const char* name = nullptr;
  Stratum stratum = Stratum::kUpper;
  // Draws the layer into dc (a moving layer: its thing index): 1, kNotShown,
  // or the result of a failure, which ends the picture.
  std::function<int(const tagChartScene& scene, CDC* dc, int index)> draw;
  // Sums up everything the drawing reads (none: the layer is summed by
  // drawing it into a context that draws nothing).
  std::function<void(const tagChartScene& scene, CInputSum& sum, const CDC* dc, int index)> read;
  // A moving layer: the indexes of the things it draws now (none: one, 0).
  std::function<std::vector<int>(const tagChartScene& scene)> things;
  // A moving layer is named even when it has nothing to draw.
  bool namedWhenEmpty = true;

  // How a print draws it (none: as on screen): 1, kNotShown when the
  // options leave it off or it has nothing to print, or the failure that
  // ends the print; printed false leaves it off paper. Paper stacks the
  // layers as the screen does: in the table's order.
  std::function<int(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& options)>
      print;
  bool printed = true;
};
