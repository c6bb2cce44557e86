#pragma once
// The tool bar resources of the branding library: per tool bar its number,
// button size and the command ids of its buttons in order (0 a separator).
// The picture of a bar is the bitmap of the same number: one cell per button
// (separators take none), side by side.
#include <cstdint>
#include <vector>

struct tagToolBarResource {
  int id;
  int width;
  int height;
  std::vector<uint32_t> buttons;
};

// The ten tool bars in resource number order.
const std::vector<tagToolBarResource>& CalvoroToolBars();
// One tool bar by number; null when the library has none.
const tagToolBarResource* FindCalvoroToolBar(int id);
// Number of buttons of a bar that have a picture (separators excluded).
int ToolBarImageCount(const tagToolBarResource& bar);
