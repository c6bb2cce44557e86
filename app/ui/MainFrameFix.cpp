// The main frame's watch over the fix: the once-a-second poll of the GPS
// decoders' time-outs and what a lost fix sets going, worked out by the
// model and shown here.
#include "app/ui/MainFrame.h"

void CMainFrame::PollGpsTimeouts() { ShowAnswer(m_model.PollGpsTimeouts()); }

void CMainFrame::OnGpsFixLost() { ShowAnswer(m_model.FixLost()); }
