/*
 * Holds the button lists of the library's tool bars and finds a bar by its number. Each list
 * serves two bars of different cell size, so editing one changes both. The order of the ids is
 * also the order of the cells in the drawn strip.
 */
#include "resources/CalvoroToolBars.h"

namespace {

const std::vector<uint32_t> kStandard{32839, 0,     32935, 32936, 32813, 32845, 0,    32848,
                                      32849, 0,     32774, 32771, 32773, 32772, 0,    32790,
                                      32791, 32792, 0,     32856, 57648, 0,     57664};
const std::vector<uint32_t> kNavAids{32847, 32775, 32899, 32867, 32868, 32869, 32793, 32794};
const std::vector<uint32_t> kInterfacing{32007, 32005, 32840, 32836, 32837};
const std::vector<uint32_t> kTide{32932, 32002, 0, 32939, 32940, 32881, 32001};
const std::vector<uint32_t> kWrecks{32953, 32946, 32947, 32949, 0, 32951, 32948, 32950, 0, 32952};

}  // namespace

const std::vector<tagToolBarResource>& CalvoroToolBars() {
  // Built on first use and kept until exit, so pointers from FindCalvoroToolBar stay valid.
  static const std::vector<tagToolBarResource> bars{
      {301, 16, 15, kStandard}, {302, 32, 32, kStandard},    {303, 16, 15, kNavAids},
      {304, 32, 32, kNavAids},  {305, 16, 15, kInterfacing}, {306, 32, 32, kInterfacing},
      {309, 16, 16, kTide},     {310, 32, 32, kTide},        {311, 32, 32, kWrecks},
      {312, 16, 15, kWrecks},
  };
  return bars;
}

const tagToolBarResource* FindCalvoroToolBar(int id) {
  for (const auto& bar : CalvoroToolBars())
    if (bar.id == id) return &bar;
  return nullptr;
}

int ToolBarImageCount(const tagToolBarResource& bar) {
  int n = 0;
  // Bar 301 has 23 entries, 6 of them zero, giving 17.
  for (uint32_t id : bar.buttons)
    if (id != 0) ++n;
  return n;
}
