#pragma once
// A chart window: one document, its child frame and its view, made together
// by the application's document template (resource 129).
#include "app/ui/ChildFrame.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
