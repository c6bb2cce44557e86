#pragma once
// Value edits: each shows one value, tells whether its text is a valid value
// (an invalid text is shown on a tinted background) and hands the value back.
// A page takes a value back only when it is valid.
//
//   CEditReal          a double: width and decimals, signed or not, maximum
//   CEditInt           an int: number of digits, signed or not, range
//   CEditSpeed         a speed in knots, shown and typed in the "Speed Units"
//   CEditAlphaNumeric  a text of letters, digits, blanks and - _ . / ( )
//   CEditTime          a time of day (hh:mm:ss, or hh:mm in mode 1)
//   CEditDate          a date dd/mm/yyyy
#include <QLineEdit>
#include <cfloat>
#include <string>

class CValueEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CValueEdit(QWidget* parent = nullptr, int id = 0);
  // True when the text is a valid value (an empty text is valid only where
  // the control allows it).
  virtual bool IsValid() const = 0;
  void SetReadOnly(bool on = true) { setReadOnly(on); }
  // Read-only or disabled itself: a field that only shows a value. It shows
  // an unknown value as the no-value text and is never tinted as invalid.
  bool IsDisplayOnly() const;
  std::string GetText() const;
  void SetText(const std::string& text);
  // Set when the user has typed into the field since the last Set call.
  bool m_bEntered = false;

 protected:
  void Show(const std::string& text);
  void Recheck();
  void changeEvent(QEvent* event) override;

 private:
  bool m_setting = false;
};

class CEditReal : public CValueEdit {
  Q_OBJECT
 public:
  explicit CEditReal(QWidget* parent = nullptr, int id = 0);
  // Width (total characters, 0 free) and decimals of the shown value.
  void SetFormat(int width, int decimals);
  void SetSigned(bool on = true) {
    m_signed = on;
    Recheck();
  }
  // Largest magnitude accepted (DBL_MAX: none).
  void SetMax(double max) {
    m_max = max;
    Recheck();
  }
  // Shows the value; DBL_MAX shows an empty field.
  void SetReal(double value);
  // The value; DBL_MAX when the text is empty or not valid.
  double GetReal() const;
  bool IsValid() const override;
  // Reads a number as this control accepts it: optional sign, digits with
  // one decimal point ('.' or ','), nothing else. False for anything else.
  static bool ParseReal(const std::string& text, double* value);

 private:
  int m_width = 0;
  int m_decimals = 2;
  bool m_signed = false;
  double m_max = DBL_MAX;
};

class CEditInt : public CValueEdit {
  Q_OBJECT
 public:
  explicit CEditInt(QWidget* parent = nullptr, int id = 0);
  // Most digits accepted (0: up to 9).
  void SetLength(int digits);
  void SetSigned(bool on = true) {
    m_signed = on;
    Recheck();
  }
  void SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    Recheck();
  }
  void SetInteger(int value);
  // The value; 0 when the text is not valid (check IsValid).
  int GetInteger() const;
  bool IsValid() const override;

 private:
  int m_digits = 9;
  bool m_signed = false;
  int m_lower = INT32_MIN;
  int m_upper = INT32_MAX;
};

class CEditSpeed : public CEditReal {
  Q_OBJECT
 public:
  explicit CEditSpeed(QWidget* parent = nullptr, int id = 0);
  // Knots, shown in the program's speed unit; DBL_MAX empties the field.
  void SetSpeed(double knots);
  // Knots; DBL_MAX when not valid.
  double GetSpeed() const;
};

class CEditAlphaNumeric : public CValueEdit {
  Q_OBJECT
 public:
  explicit CEditAlphaNumeric(QWidget* parent = nullptr, int id = 0);
  void SetMaxLength(int n) { setMaxLength(n); }
  // Whether an empty text is valid (default true).
  void SetAllowEmpty(bool on) {
    m_allowEmpty = on;
    Recheck();
  }
  bool IsValid() const override;

 private:
  bool m_allowEmpty = true;
};

class CEditTime : public CValueEdit {
  Q_OBJECT
 public:
  explicit CEditTime(QWidget* parent = nullptr, int id = 0);
  // 0: hh:mm:ss; 1: hh:mm.
  void SetMode(int mode);
  // Seconds since midnight (0..86399); a negative value empties the field.
  void SetTime(int secondsOfDay);
  // Seconds since midnight; -1 when the text is not a valid time.
  int GetSSM() const;
  bool IsValid() const override { return GetSSM() >= 0; }

 private:
  int m_mode = 0;
};

class CEditDate : public CValueEdit {
  Q_OBJECT
 public:
  explicit CEditDate(QWidget* parent = nullptr, int id = 0);
  void SetDate(int day, int month, int year);
  // False (outs untouched) when the text is not a valid date.
  bool GetDate(int* day, int* month, int* year) const;
  bool IsValid() const override;
};
