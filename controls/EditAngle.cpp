/*
 * Lets the user type and read angles, and asks for a position. SetAngle keeps the exact angle
 * beside the text it shows, while typing makes OnEdited read the text again into m_Angle, which
 * holds kNoValue as long as the text is no angle. The flag m_settingAngle tells these two paths
 * apart. ReadText is the common reader behind validity, editing and messages, and CheckEntry is
 * the gate a dialog passes before it takes a value, as InputGeog shows with its latitude and
 * longitude fields.
 */
#include "controls/EditAngle.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlsStrings.h"
#include "controls/MyMessageBox.h"
#include "foundation/NoValue.h"
#include "foundation/PositionText.h"
#include "platform/core/Text.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Wnd.h"

namespace {

// Pi / 180: InputGeog multiplies by it to fill the edits in radians and divides by it to give
// degrees back.
constexpr double kEditAngleDegToRad = 0.017453292519943;

// A latitude or longitude shows the decimals positions are read with
// (minutes to three) unless decimals were set; the edit keeps the angle it
// was given until the user types, so nothing finer is lost.
std::string FormatFor(double radians, int format, int decimals) {
  // Zero is a real setting (no decimals); a negative count leaves the choice to the position
  // format.
  if (decimals >= 0) return FormatAngleEx(radians, format, static_cast<unsigned>(decimals));
  return FormatPositionAngle(radians, format);
}

}  // namespace

// ---------------------------------------------------------------------------
// CEditAngle

CEditAngle::CEditAngle(QWidget* parent, int id, int format)
    : CValueEdit(parent, id), m_format(format) {
  // The angle follows the text, whoever changes it, except while SetAngle
  // shows the angle it was given (which the text may round).
  connect(this, &QLineEdit::textChanged, this, [this] {
    // CValueEdit connected its own handler to this signal first, so the entered mark and the tint
    // are already up to date when the angle is read.
    if (!m_settingAngle) OnEdited();
  });
}

// Changes how the text is read and judged, but neither rewrites the text nor reads m_Angle again.
// To show the angle in the new style, call SetAngle afterwards.
void CEditAngle::SetFormat(int format) {
  m_format = format;
  Recheck();
}

// Takes effect at the next SetAngle; the text on show stays as it is.
void CEditAngle::SetDecimals(int decimals) { m_decimals = decimals; }

void CEditAngle::SetBearingReference(int reference) {
  // Anything outside 0..2 becomes -1, no reference letter: 3 is stored as -1.
  m_reference = reference >= 0 && reference <= 2 ? reference : -1;
  Recheck();
}

bool CEditAngle::IsBearing() const {
  const int kind = GetAngleKind(m_format);
  return kind == ANGLE_BEARING || kind == ANGLE_UNSIGNED_DEGREES;
}

// Goes through the other overload, so that m_setAngle and m_shownText follow the new angle as
// well.
void CEditAngle::SetAngle(double radians) {
  CAngle angle = m_Angle;
  angle.SetRadians(radians);
  SetAngle(angle);
}

void CEditAngle::SetAngle(const CAngle& angle) {
  m_Angle = angle;
  m_setAngle = angle;
  m_angleShown = true;
  m_shownText = FormatFor(angle.m_radians, m_format, m_decimals);
  // Show raises textChanged. Without the flag OnEdited would run during it, before the field has
  // settled, although the angle is already known exactly.
  m_settingAngle = true;
  Show(m_shownText);
  m_settingAngle = false;
}

// The target is written only on success, so the caller's variable keeps its old value when the
// text is refused.
bool CEditAngle::ParseAngleText(const std::string& t, int format, double* radians) {
  const double r = ParseAngle(t.c_str(), format);
  if (!HasValue(r)) return false;
  *radians = r;
  return true;
}

// ParseBearing fills in the reason itself. For the other kinds the reason is asked for separately,
// and only when the reading failed; a good text clears it.
bool CEditAngle::ReadText(const std::string& t, double* radians, std::string* why) const {
  const double r = IsBearing() ? ParseBearing(t.c_str(), m_format, m_reference, why)
                               : ParseAngle(t.c_str(), m_format);
  if (!IsBearing() && why)
    *why = HasValue(r) ? std::string() : AngleRefusalReason(t.c_str(), m_format);
  if (!HasValue(r)) return false;
  *radians = r;
  return true;
}

bool CEditAngle::IsValid() const {
  double r;
  return ReadText(GetText(), &r);
}

// A name set by the program wins, then the kind of angle. The label is consulted only for kinds
// that are neither latitude nor longitude.
std::string CEditAngle::FieldName() const {
  if (!GivenName().empty()) return GivenName();
  switch (GetAngleKind(m_format)) {
    case ANGLE_LATITUDE:
    case ANGLE_SIGNED_LATITUDE:
      return "Latitude";
    case ANGLE_LONGITUDE:
    case ANGLE_SIGNED_LONGITUDE:
      return "Longitude";
    default: {
      const std::string labelled = LabelledName();
      return labelled.empty() ? "Angle" : labelled;
    }
  }
}

std::string CEditAngle::AcceptedText() const {
  switch (GetAngleKind(m_format)) {
    case ANGLE_LATITUDE:
    case ANGLE_SIGNED_LATITUDE:
      return "a latitude between 90S and 90N";
    case ANGLE_LONGITUDE:
    case ANGLE_SIGNED_LONGITUDE:
      return "a longitude between 180W and 180E";
    case ANGLE_BEARING:
    case ANGLE_UNSIGNED_DEGREES:
      return "a bearing from 0 to 360";
    default:
      return "an angle";
  }
}

// CValueEdit's CheckValue calls this once it has decided to refuse and returns false itself, so
// the result of CheckEntry is not needed here.
void CEditAngle::RefuseEntry(QWidget* parent) { CheckEntry(parent, IsEmptyAllowed()); }

bool CEditAngle::CheckEntry(QWidget* parent, bool emptyAllowed) {
  // A display-only field passes whatever it shows, since the user has no means of correcting it.
  if (IsDisplayOnly() || IsValid()) return true;
  std::string t = GetText();
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // Blanks alone count as empty, because the text was trimmed first.
  if (emptyAllowed && t.empty()) return true;
  const std::string name = FieldName();
  std::string range;
  switch (GetAngleKind(m_format)) {
    case ANGLE_LATITUDE:
    case ANGLE_SIGNED_LATITUDE:
      range = "a latitude lies between 90S and 90N";
      break;
    case ANGLE_LONGITUDE:
    case ANGLE_SIGNED_LONGITUDE:
      range = "a longitude lies between 180W and 180E";
      break;
    case ANGLE_BEARING:
    case ANGLE_UNSIGNED_DEGREES:
      range = "enter a bearing from 0 to 360";
      break;
    default:
      range = "enter an angle";
      break;
  }
  // What is wrong with the text, as the grammar tells it (a letter that is
  // no part of an angle, an exponent, a fourth number, a sign before a
  // bearing...); a text written as an angle but beyond the kind's limits is
  // answered with the range.
  std::string why;
  double r;
  // Called for the reason alone; r and the result are not used.
  ReadText(t, &r, &why);
  // Four cases, tried in order: an empty field, a text with a known reason, a bearing without one,
  // and any other angle without one. The last two fall back on the range.
  std::string message;
  if (t.empty())
    message = Format("%s: no value entered; %s.", name.c_str(), range.c_str());
  else if (!why.empty())
    message = Format("%s: \"%s\" is not valid: %s; enter %s.", name.c_str(), t.c_str(), why.c_str(),
                     AcceptedText().c_str());
  else if (IsBearing())
    message =
        Format("%s: \"%s\" is not valid; %s degrees.", name.c_str(), t.c_str(), range.c_str());
  else
    message = Format("%s: \"%s\" is not valid; %s, with minutes and seconds below 60.",
                     name.c_str(), t.c_str(), range.c_str());
  ErrorMessage(message, parent ? parent->window() : window(), MB_ICONEXCLAMATION);
  // Focus and selection come after the message, so the user lands in the refused field and the
  // next key replaces its whole text.
  setFocus(Qt::OtherFocusReason);
  selectAll();
  return false;
}

// Stops at a refused latitude, so the user gets one message at a time. A null edit is skipped and
// counts as accepted.
bool CheckPositionEntry(CEditAngle* latitude, CEditAngle* longitude, QWidget* parent) {
  if (latitude && !latitude->CheckEntry(parent)) return false;
  return !longitude || longitude->CheckEntry(parent);
}

void CEditAngle::OnEdited() {
  // Never the angle of a text typed on the way: a text that is no angle
  // (an emptied field too) holds no value. The text SetAngle showed, typed
  // back, is the angle it was given again, not its rounded reading.
  const std::string text = GetText();
  if (m_angleShown && text == m_shownText) {
    m_Angle = m_setAngle;
    return;
  }
  double r;
  // r is set only when ReadText succeeds, so it must not be used without that test.
  m_Angle.SetRadians(ReadText(text, &r) ? r : kNoValue);
}

// ---------------------------------------------------------------------------
// CDispAngle, CDispReal

CDispAngle::CDispAngle(QWidget* parent, int id, int format) : QLabel(parent), m_format(format) {
  if (id) SetControlId(this, id);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Without this QLabel would guess the format, and a text that looks like markup would be
  // rendered as such.
  setTextFormat(Qt::PlainText);
}

// Uses the same FormatFor as the edit, so an equal angle, format and decimals give an equal text
// in both controls.
void CDispAngle::SetAngle(double radians) {
  if (radians == DBL_MAX) {
    SetText(controls::NoValueText());
    return;
  }
  SetText(FormatFor(radians, m_format, m_decimals));
}

void CDispAngle::SetText(const std::string& t) { setText(ToQString(t)); }
std::string CDispAngle::GetText() const { return FromQString(text()); }

CDispReal::CDispReal(QWidget* parent, int id, int decimals) : QLabel(parent), m_decimals(decimals) {
  if (id) SetControlId(this, id);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setTextFormat(Qt::PlainText);
  // Right alignment lets the digits of displays stacked in a column line up.
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CDispReal::SetReal(double value) {
  if (value == DBL_MAX) {
    SetText(controls::NoValueText());
    return;
  }
  // With the default of one decimal, 12.34 shows as 12.3.
  SetText(Format("%.*f", m_decimals, value));
}

void CDispReal::SetText(const std::string& t) { setText(ToQString(t)); }
std::string CDispReal::GetText() const { return FromQString(text()); }

// ---------------------------------------------------------------------------
// InputGeog

int InputGeog(const std::string& prompt, tagXY* position, QWidget* parent) {
  if (!position) return 0;
  // The dialog lives on the stack and owns its edits, layouts and buttons, so they are freed on
  // every return.
  QDialog dialog(parent);
  dialog.setObjectName("InputGeog");
  dialog.setWindowTitle(ToQString(
      prompt.empty() ? controls::LoadControlsString(controls::IDS_ENTER_POSITION) : prompt));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* lat = new CEditLat(&dialog, 1001);
  auto* lon = new CEditLon(&dialog, 1002);
  // Both coordinates must be present; with either missing, both edits start empty rather than
  // showing half a position.
  if (position->y != DBL_MAX && position->x != DBL_MAX) {
    lat->SetAngle(position->y * kEditAngleDegToRad);
    lon->SetAngle(position->x * kEditAngleDegToRad);
  }
  form->addRow(ToQString(controls::LoadControlsString(controls::IDS_LATITUDE_LABEL)), lat);
  form->addRow(ToQString(controls::LoadControlsString(controls::IDS_LONGITUDE_LABEL)), lon);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
  SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
  layout->addWidget(buttons);
  // OK does not close the dialog directly: it closes only when both fields pass, and otherwise
  // stays open with the focus in the refused one.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    if (CheckPositionEntry(lat, lon, &dialog)) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return 0;
  double la, lo;
  // Both texts are read before anything is written, so the caller's position is changed in full or
  // not at all.
  if (!CEditAngle::ParseAngleText(lat->GetText(), lat->GetFormat(), &la) ||
      !CEditAngle::ParseAngleText(lon->GetText(), lon->GetFormat(), &lo))
    return 0;
  position->y = la / kEditAngleDegToRad;
  position->x = lo / kEditAngleDegToRad;
  return 1;
}
