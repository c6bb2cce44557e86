#pragma once
// Fields that check what was typed into them before their dialog takes it.
// Every dialog and property sheet asks them on OK (and Apply): the first
// field whose text it cannot take tells the user, naming itself and what it
// accepts, and the dialog stays open with that field in front and nothing
// taken. A field needs no code in its dialog for this.
#include <QWidget>

class CCheckedField {
 public:
  virtual ~CCheckedField() = default;
  // True when the field's text is a value of its kind and range, or the
  // field takes nothing now (it only shows a value).
  virtual bool IsEntryAccepted() const = 0;
  // Tells the user why the text is refused (parent: the owner of the box)
  // and gives the field the focus.
  virtual void RefuseEntry(QWidget* parent) = 0;
};

// The checked field under root that takes text now (enabled, and not hidden
// except on a tab page that is not in front) and refuses its text, first in
// the order of the focus chain; null when every one accepts.
QWidget* FindRefusedField(QWidget* root);
// Asks the fields under root: brings a refused field's tab page to the front
// and has it tell the user; false then.
bool CheckFields(QWidget* root);
// Every checked field under root that takes text now, in focus-chain order.
QList<QWidget*> CheckedFields(QWidget* root);
