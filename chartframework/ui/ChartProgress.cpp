#include "chartframework/ui/ChartProgress.h"

#include <QPointer>
#include <string>

#include "controls/ProgressBar.h"
#include "foundation/DateTime.h"
#include "platform/core/DC.h"
#include "platform/qt/Wnd.h"

namespace {

struct ProgressKind {
  const char* defaultText;
  // Cleared by Qt should the owner window take the bar with it.
  QPointer<CModelessProgressBar> bar;
};

ProgressKind g_copy{"Copying charts - please wait ...", nullptr};
ProgressKind g_buildList{"Building Transform List - please wait ...", nullptr};
ProgressKind g_transform{"Transforming Charts - please wait ...", nullptr};
ProgressKind g_install{"Installing Folio - please wait ...", nullptr};

int Progress(ProgressKind& kind, const char* text, int position, int maximum, enumProgressMode mode,
             CWnd* parent) {
  std::string shown = text && *text ? text : kind.defaultText;
  QWidget* owner = parent ? parent->GetWidget() : nullptr;
  if (mode == PROGRESS_START) {
    // A window left over from an unfinished run is replaced.
    if (kind.bar) {
      kind.bar->DestroyWindow();
      delete kind.bar;
      kind.bar = nullptr;
    }
    auto* bar = new CModelessProgressBar(owner);
    if (!bar->Create(owner, shown, double(maximum))) {
      delete bar;
      return -1;
    }
    kind.bar = bar;
    bar->SetMax(double(maximum));
    bar->ShowWindow(SW_SHOW);
    bar->CenterWindow();
    return 1;
  }
  if (mode == PROGRESS_STEP) {
    // A step without a start shows nothing.
    if (!kind.bar) return 1;
    kind.bar->SetPos(double(position), shown.c_str());
    WaitPumpingMessages(0.1);
    return 1;
  }
  if (kind.bar) {
    kind.bar->hide();
    kind.bar->DestroyWindow();
    delete kind.bar;
    kind.bar = nullptr;
  }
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
