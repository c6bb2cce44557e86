#include "dialogs/ui/DialogHooks.h"

namespace {
tagPropertySheetHooks g_hooks;
}

void SetPropertySheetHooks(const tagPropertySheetHooks& hooks) { g_hooks = hooks; }
const tagPropertySheetHooks& GetPropertySheetHooks() { return g_hooks; }
