#include "widgets/ModelessBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "widgets/MessageBox.h"

namespace {

// The modeless boxes alive, in the order they were made.
std::vector<CMessageBox*>& Boxes() {
  static std::vector<CMessageBox*> boxes;
  return boxes;
}

// Watches every window of the program for a modal window shown or hidden,
// then keeps the modal window on top above the boxes (once the show or hide
// has been done). Made with the first box; a child of the application.
class CModalWatch : public QObject {
 public:
  CModalWatch() : QObject(qApp) {
    // A timer of its own, not a posted call: posted calls wait while Qt
    // delivers another posted event (a dialog opened from a posted call, a
    // question asked from one), timers do not.
    m_after.setSingleShot(true);
    m_after.setInterval(0);
    connect(&m_after, &QTimer::timeout, this, [] {
      if (!Boxes().empty()) CModelessBoxes::KeepModalAboveBoxes();
    });
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w->isModal() && !m_after.isActive()) m_after.start();
    }
    return false;
  }

 private:
  QTimer m_after;
};

QPointer<CModalWatch> g_watch;

}  // namespace

bool CModelessBoxes::OpensUnderModal(const QWidget* box) {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal != box && modal->isVisible();
}

QWindow* CModelessBoxes::HomeOf(const QWidget* box) {
  const QWidget* owner = box ? box->parentWidget() : nullptr;
  return owner ? owner->window()->windowHandle() : nullptr;
}

void CModelessBoxes::Add(CMessageBox* box) {
  if (!box || std::find(Boxes().begin(), Boxes().end(), box) != Boxes().end()) return;
  Boxes().push_back(box);
  if (!g_watch && qApp) g_watch = new CModalWatch();
}

void CModelessBoxes::Remove(CMessageBox* box) { std::erase(Boxes(), box); }

void CModelessBoxes::ShowAgain(CMessageBox* box) {
  if (!box || box->isVisible()) return;
  if (QWindow* window = box->windowHandle()) window->setTransientParent(HomeOf(box));
  box->show();
  KeepModalAboveBoxes();
}

void CModelessBoxes::KeepModalAboveBoxes() {
  QWindow* modal = QGuiApplication::modalWindow();
  // A box that is modal to its owner itself is no dialog to stand above it.
  for (const CMessageBox* box : Boxes())
    if (modal && box->windowHandle() == modal) modal = nullptr;
  QWidget* dialog = modal ? QApplication::activeModalWidget() : nullptr;
  if (dialog && dialog->windowHandle() != modal) dialog = nullptr;
  const bool question = qobject_cast<CMessageBox*>(dialog) != nullptr;
  // A box's owner may go (or a new box come) as one is given its owner.
  const std::vector<QPointer<CMessageBox>> boxes(Boxes().begin(), Boxes().end());
  for (const QPointer<CMessageBox>& box : boxes) {
    QWindow* window = box && box->isVisible() ? box->windowHandle() : nullptr;
    QWindow* home = box ? HomeOf(box) : nullptr;
    QWindow* owner = modal && !question ? modal : home;
    if (window && owner && window != owner && window->transientParent() != owner) {
      window->setTransientParent(owner);
      // A box never loses its owner: when the dialog goes (deleted as its
      // loop returns, which leaves the box with no owner at all), the box
      // goes back to its home.
      if (owner != home)
        QObject::connect(owner, &QObject::destroyed, window, [window, box] {
          if (QWindow* back = box ? HomeOf(box) : nullptr; back && !window->transientParent())
            window->setTransientParent(back);
        });
    }
  }
  if (dialog) {
    dialog->raise();
    dialog->activateWindow();
  } else if (modal) {
    modal->raise();
    modal->requestActivate();
  }
}
