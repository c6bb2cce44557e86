/*
 * Edits the date or the time of a caller's record in place. UpdateClock copies the record into the
 * picker; OnChanged copies the shown half back, recomputes the derived fields and notifies a
 * window. m_setting is raised while the program itself alters the picker, so that only other
 * changes reach the record.
 */
#include "controls/EditClock.h"

#include <QLocale>

#include "platform/core/Messages.h"

uint32_t CEditClock::Message() {
  // Registered on the first call and kept; the same name gives the same number to every sender and
  // receiver.
  static const uint32_t msg =
      RegisterWindowMessage("UM_EDIT_CLOCK-{31F9D04C-A8B1-4154-9C02-1E833A079E3B}");
  return msg;
}

CEditClock::CEditClock(QWidget* parent, int id, int kind)
    : QDateTimeEdit(parent), m_id(id), m_kind(kind) {
  if (id) SetControlId(this, id);
  // English month names whatever the desktop's language.
  setLocale(QLocale::c());
  setTimeSpec(Qt::LocalTime);
  SetKind(kind);
  connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { OnChanged(); });
}

void CEditClock::SetKind(int kind) {
  // Any kind other than CLOCK_EDIT_TIME is a date.
  m_kind = kind == CLOCK_EDIT_TIME ? CLOCK_EDIT_TIME : CLOCK_EDIT_DATE;
  setCalendarPopup(m_kind == CLOCK_EDIT_DATE);
  // The same code means different forms for the two kinds (2 is a time with milliseconds or a date
  // with the full month name), so the form is chosen again.
  SetFormat(m_format);
}

void CEditClock::SetFormat(int code) {
  m_format = code;
  QString form;
  if (m_kind == CLOCK_EDIT_TIME) {
    switch (code) {
      case 0:
        form = "HH:mm";
        break;
      case 2:
        form = "HH:mm:ss.zzz";
        break;
      default:
        form = "HH:mm:ss";
        break;
    }
  } else {
    switch (code) {
      case 1:
        form = "dd MMM yyyy";
        break;
      case 2:
        form = "dd MMMM yyyy";
        break;
      case 4:
        form = "MM/dd/yyyy";
        break;
      default:
        form = "dd/MM/yyyy";
        break;
    }
  }
  // A change signal raised while the form is switched must not be written to the record.
  m_setting = true;
  setDisplayFormat(form);
  m_setting = false;
}

void CEditClock::SetClock(DateTimeDef* clock) {
  m_clock = clock;
  UpdateClock();
}

void CEditClock::UpdateClock() {
  if (!m_clock) return;
  const QDate date(m_clock->year, m_clock->month, m_clock->day);
  const QTime time(m_clock->hour, m_clock->minute, m_clock->second, m_clock->millisecond);
  m_setting = true;
  // An invalid half is replaced for display only: month 13 shows as 1 January 2000, while the
  // record keeps its value until an edit.
  setDateTime(
      QDateTime(date.isValid() ? date : QDate(2000, 1, 1), time.isValid() ? time : QTime(0, 0)));
  m_setting = false;
}

void CEditClock::OnChanged() {
  if (m_setting || !m_clock) return;
  const QDateTime shown = dateTime();
  // Only the half this edit shows is written; the other half of the record
  // stays as it was.
  if (m_kind == CLOCK_EDIT_DATE) {
    m_clock->day = shown.date().day();
    m_clock->month = shown.date().month();
    m_clock->year = shown.date().year();
  } else {
    m_clock->hour = shown.time().hour();
    m_clock->minute = shown.time().minute();
    m_clock->second = shown.time().second();
    m_clock->millisecond = shown.time().msec();
  }
  // Recomputed before the message goes out, so the receiver finds a consistent record.
  RecalcDateTimeFields(*m_clock);
  CWnd* target = m_notify;
  // Climbs the parents only when SetNotify named no window; with none found, the record is still
  // changed but nobody is told.
  for (QWidget* w = parentWidget(); !target && w; w = w->parentWidget())
    target = dynamic_cast<CWnd*>(w);
  if (target) target->SendMessage(Message(), static_cast<uintptr_t>(m_id), 0);
}
