/*
 * Supplies the item texts of picture combo boxes and fills a combo from an image list. The text
 * lookup registers its fallback strings before it asks for a string, so callers need no setup
 * call.
 */
#include "widgets/PictureComboItems.h"

#include <QIcon>

#include "controls/ControlsStrings.h"
#include "platform/core/Resources.h"
#include "platform/qt/Wnd.h"

namespace {

// Item texts of the picture combos (the program's own table answers first
// when it holds them).
const StringTableEntry kPictureComboItemsStrings[] = {
    {64290, "North"},
    {64297, "North East"},
    {64296, "East"},
    {64295, "South East"},
    {64294, "South"},
    {64293, "South West"},
    {64292, "West"},
    {64291, "North West"},
    {63967, "Solid Thick"},
    {63968, "Solid Thicker"},
    {63578, "Estimated Position"},
    {63579, "Anchorage"},
    {63580, "Marina"},
    {63581, "Danger"},
    {63582, "Dangerous Wreck"},
    {63583, "North Cardinal"},
    {63584, "East Cardinal"},
    {63585, "South Cardinal"},
    {63586, "West Cardinal"},
    {63587, "Lit Structure"},
    {63588, "Light Float"},
    {63589, "Port Pillar"},
    {63590, "Starboard Pillar"},
    {63591, "Safe Water"},
    {63592, "Special Mark"},
    {63593, "Fishing Ground"},
    {63594, "Scuba Diving"},
    {63599, "Diver Down"},
    {63595, "Port"},
    {63596, "Starboard"},
    {63598, "Point"},
    {63597, "Man Overboard"},
    {64431, "Correction"},
    {63609, "Waypoint"},
};

}  // namespace

// The static local makes the first call register the table and later calls skip it. Both
// registrations stand before the lookup, which may need the strings they add.
std::string PictureComboItemText(uint32_t id) {
  static const bool registered = resources::RegisterStringTable(
      "widgets", kPictureComboItemsStrings,
      sizeof kPictureComboItemsStrings / sizeof kPictureComboItemsStrings[0]);
  (void)registered;
  controls::RegisterControlsStrings();
  return LoadResString(id);
}

// The earlier items and selection are lost, and Qt selects item 0 once the first one is added. A
// count of 0 leaves the combo empty.
void InsertPictureComboItems(QComboBox* combo, const CImageList& images, int count,
                             const std::function<std::string(int)>& text) {
  combo->clear();
  combo->setIconSize(QSize(images.Width(), images.Height()));
  for (int i = 0; i < count; ++i) {
    const QPixmap picture = images.GetImage(i);
    // An item without a picture is still added, so that item i keeps index i.
    if (picture.isNull())
      combo->addItem(ToQString(text(i)));
    else
      combo->addItem(QIcon(picture), ToQString(text(i)));
  }
}
