#pragma once
// The registered messages the main frame handles or sends, by name; each is
// registered once, on first use, with the name its senders use.
#include <cstdint>

namespace framemsg {
uint32_t CloseSatInfo();
uint32_t DockConsole();
uint32_t KeepTrying();
uint32_t CloseDeviceStatus();
uint32_t NoGpsWarning();
uint32_t ClosePortOpenError();
uint32_t ClosePortWriteError();
uint32_t FatalError();
uint32_t CloseFatalError();
uint32_t IdentifyWindow();
uint32_t CloseFloatingToolbar();
uint32_t TideStreamClock();
uint32_t RealisePalette();
uint32_t CloseImagePreview();
}  // namespace framemsg
