#include "tide/ui/TideComboBoxes.h"

#include <algorithm>

#include "foundation/DateTime.h"
#include "platform/core/Text.h"
#include "platform/qt/Wnd.h"

namespace {
const char* const kShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLong[12] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
}  // namespace

const char* MonthShortName(int month) { return month >= 1 && month <= 12 ? kShort[month - 1] : ""; }
const char* MonthLongName(int month) { return month >= 1 && month <= 12 ? kLong[month - 1] : ""; }

int DayOfYearInMonth(int day, int month, int year) {
  const int days = GetDaysInMonth(month, year);
  return DateToDayOfYear(std::clamp(day, 1, std::max(days, 1)), month, year);
}

CTimeZoneModeComboBox::CTimeZoneModeComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

void CTimeZoneModeComboBox::Select(int mode) {
  if (count() == 0) addItems({"UTC", "Local", "Port"});
  setCurrentIndex(mode);
}

CDaylightSavingModeComboBox::CDaylightSavingModeComboBox(QWidget* parent, int id)
    : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

void CDaylightSavingModeComboBox::Select(int mode) {
  if (count() == 0) addItems({"Off", "On"});
  setCurrentIndex(mode);
}

void CDaylightSavingModeComboBox::SetTimeZoneMode(int timeZoneMode) {
  int kept = currentIndex();
  if (kept < 0) kept = 0;
  setEnabled(timeZoneMode == 1 || timeZoneMode == 2);
  const QSignalBlocker block(this);
  clear();
  addItems({"Off", "On"});
  // Auto: the computer's rules in Local, the port's own in Port.
  if (timeZoneMode == 1 || timeZoneMode == 2) addItem("Auto");
  setCurrentIndex(std::min(kept, count() - 1));
}

CMonthComboBox::CMonthComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
}

void CMonthComboBox::Select(int month) {
  if (count() == 0)
    for (int m = 1; m <= 12; ++m) addItem(m_bLongNames ? MonthLongName(m) : MonthShortName(m));
  setCurrentIndex(month - 1);
}

CDayOfMonthComboBox::CDayOfMonthComboBox(QWidget* parent, int id) : QComboBox(parent) {
  if (id) SetControlId(this, id);
  const DateTimeDef now = GetLocalDateTime();
  m_nMonth = now.month;
  m_nYear = now.year;
}

void CDayOfMonthComboBox::Select(int day) {
  const int days = GetDaysInMonth(m_nMonth, m_nYear);
  if (count() == 0)
    for (int d = 1; d <= days; ++d) addItem(QString::fromStdString(Format("%02d", d)));
  setCurrentIndex(std::clamp(day, 1, count()) - 1);
}

void CDayOfMonthComboBox::SetMonth(int month, int year) {
  const int day = currentIndex() + 1;
  const QSignalBlocker block(this);
  clear();
  m_nMonth = month;
  m_nYear = year;
  Select(day < 1 ? 1 : day);
}
