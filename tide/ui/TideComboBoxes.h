#pragma once
// The small combo boxes the tide bars and dialogs share: time-zone mode,
// daylight-saving mode, month and day of month. Month and weekday names are
// English whatever the locale.
#include <QComboBox>

class CTimeZoneModeComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CTimeZoneModeComboBox(QWidget* parent = nullptr, int id = 0);
  // Fills "UTC", "Local", "Port" when empty; selects the mode.
  void Select(int mode);
};

class CDaylightSavingModeComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CDaylightSavingModeComboBox(QWidget* parent = nullptr, int id = 0);
  // Fills "Off", "On" when empty; selects the mode.
  void Select(int mode);
  // Keeps the selection (0 when none); enabled only for Local and Port;
  // refilled "Off", "On" and, for Local and Port, "Auto" (UTC turns it to
  // Off).
  void SetTimeZoneMode(int timeZoneMode);
};

class CMonthComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CMonthComboBox(QWidget* parent = nullptr, int id = 0);
  // Month 1..12; fills the names when empty.
  void Select(int month);
  // Selected index + 1 (also used for the day box).
  int GetSelection() const { return currentIndex() + 1; }
  bool m_bLongNames = true;
};

class CDayOfMonthComboBox : public QComboBox {
  Q_OBJECT
 public:
  // Month and year start as today's.
  explicit CDayOfMonthComboBox(QWidget* parent = nullptr, int id = 0);
  // Fills "01" .. the month's length when empty; a day beyond the month's
  // length selects its last day.
  void Select(int day);
  // Refills for another month, keeping the selected day (inside the month).
  void SetMonth(int month, int year);
  int GetSelection() const { return currentIndex() + 1; }
  int GetMonth() const { return m_nMonth; }
  int GetYear() const { return m_nYear; }

 private:
  int m_nMonth;
  int m_nYear;
};

// The day of year of a day of month, kept inside the month (31 March moved
// to April gives 30 April).
int DayOfYearInMonth(int day, int month, int year);
// Three-letter and full English month names (1..12).
const char* MonthShortName(int month);
const char* MonthLongName(int month);
