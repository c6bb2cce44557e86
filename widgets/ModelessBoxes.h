#pragma once
// The program's modeless boxes (the alarms, warnings and error boxes that
// stay on screen while the program goes on) and its modal windows: the
// modal window on top, whichever it is (a dialog, a sheet, a question),
// stands above every open box, so that its buttons are never covered and it
// keeps the keys, and the boxes are never raised over it.
//
// The boxes stay answerable under a dialog: they belong to it while it
// runs (a modal window does not block its own transients). Under a
// question (a modal message box: "Save changes ...?"), which is answered at
// once, and when no modal window is left, a box belongs to the window of
// its owner (its home); so does a box whose dialog is deleted. The window
// system is told that when a box is shown, so it keeps no box above a
// dialog for being the dialog's.
//
// Every modeless CMessageBox is kept here from its creation to its
// destruction (CMessageBox does that itself); the rule runs when a box is
// shown and whenever a modal window of the program is shown or hidden.
//
// Threads: window thread only.
class CMessageBox;
class QWidget;
class QWindow;

class CModelessBoxes {
 public:
  // Whether a modeless box about to be shown opens below a modal window
  // that is up (then it opens without taking the keys).
  static bool OpensUnderModal(const QWidget* box);
  // The box is one of the modeless boxes from now on / no more.
  static void Add(CMessageBox* box);
  static void Remove(CMessageBox* box);
  // Shows a box that was hidden as it was first shown: owned by its home,
  // and below a modal window that is open.
  static void ShowAgain(CMessageBox* box);
  // Puts the modal window on top above the open boxes and gives each box
  // its owner (see above). Runs by itself when a box is made or shown
  // again and when a modal window is shown or hidden.
  static void KeepModalAboveBoxes();
  // The window a box belongs to when no dialog holds it: the window of
  // its owner (its parent), null for a box without one.
  static QWindow* HomeOf(const QWidget* box);
};
