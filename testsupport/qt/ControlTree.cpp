// The control-tree dump saved beside each window test's screenshot.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

#include "testsupport/qt/QtTestSupport.h"

namespace qttest {
namespace {

// Keeps each widget on one line of the dump and the closing quote unambiguous. It works on UTF-8
// bytes: those of a multi-byte character are all 0x80 or above, so they match no case and pass
// through whole.
std::string Escaped(const QString& text) {
  std::string out;
  for (char c : text.toStdString()) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The window title comes last, so a label or edit shown as a window of its own reports its
// contents and not its title. A spin box gives its displayed text, prefix and suffix included.
QString TextOf(const QWidget* w) {
  if (auto b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  if (auto g = qobject_cast<const QGroupBox*>(w)) return g->title();
  if (auto t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
  if (auto p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto s = qobject_cast<const QAbstractSpinBox*>(w)) return s->text();
  if (w->isWindow()) return w->windowTitle();
  return QString();
}

// QAbstractSpinBox has no value of its own, so both number types are tried. Ten significant digits
// hide binary rounding: 0.30000000000000004 is written as 0.3. A combo box with nothing selected
// gives -1.
std::string ValueOf(const QWidget* w) {
  if (auto s = qobject_cast<const QAbstractSlider*>(w)) return std::to_string(s->value());
  if (auto s = qobject_cast<const QSpinBox*>(w)) return std::to_string(s->value());
  if (auto s = qobject_cast<const QDoubleSpinBox*>(w))
    return QString::number(s->value(), 'g', 10).toStdString();
  if (auto p = qobject_cast<const QProgressBar*>(w)) return std::to_string(p->value());
  if (auto c = qobject_cast<const QComboBox*>(w)) return std::to_string(c->currentIndex());
  if (auto t = qobject_cast<const QTabWidget*>(w)) return std::to_string(t->currentIndex());
  return "-";
}

std::string CheckedOf(const QWidget* w) {
  if (auto b = qobject_cast<const QAbstractButton*>(w))
    return b->isCheckable() ? (b->isChecked() ? "1" : "0") : "-";
  if (auto g = qobject_cast<const QGroupBox*>(w))
    return g->isCheckable() ? (g->isChecked() ? "1" : "0") : "-";
  return "-";
}

// Writes the line of w, then recurses into its children in order. A helper widget writes no line
// and passes its own depth on, so its children appear where it would have stood. The root is
// written whatever its name.
void Dump(const QWidget* root, const QWidget* w, int depth, std::string& out) {
  const bool internal = w != root && w->objectName().startsWith("qt_");
  if (!internal) {
    std::string name = w->objectName().isEmpty() ? "-" : w->objectName().toStdString();
    // isVisibleTo ignores whether the root itself is shown, so a window dumped while hidden still
    // tells which controls would appear. For the root the actual state is used.
    bool visible = w == root ? w->isVisible() : w->isVisibleTo(root);
    out += std::string(2 * depth, ' ') + name + " " + w->metaObject()->className() + " text=\"" +
           Escaped(TextOf(w)) + "\" value=" + ValueOf(w) +
           " enabled=" + (w->isEnabled() ? "1" : "0") + " checked=" + CheckedOf(w) +
           " visible=" + (visible ? "1" : "0") + "\n";
  }
  // children() also holds layouts, timers and other objects that are not widgets; the cast passes
  // over them.
  for (const QObject* child : w->children())
    if (auto cw = qobject_cast<const QWidget*>(child))
      Dump(root, cw, internal ? depth : depth + 1, out);
}

}  // namespace

std::string DumpControlTree(QWidget* widget) {
  std::string out;
  if (widget) Dump(widget, widget, 0, out);
  return out;
}

// An existing file of the same name is replaced, so a test that saves several states needs a
// different name for each.
std::string SaveControlTree(QWidget* widget, const std::string& name) {
  if (!widget) return std::string();
  std::string path = OutputDir() + name + ".txt";
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return std::string();
  std::string text = DumpControlTree(widget);
  // A short write, as on a full disk, counts as failure.
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
    return std::string();
  return path;
}

}  // namespace qttest
