#include "platform/qt/CheckedField.h"

#include <QStackedWidget>
#include <QTabWidget>

namespace {

// A widget hidden on purpose (hide()), not by being a page behind another
// on a tab or stack, nor by a window not shown yet.
bool HiddenBelow(const QWidget* field, const QWidget* root) {
  for (const QWidget* w = field; w && w != root; w = w->parentWidget()) {
    if (!w->isHidden() || !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
    if (qobject_cast<const QStackedWidget*>(w->parentWidget())) continue;
    return true;
  }
  return false;
}

bool TakesText(QWidget* w, QWidget* root) {
  return w->isEnabled() && !HiddenBelow(w, root) && dynamic_cast<CCheckedField*>(w);
}

// The fields in the order the Tab key visits them, then any outside the
// chain.
QList<QWidget*> InFocusOrder(QWidget* root) {
  QList<QWidget*> all = root->findChildren<QWidget*>();
  QList<QWidget*> ordered;
  QWidget* w = root->nextInFocusChain();
  for (int guard = 0; w && w != root && guard < all.size() + 1; ++guard) {
    if (all.contains(w) && !ordered.contains(w)) ordered.push_back(w);
    w = w->nextInFocusChain();
  }
  for (QWidget* c : all)
    if (!ordered.contains(c)) ordered.push_back(c);
  return ordered;
}

// Brings the pages that hold the field to the front.
void BringForward(QWidget* field, QWidget* root) {
  for (QWidget* w = field; w && w != root; w = w->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (!stack || stack->currentWidget() == w) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
      tabs->setCurrentWidget(w);
    else
      stack->setCurrentWidget(w);
  }
}

}  // namespace

QList<QWidget*> CheckedFields(QWidget* root) {
  QList<QWidget*> fields;
  if (!root) return fields;
  for (QWidget* w : InFocusOrder(root))
    if (TakesText(w, root)) fields.push_back(w);
  return fields;
}

QWidget* FindRefusedField(QWidget* root) {
  for (QWidget* w : CheckedFields(root))
    if (!dynamic_cast<CCheckedField*>(w)->IsEntryAccepted()) return w;
  return nullptr;
}

bool CheckFields(QWidget* root) {
  QWidget* field = FindRefusedField(root);
  if (!field) return true;
  BringForward(field, root);
  dynamic_cast<CCheckedField*>(field)->RefuseEntry(root);
  return false;
}
