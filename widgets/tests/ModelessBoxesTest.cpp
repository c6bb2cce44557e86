// The modeless boxes under the modal windows: a box shown while a dialog
// runs opens below it without taking the keys and belongs to the dialog;
// under a question, and once the dialog is gone (hidden or deleted), it
// belongs to the window of its owner again; a box shown again is shown
// owned by that window, whatever dialog held it when it was hidden.
#include "widgets/ModelessBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>
#include <memory>

#include "testsupport/qt/QtTestSupport.h"
#include "widgets/MessageBox.h"

namespace {

// The transient parent a window had each time it was shown, as the window
// system is told at the map.
class COwnerAtShow : public QObject {
 public:
  explicit COwnerAtShow(QWidget* w) : m_widget(w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show && m_widget->windowHandle())
      owner = m_widget->windowHandle()->transientParent();
    return false;
  }
  QWindow* owner = nullptr;

 private:
  QWidget* m_widget;
};

QWindow* OwnerOf(const QWidget* box) { return box->windowHandle()->transientParent(); }

}  // namespace

TEST(ModelessBoxes, ABoxBelongsToTheDialogThatRunsAndGoesBackToItsOwnersWindow) {
  struct Case {
    const char* owner;
    bool insideWindow;  // the owner is a part of a window (a chart window in the frame)
  };
  for (const Case& c : {Case{"a window", false}, Case{"a part of a window", true}}) {
    SCOPED_TRACE(c.owner);
    CDialog frame;
    frame.resize(600, 400);
    CDialog part(&frame);
    part.setWindowFlags(Qt::Widget);
    part.setGeometry(10, 10, 300, 200);
    CWnd* owner = c.insideWindow ? static_cast<CWnd*>(&part) : &frame;
    frame.show();
    ASSERT_TRUE(qttest::WaitFor([&] { return frame.windowHandle() && frame.isVisible(); }, 10000));
    QWindow* home = frame.windowHandle();

    auto box = std::make_unique<CMessageBox>(owner);
    std::unique_ptr<COwnerAtShow> atShow;
    QPointer<QDialog> dialog = new QDialog(&frame);
    dialog->resize(200, 100);
    bool ran = false;
    qttest::OnNextModal(
        [&](QWidget* w) {
          ran = true;
          ASSERT_EQ(w, dialog.data());
          // Raised while the dialog runs: below it, without the keys, its own.
          ASSERT_TRUE(box->CreateModeless(owner, "Alarm", "Anchor dragging", MB_OK, 0));
          EXPECT_TRUE(box->isVisible());
          EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
          EXPECT_EQ(OwnerOf(box.get()), dialog->windowHandle());
          EXPECT_TRUE(
              qttest::WaitFor([&] { return QApplication::activeWindow() == dialog; }, 10000));

          // A question over the dialog: the box waits with its owner's window,
          // and is the dialog's again once the question is answered.
          bool asked = false;
          qttest::OnNextModal([&](QWidget* question) {
            asked = true;
            EXPECT_NE(qobject_cast<CMessageBox*>(question), nullptr);
            EXPECT_TRUE(qttest::WaitFor([&] { return OwnerOf(box.get()) == home; }, 10000));
            static_cast<QDialog*>(question)->reject();
          });
          CMessageBox question(&frame, "Question", "Save changes?", MB_YESNO);
          question.DoModal();
          EXPECT_TRUE(asked);
          EXPECT_TRUE(
              qttest::WaitFor([&] { return OwnerOf(box.get()) == dialog->windowHandle(); }, 10000));

          // Hidden while the dialog holds it.
          box->hide();
          dialog->reject();
        },
        1);
    dialog->exec();
    qttest::CancelPendingModalActions();
    ASSERT_TRUE(ran);
    ASSERT_FALSE(box->isVisible());
    EXPECT_EQ(OwnerOf(box.get()), dialog->windowHandle()) << "a hidden box is left alone";

    // Shown again with no dialog: the window system is told at once that
    // the box is its owner's window's.
    atShow = std::make_unique<COwnerAtShow>(box.get());
    CModelessBoxes::ShowAgain(box.get());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(atShow->owner, home);
    EXPECT_EQ(OwnerOf(box.get()), home);

    // A dialog deleted as its loop returns (its hide not yet seen by
    // anybody): the box is back with its owner's window at once.
    dialog = new QDialog(&frame);
    qttest::OnNextModal([&](QWidget*) {
      EXPECT_TRUE(
          qttest::WaitFor([&] { return OwnerOf(box.get()) == dialog->windowHandle(); }, 10000));
      dialog->reject();
    });
    dialog->exec();
    qttest::CancelPendingModalActions();
    delete dialog.data();
    EXPECT_EQ(OwnerOf(box.get()), home);
    box.reset();
  }
}
