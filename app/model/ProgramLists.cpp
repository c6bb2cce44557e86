#include "app/model/ProgramLists.h"

tagProgramLists& ProgramLists() {
  static tagProgramLists lists;
  return lists;
}
