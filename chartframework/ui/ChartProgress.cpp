#include "chartframework/ui/ChartProgress.h"

#include <QPointer>
#include <memory>
#include <string>

#include "controls/ProgressBar.h"
#include "foundation/DateTime.h"
#include "platform/core/DC.h"
#include "platform/qt/SessionEnd.h"
#include "platform/qt/Wnd.h"

namespace {

struct ProgressKind {
  const char* defaultText;
  // Cleared by Qt should the owner window take the bar with it.
  QPointer<CModelessProgressBar> bar;
  // While the window is up: a session end cancels the work as Cancel does.
  std::unique_ptr<CSessionEndTask> task;
  // Cancelled since the start (kept should the bar go with its owner).
  bool cancelled = false;
};

ProgressKind g_copy{"Copying charts - please wait ...", nullptr, nullptr, false};
ProgressKind g_buildList{"Building Transform List - please wait ...", nullptr, nullptr, false};
ProgressKind g_transform{"Transforming Charts - please wait ...", nullptr, nullptr, false};
ProgressKind g_install{"Installing Folio - please wait ...", nullptr, nullptr, false};

void Close(ProgressKind& kind) {
  if (kind.bar) {
    kind.bar->hide();
    kind.bar->DestroyWindow();
    delete kind.bar;
    kind.bar = nullptr;
  }
  kind.task.reset();
  kind.cancelled = false;
}

bool IsCancelled(const ProgressKind& kind) {
  return kind.cancelled || (kind.bar && kind.bar->IsCancelled());
}

int Progress(ProgressKind& kind, const char* text, int position, int maximum, enumProgressMode mode,
             CWnd* parent) {
  std::string shown = text && *text ? text : kind.defaultText;
  QWidget* owner = parent ? parent->GetWidget() : nullptr;
  if (mode == PROGRESS_START) {
    // A window left over from an unfinished run is replaced.
    Close(kind);
    auto* bar = new CModelessProgressBar(owner);
    if (!bar->Create(owner, shown, double(maximum), PROGRESS_CANCEL)) {
      delete bar;
      return -1;
    }
    kind.bar = bar;
    bar->SetCancelHandler([&kind] { kind.cancelled = true; });
    kind.task = std::make_unique<CSessionEndTask>([&kind] {
      kind.cancelled = true;
      if (kind.bar) kind.bar->Cancel();
    });
    bar->SetMax(double(maximum));
    bar->ShowWindow(SW_SHOW);
    bar->CenterWindow();
    return 1;
  }
  if (mode == PROGRESS_STEP) {
    // A step without a start shows nothing.
    if (!kind.bar) return kind.cancelled ? 0 : 1;
    // Once cancelled the window keeps saying so until the work stops.
    if (IsCancelled(kind)) return 0;
    kind.bar->SetPos(double(position), shown.c_str());
    WaitPumpingMessages(0.1);
    return IsCancelled(kind) ? 0 : 1;
  }
  Close(kind);
  return 1;
}

}  // namespace

int ChartCopyProgress(const char* text, int position, int maximum, enumProgressMode mode,
                      CWnd* parent) {
  return Progress(g_copy, text, position, maximum, mode, parent);
}

int BuildTransformListProgress(const char* text, int position, int maximum, enumProgressMode mode,
                               CWnd* parent) {
  return Progress(g_buildList, text, position, maximum, mode, parent);
}

int TransformProgress(const char* text, int position, int maximum, enumProgressMode mode,
                      CWnd* parent) {
  return Progress(g_transform, text, position, maximum, mode, parent);
}

int ChartInstallProgress(const char* text, int position, int maximum, enumProgressMode mode,
                         CWnd* parent) {
  return Progress(g_install, text, position, maximum, mode, parent);
}

CModelessProgressBar* GetChartProgressBar(ChartProgressFunction callback) {
  if (callback == &ChartCopyProgress) return g_copy.bar.data();
  if (callback == &BuildTransformListProgress) return g_buildList.bar.data();
  if (callback == &TransformProgress) return g_transform.bar.data();
  if (callback == &ChartInstallProgress) return g_install.bar.data();
  return nullptr;
}
