#pragma once
// The tidal diamond list belongs to the tide library's core, which the
// program and the tide windows share.
#include "tide/TidalDiamond.h"
