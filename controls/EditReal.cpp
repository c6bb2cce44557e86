/*
 * Typed text fields that check what the user enters: numbers, speeds, plain text, times and dates.
 * Program values go in through Show, which clears m_bEntered; a change from elsewhere sets it.
 * After either, Recheck asks the subclass's IsValid and tints a bad field. When a dialog is about
 * to take the values, CheckValue lets the entry pass or has RefuseEntry explain what is accepted,
 * using the field's name and AcceptedText.
 */
#include "controls/EditReal.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QVariant>

#include "controls/ControlsStrings.h"
#include "controls/MyMessageBox.h"
#include "foundation/AppServices.h"
#include "foundation/ProgramOptions.h"
#include "platform/core/Text.h"
#include "platform/qt/Wnd.h"

// ---------------------------------------------------------------------------
// CValueEdit

namespace {
// The field's own palette while it is tinted (no value: none of its own).
constexpr const char* kPaletteBeforeTint = "paletteBeforeTint";
}  // namespace

CValueEdit::CValueEdit(QWidget* parent, int id) : QLineEdit(parent) {
  if (id) SetControlId(this, id);
  connect(this, &QLineEdit::textChanged, this, [this] {
    // A change made outside Show counts as an entry, including a direct setText from other code.
    if (!m_setting) m_bEntered = true;
    Recheck();
  });
}

std::string CValueEdit::GetText() const { return FromQString(text()); }

void CValueEdit::SetText(const std::string& t) { Show(t); }

void CValueEdit::Show(const std::string& t) {
  m_setting = true;
  setText(ToQString(t.empty() && IsDisplayOnly() ? controls::NoValueText() : t));
  m_setting = false;
  // Cleared after setText, so a value put in by the program is not held against the user. Recheck
  // follows because setText raises no signal when the text is unchanged, yet the state may differ.
  m_bEntered = false;
  Recheck();
}

bool CValueEdit::IsDisplayOnly() const {
  // WA_ForceDisabled marks a field that was itself disabled, not one that is grey because its
  // parent is. The latter is covered by the isEnabled test in IsEntryAccepted.
  return isReadOnly() || testAttribute(Qt::WA_ForceDisabled);
}

void CValueEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() != QEvent::ReadOnlyChange && event->type() != QEvent::EnabledChange) return;
  // An empty field gains the no-value text on becoming display-only and loses it on becoming
  // editable, so the user need not delete it before typing.
  const std::string none = controls::NoValueText();
  if (IsDisplayOnly() && text().isEmpty())
    Show(none);
  else if (!IsDisplayOnly() && GetText() == none)
    Show(std::string());
  else
    Recheck();
}

void CValueEdit::Recheck() {
  // An invalid text is tinted; the value is refused until it is corrected.
  // A field that only shows a value has nothing to correct.
  const bool bad = !IsValid() && !IsDisplayOnly();
  // Acts only when the state flips. Running again on a field already tinted could save the tint as
  // the field's own palette.
  if (bad != property("invalid").toBool()) {
    setProperty("invalid", bad);
    if (bad) {
      // The palette the field has of its own (the pale ground of a tide
      // field), to be put back with the tint.
      setProperty(kPaletteBeforeTint,
                  testAttribute(Qt::WA_SetPalette) ? QVariant(palette()) : QVariant());
      setStyleSheet("QLineEdit { background-color: #ffd8d8; }");
    } else {
      setStyleSheet(QString());
      // Removing the sheet puts back the palette the style kept when it last
      // polished the field, and a style that polished the field again while
      // it was tinted kept the tint: the palette is put back here instead.
      const QVariant own = property(kPaletteBeforeTint);
      // An empty QPalette drops the field's own colours, so it inherits them again.
      setPalette(own.isValid() ? own.value<QPalette>() : QPalette());
    }
  }
}

namespace {

// Strips blanks and tabs from both ends; those inside the text stay.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// A label's text as a field name: no accelerator marks, line breaks, or
// trailing colon or opening bracket ("Bows (" before a field and ")").
std::string LabelName(const QLabel* label) {
  // "&Speed:" becomes "Speed", while "Draught (m):" becomes "Draught (m)", since only a trailing
  // colon or opening bracket is cut.
  QString t = label->text();
  t.remove('&');
  t.replace('\n', ' ');
  t = t.trimmed();
  while (t.endsWith(':') || t.endsWith('(')) t = t.chopped(1).trimmed();
  return FromQString(t.trimmed());
}

// A label of punctuation alone, such as ":", leaves an empty name and is passed over in the
// search.
bool IsNameLabel(QLayoutItem* item) {
  auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  return label && !label->text().trimmed().isEmpty() && !LabelName(label).empty();
}

// The label that names the field in its layout: a form's label, the nearest
// label to its left in a grid row or else above it in the column, the
// nearest label before it in a row or column of widgets.
const QLabel* LayoutLabel(const QWidget* field, QLayout* layout) {
  if (!layout) return nullptr;
  const int index = layout->indexOf(const_cast<QWidget*>(field));
  // The field is not directly in this layout, so the nested ones are searched depth first and the
  // first name found is taken.
  if (index < 0) {
    for (int i = 0; i < layout->count(); ++i)
      if (QLayout* inner = layout->itemAt(i)->layout())
        if (const QLabel* found = LayoutLabel(field, inner)) return found;
    return nullptr;
  }
  if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    QWidget* label = form->labelForField(const_cast<QWidget*>(field));
    return qobject_cast<QLabel*>(label);
  }
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    int row, column, rows, columns;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    // For a field at row 2, column 1 the order is (2,0), then (1,1) and (0,1). Empty cells and
    // cells without a usable label are skipped.
    for (int c = column - 1; c >= 0; --c)
      if (QLayoutItem* item = grid->itemAtPosition(row, c); IsNameLabel(item))
        return qobject_cast<QLabel*>(item->widget());
    for (int r = row - 1; r >= 0; --r)
      if (QLayoutItem* item = grid->itemAtPosition(r, column); IsNameLabel(item))
        return qobject_cast<QLabel*>(item->widget());
    return nullptr;
  }
  // Walks backwards, so the closest usable label before the field wins.
  for (int i = index - 1; i >= 0; --i)
    if (QLayoutItem* item = layout->itemAt(i); IsNameLabel(item))
      return qobject_cast<QLabel*>(item->widget());
  return nullptr;
}

std::string NumberText(double v) {
  std::string t = Format("%.3f", v);
  // 12.500 loses two zeros and becomes 12.5; 100.000 loses its zeros and the point and stops
  // there, so the zeros of 100 survive.
  while (t.find('.') != std::string::npos && (t.back() == '0' || t.back() == '.')) {
    const bool point = t.back() == '.';
    t.pop_back();
    if (point) break;
  }
  return t;
}

std::string WithUnit(const std::string& text, const std::string& unit) {
  return unit.empty() ? text : text + " " + unit;
}

}  // namespace

std::string CValueEdit::LabelledName() const {
  // A buddy is an explicit link and is therefore tried first, across the whole window. The layout
  // of the parent is only a guess from position.
  if (QWidget* window = this->window())
    for (const QLabel* label : window->findChildren<QLabel*>())
      if (label->buddy() == this && !LabelName(label).empty()) return LabelName(label);
  if (QWidget* parent = parentWidget())
    if (const QLabel* label = LayoutLabel(this, parent->layout())) return LabelName(label);
  return std::string();
}

std::string CValueEdit::FieldName() const {
  if (!m_fieldName.empty()) return m_fieldName;
  const std::string labelled = LabelledName();
  return labelled.empty() ? "Field " + FromQString(objectName()) : labelled;
}

bool CValueEdit::IsEntryAccepted() const {
  // A field the user has not touched passes even if its text is invalid: the program put that
  // value there.
  if (IsDisplayOnly() || !isEnabled() || !m_bEntered) return true;
  // Emptiness is settled before IsValid, which in several subclasses refuses an empty text even
  // where the field allows one.
  if (Trimmed(GetText()).empty()) return m_emptyAllowed;
  return IsValid();
}

void CValueEdit::RefuseEntry(QWidget* parent) {
  const std::string name = FieldName();
  const std::string t = Trimmed(GetText());
  const std::string message =
      t.empty() ? Format("%s: no value entered; enter %s.", name.c_str(), AcceptedText().c_str())
                : Format("%s: \"%s\" is not valid; enter %s.", name.c_str(), t.c_str(),
                         AcceptedText().c_str());
  ErrorMessage(message, parent ? parent->window() : window(), MB_ICONEXCLAMATION);
  // Done after the message, so that typing at once replaces the refused text.
  setFocus(Qt::OtherFocusReason);
  selectAll();
}

bool CValueEdit::CheckValue(QWidget* parent) {
  // Both steps can be specialised: CEditAngle, for one, replaces RefuseEntry with its own check
  // and messages.
  if (IsEntryAccepted()) return true;
  RefuseEntry(parent);
  return false;
}

// ---------------------------------------------------------------------------
// CEditReal

CEditReal::CEditReal(QWidget* parent, int id) : CValueEdit(parent, id) {}

void CEditReal::SetFormat(int width, int decimals) {
  // The width is a minimum that pads with blanks on the left: width 6 with one decimal shows 3.14
  // as three blanks and 3.1. ParseReal strips them again.
  m_width = width < 0 ? 0 : width;
  m_decimals = decimals < 0 ? 0 : decimals;
}

// Takes an optional sign, digits and one decimal mark, point or comma: "3,5" reads as 3.5, and
// ".5" and "5." pass. "1,234.5" has two marks and is refused, as are exponents and a lone sign.
// The value may be written even when the result is false, so use it only on true.
bool CEditReal::ParseReal(const std::string& raw, double* value) {
  std::string s = raw;
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.empty()) return false;
  size_t i = 0;
  if (s[0] == '+' || s[0] == '-') i = 1;
  bool digits = false, point = false;
  for (size_t k = i; k < s.size(); ++k) {
    if (std::isdigit(static_cast<unsigned char>(s[k]))) {
      digits = true;
    } else if ((s[k] == '.' || s[k] == ',') && !point) {
      point = true;
      s[k] = '.';
    } else {
      return false;
    }
  }
  if (!digits) return false;
  *value = text::ParseDouble(s.c_str());
  // Catches a run of digits whose reading is too large for a double.
  return std::isfinite(*value);
}

void CEditReal::SetReal(double value) {
  // DBL_MAX stands for no value and empties the field; GetReal gives it back for an empty or
  // invalid text.
  if (value == DBL_MAX) {
    Show(std::string());
    return;
  }
  Show(Format("%*.*f", m_width, m_decimals, value));
}

void CEditReal::SetRange(double lower, double upper, const std::string& unit) {
  // Whether a minus sign is allowed follows from the lower limit alone.
  m_signed = lower < 0;
  m_lower = lower;
  m_max = upper;
  m_unit = unit;
  Recheck();
}

// An unsigned field starts at 0 or above. A signed one uses its own lower limit or, if that is
// open, the mirror of the upper: -DBL_MAX with a maximum of 90 gives -90. With both open there is
// no limit.
double CEditReal::GetLower() const {
  if (!m_signed) return m_lower > 0 ? m_lower : 0;
  if (m_lower != -DBL_MAX) return m_lower;
  return m_max == DBL_MAX ? -DBL_MAX : -m_max;
}

bool CEditReal::IsValid() const {
  double v;
  if (!ParseReal(GetText(), &v)) return false;
  if (!m_signed && v < 0) return false;
  // "-0" reads as minus zero, which is not below 0, so the sign is looked for in the text itself.
  if (!m_signed && GetText().find('-') != std::string::npos) return false;
  if (v < GetLower()) return false;
  return m_max == DBL_MAX || std::fabs(v) <= m_max;
}

std::string CEditReal::AcceptedText() const {
  const double lower = GetLower();
  if (m_max == DBL_MAX)
    return lower == 0 ? "a number of 0 or more" : "a number (digits, a sign and one decimal point)";
  // A range of 0 to 12.5 with unit "m" reads "a number from 0 to 12.5 m".
  return WithUnit("a number from " + NumberText(lower) + " to " + NumberText(m_max), m_unit);
}

double CEditReal::GetReal() const {
  double v;
  if (!IsValid() || !ParseReal(GetText(), &v)) return DBL_MAX;
  return v;
}

// ---------------------------------------------------------------------------
// CEditInt

CEditInt::CEditInt(QWidget* parent, int id) : CValueEdit(parent, id) {}

void CEditInt::SetLength(int digits) {
  // The text is taken whole, never cut at the length: a number of more
  // digits is refused on OK with the range, not read as its first digits.
  m_digits = digits <= 0 || digits > 9 ? 9 : digits;
  Recheck();
}

void CEditInt::SetInteger(int value) { Show(Format("%d", value)); }

bool CEditInt::IsValid() const {
  std::string s = GetText();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    // A plus sign is accepted in any field, a minus only in a signed one.
    if (s[0] == '-' && !m_signed) return false;
    i = 1;
  }
  const size_t n = s.size() - i;
  // The sign is not counted but leading zeros are: with three digits "-123" passes and "0123" does
  // not. This limit also keeps the conversion below from overflowing.
  if (n == 0 || static_cast<int>(n) > m_digits) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
  const long long v = std::atoll(s.c_str());
  return v >= m_lower && v <= m_upper;
}

std::string CEditInt::AcceptedText() const {
  long long most = 1;
  // Three digits give 1000 - 1 = 999. The range named is the narrower of this and the set limits,
  // so the message promises nothing IsValid would refuse for its length.
  for (int i = 0; i < m_digits; ++i) most *= 10;
  --most;
  const long long lower = std::max<long long>(m_lower, m_signed ? -most : 0);
  const long long upper = std::min<long long>(m_upper, most);
  return WithUnit(Format("a whole number from %lld to %lld", lower, upper), m_unit);
}

int CEditInt::GetInteger() const {
  // 0 stands for an invalid text as well as a real zero, so a caller that must tell them apart
  // checks validity first.
  if (!IsValid()) return 0;
  return static_cast<int>(std::atoll(GetText().c_str()));
}

// ---------------------------------------------------------------------------
// CEditSpeed

CEditSpeed::CEditSpeed(QWidget* parent, int id) : CEditReal(parent, id) { SetFormat(0, 1); }

void CEditSpeed::SetSpeed(double knots) {
  // The no-value mark bypasses the conversion; scaled to another unit it would no longer equal
  // DBL_MAX and would show as a number.
  SetReal(knots == DBL_MAX ? DBL_MAX : KnotsToSpeedUnits(knots, nullptr));
}

void CEditSpeed::SetSpeedRange(double maxKnots) {
  // The limit is rounded to the one decimal the field shows. If the maximum converts to 55.56, the
  // field displays 55.6, which an unrounded limit would refuse.
  SetRange(0, std::round(KnotsToSpeedUnits(maxKnots, nullptr) * 10) / 10,
           GetSpeedUnitsText(g_ProgramOptions.nSpeedUnits));
}

double CEditSpeed::GetSpeed() const {
  const double v = GetReal();
  // Again the mark is passed on unconverted, so callers can compare with DBL_MAX.
  return v == DBL_MAX ? DBL_MAX : SpeedUnitsToKnots(v, nullptr);
}

// ---------------------------------------------------------------------------
// CEditAlphaNumeric

CEditAlphaNumeric::CEditAlphaNumeric(QWidget* parent, int id) : CValueEdit(parent, id) {
  // An emptied field is the dialog's to answer (a name it asks for, a time
  // that means "now"): OK refuses only typed text of the wrong form.
  SetEmptyAllowed(true);
}

bool CEditAlphaNumeric::IsValid() const {
  const QString t = text();
  if (t.isEmpty()) return IsEmptyAllowed();
  for (const QChar ch : t) {
    // QChar judges letters by Unicode, so accented and non-Latin letters pass too.
    if (ch.isLetterOrNumber() || ch == ' ') continue;
    if (QString("-_./()").contains(ch)) continue;
    return false;
  }
  return true;
}

std::string CEditAlphaNumeric::AcceptedText() const {
  return "letters, digits, blanks and - _ . / ( )";
}

// ---------------------------------------------------------------------------
// CEditTime

CEditTime::CEditTime(QWidget* parent, int id) : CValueEdit(parent, id) {
  SetEmptyAllowed(true);  // as CEditAlphaNumeric
}

void CEditTime::SetMode(int mode) {
  // Mode 1 is hours and minutes; any other value means seconds are shown as well.
  m_mode = mode == 1 ? 1 : 0;
  Recheck();
}

void CEditTime::SetTime(int s) {
  if (s < 0) {
    Show(std::string());
    return;
  }
  // Wraps at midnight: 90000 seconds becomes 3600 and shows as 01:00:00. In mode 1 leftover
  // seconds are cut, not rounded, so 3659 shows as 01:00.
  s %= 86400;
  if (m_mode == 1)
    Show(Format("%02d:%02d", s / 3600, s / 60 % 60));
  else
    Show(Format("%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60));
}

// Gives the seconds since midnight, or -1 for a text that is no time. The extra %c in each pattern
// catches anything after the last number, because it raises the count sscanf returns.
int CEditTime::GetSSM() const {
  const std::string s = GetText();
  int h = -1, m = -1, sec = 0;
  char tail = 0;
  int n;
  if (m_mode == 1) {
    n = std::sscanf(s.c_str(), "%2d:%2d%c", &h, &m, &tail);
    if (n != 2) return -1;
  } else {
    n = std::sscanf(s.c_str(), "%2d:%2d:%2d%c", &h, &m, &sec, &tail);
    // "12:30" gives 12 x 3600 + 30 x 60 = 45000. "12:30:" also counts 2 in the first scan, but the
    // second finds the stray colon and refuses it.
    if (n == 2) {
      // hh:mm alone is accepted as whole minutes, unless more follows
      if (std::sscanf(s.c_str(), "%2d:%2d%c", &h, &m, &tail) != 2) return -1;
      sec = 0;
    } else if (n != 3) {
      return -1;
    }
  }
  // sscanf would skip blanks and take signs, so " 5:30" and "+5:30" are turned away here.
  for (char ch : s)
    if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != ':') return -1;
  if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return -1;
  return h * 3600 + m * 60 + sec;
}

std::string CEditTime::AcceptedText() const {
  return m_mode == 1 ? "a time of day as hh:mm" : "a time of day as hh:mm:ss";
}

// ---------------------------------------------------------------------------
// CEditDate

CEditDate::CEditDate(QWidget* parent, int id) : CValueEdit(parent, id) {
  SetEmptyAllowed(true);  // as CEditAlphaNumeric
}

void CEditDate::SetDate(int day, int month, int year) {
  // The date is not checked on the way in; an impossible one is shown and then tinted by Recheck.
  Show(Format("%02d/%02d/%04d", day, month, year));
}

namespace {

// Century years are leap years only when divisible by 400: 2000 is, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The outputs are filled before the checks and may hold a refused date, so callers pass locals and
// use them only on true.
bool ReadDate(const std::string& s, int* d, int* m, int* y) {
  char tail = 0;
  if (std::sscanf(s.c_str(), "%2d/%2d/%4d%c", d, m, y, &tail) != 3) return false;
  for (char ch : s)
    if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '/') return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays. The year limits also refuse a two-digit
  // year: "24" is read as the year 24.
  if (*y < 1900 || *y > 2999 || *m < 1 || *m > 12 || *d < 1) return false;
  // 29/02/2024 passes because February gets 28 + 1 days; 29/02/2023 does not.
  const int days = kDays[*m - 1] + ((*m == 2 && IsLeap(*y)) ? 1 : 0);
  return *d <= days;
}

}  // namespace

bool CEditDate::IsValid() const {
  int d, m, y;
  return ReadDate(GetText(), &d, &m, &y);
}

bool CEditDate::GetDate(int* day, int* month, int* year) const {
  int d, m, y;
  if (!ReadDate(GetText(), &d, &m, &y)) return false;
  // A caller may pass null for a part it does not need; on failure none of its variables are
  // touched.
  if (day) *day = d;
  if (month) *month = m;
  if (year) *year = y;
  return true;
}

std::string CEditDate::AcceptedText() const { return "a date as dd/mm/yyyy"; }
