#pragma once
// The clock edit: a date picker or a time picker bound to a date-and-time
// record that it changes in place. After each change by the user the
// record's derived fields are recomputed and the registered message
// "UM_EDIT_CLOCK-{31F9D04C-A8B1-4154-9C02-1E833A079E3B}" is sent to the
// parent window (word parameter: the control id).
#include <QDateTimeEdit>
#include <cstdint>

#include "foundation/DateTime.h"
#include "platform/qt/Wnd.h"

constexpr int CLOCK_EDIT_DATE = 0;
constexpr int CLOCK_EDIT_TIME = 1;

class CEditClock : public QDateTimeEdit {
  Q_OBJECT
 public:
  // kind: CLOCK_EDIT_DATE or CLOCK_EDIT_TIME.
  explicit CEditClock(QWidget* parent = nullptr, int id = 0, int kind = CLOCK_EDIT_DATE);
  void SetKind(int kind);
  int GetKind() const { return m_kind; }
  // The shown form: for a time the time codes (0 hh:mm, 1 hh:mm:ss,
  // 2 hh:mm:ss.mmm), for a date the date codes (0 dd/mm/yyyy, 1 dd Mon yyyy,
  // 2 dd Month yyyy, 4 mm/dd/yyyy); month names are English.
  void SetFormat(int code);
  // Binds the record (any record holding a DateTimeDef, such as the
  // program's clock) and shows it; null unbinds. The record must outlive
  // the binding.
  void SetClock(DateTimeDef* clock);
  DateTimeDef* GetClock() const { return m_clock; }
  // Shows the bound record again (after the owner changed it).
  void UpdateClock();
  // The window told of changes: by default the nearest parent that is a
  // window of the framework.
  void SetNotify(CWnd* target) { m_notify = target; }
  static uint32_t Message();

 private:
  void OnChanged();
  int m_id;
  int m_kind;
  int m_format = -1;
  DateTimeDef* m_clock = nullptr;
  CWnd* m_notify = nullptr;
  bool m_setting = false;
};
