#pragma once
// The string table of the controls library: button captions, error captions
// and texts, labels and units, the no-value text. Registered in the resource
// chain as module "controls" the first time any of it is used (and at static
// initialisation of any program that links the library).
#include <cstdint>
#include <string>

namespace controls {

// Numbers of the library's strings.
enum : uint32_t {
  IDS_NO_VALUE = 31115,         // shown where a value is missing
  IDS_MODE_LABEL = 31114,       // "Mode:"
  IDS_TITLE_LABEL = 31204,      // "Title"
  IDS_SECONDS_UNIT = 31206,     // "secs"
  IDS_LATITUDE_LABEL = 25888,   // "Latitude:"
  IDS_LONGITUDE_LABEL = 25889,  // "Longitude:"
  IDS_DEVICE_GYRO = 25891,      // device-type name of type 1
  IDS_ERROR_CAPTION = 25808,
  IDS_WARNING_CAPTION = 25842,
  IDS_GENERAL_ERROR = 25833,
  IDS_OK = 25849,
  IDS_CANCEL = 25850,
  IDS_HELP = 25859,
  IDS_PEN_SOLID = 25836,
  IDS_PEN_DASH = 25804,
  IDS_PEN_DOT = 25806,
  IDS_PEN_DASHDOT = 25803,
  IDS_SYMBOL_NONE = 25916,
  IDS_SYMBOL_DEFAULT = 25915,
  IDS_NUMBER = 25860,
  IDS_MEMORY_ERROR = 25870,
  IDS_RESOURCE_ERROR = 25871,
  IDS_FILE_ERROR = 25872,
  IDS_FILE_OPEN_ERROR = 25873,
  IDS_FILE_READ_ERROR = 25874,
  IDS_FILE_WRITE_ERROR = 25875,
  IDS_FILE_CLOSE_ERROR = 25876,
  IDS_FILE_FORMAT_ERROR = 25877,
  IDS_FILE_DELETE_ERROR = 25878,
  IDS_FILE_NO_NAME = 25879,
  IDS_INVALID_ENTRY = 25880,
  IDS_ENTER_POSITION = 25881,
  IDS_PRINT_FAILED = 25882,
  IDS_CANCELLING = 25883,
  IDS_ABOUT_CAPTION = 25884,
  IDS_SELECT_FOLDER = 25885,
  IDS_NO_MEDIA_FILES = 25886,
  IDS_YES = 25890,
  IDS_NO = 25892,
  IDS_ABORT = 25893,
  IDS_RETRY = 25894,
  IDS_IGNORE = 25895,
};

// Registers the table (idempotent).
void RegisterControlsStrings();
// A string of the chain by number, with the table registered first.
std::string LoadControlsString(uint32_t id);
// The no-value text (string 31115).
std::string NoValueText();

}  // namespace controls
