/*
 * Holds the process-wide option record, its reset and the sailing method.
 */
#include "foundation/ProgramOptions.h"

void SetInitialProgramOptions(tagProgramOptions* options) { *options = tagProgramOptions{}; }

tagProgramOptions g_ProgramOptions;

int g_nSailingMethod = 1;  // rhumb line
