/*
 * Holds the texts of the controls library and puts them into the resource chain under the name
 * "controls". Registration happens once, during static initialisation or on the first lookup,
 * whichever comes first. Lookups go through LoadControlsString, which registers the table before
 * it asks the chain.
 */
#include "controls/ControlsStrings.h"

#include "platform/core/Resources.h"

namespace controls {
namespace {

// Entries with %s or %d are format strings: the caller must pass matching arguments in the same
// order, as for IDS_FILE_ERROR, which takes a file name and then a number.
const StringTableEntry kStrings[] = {
    {IDS_NO_VALUE, "---"},
    {IDS_MODE_LABEL, "Mode:"},
    {IDS_TITLE_LABEL, "Title"},
    {IDS_SECONDS_UNIT, "secs"},
    {IDS_LATITUDE_LABEL, "Latitude:"},
    {IDS_LONGITUDE_LABEL, "Longitude:"},
    {IDS_DEVICE_GYRO, "Gyro"},
    {IDS_ERROR_CAPTION, "Error"},
    {IDS_WARNING_CAPTION, "Warning"},
    {IDS_GENERAL_ERROR,
     "The operation could not be completed: the computer may be short of memory."},
    {IDS_OK, "OK"},
    {IDS_CANCEL, "Cancel"},
    {IDS_HELP, "Help"},
    {IDS_PEN_SOLID, "Solid"},
    {IDS_PEN_DASH, "Dashed"},
    {IDS_PEN_DOT, "Dotted"},
    {IDS_PEN_DASHDOT, "Dash Dot"},
    {IDS_SYMBOL_NONE, "None"},
    {IDS_SYMBOL_DEFAULT, "Default"},
    {IDS_NUMBER, "Number"},
    {IDS_MEMORY_ERROR, "There is not enough memory to complete the operation."},
    {IDS_RESOURCE_ERROR, "A resource of the program could not be loaded (error %d)."},
    {IDS_FILE_ERROR, "The file \"%s\" could not be used (error %d)."},
    {IDS_FILE_OPEN_ERROR, "The file \"%s\" could not be opened."},
    {IDS_FILE_READ_ERROR, "The file \"%s\" could not be read."},
    {IDS_FILE_WRITE_ERROR, "The file \"%s\" could not be written."},
    {IDS_FILE_CLOSE_ERROR, "The file \"%s\" could not be closed."},
    {IDS_FILE_FORMAT_ERROR, "The file \"%s\" is not in the expected format or is incomplete."},
    {IDS_FILE_DELETE_ERROR, "The file \"%s\" could not be deleted."},
    {IDS_FILE_NO_NAME, "No file name was given."},
    {IDS_INVALID_ENTRY, "The value entered is not valid."},
    {IDS_ENTER_POSITION, "Enter Position"},
    {IDS_PRINT_FAILED, "The list could not be printed."},
    {IDS_CANCELLING, "Cancelling ..."},
    {IDS_ABOUT_CAPTION, "About %s"},
    {IDS_SELECT_FOLDER, "Select Folder"},
    {IDS_NO_MEDIA_FILES, "No data files were found on the removable media."},
    {IDS_YES, "Yes"},
    {IDS_NO, "No"},
    {IDS_ABORT, "Abort"},
    {IDS_RETRY, "Retry"},
    {IDS_IGNORE, "Ignore"},
};

// Exists for the call in its initialiser; the comma operator then yields true. It stands below
// kStrings because variables of one source file are initialised in the order of their definitions.
const bool g_registered = (RegisterControlsStrings(), true);

}  // namespace

// The local static runs the registration on the first call only, even when another unit's static
// initialiser calls in before g_registered is set.
void RegisterControlsStrings() {
  static const bool done =
      resources::RegisterStringTable("controls", kStrings, sizeof kStrings / sizeof kStrings[0]);
  (void)done;
  (void)g_registered;
}

std::string LoadControlsString(uint32_t id) {
  RegisterControlsStrings();
  return LoadResString(id);
}

std::string NoValueText() { return LoadControlsString(IDS_NO_VALUE); }

}  // namespace controls
