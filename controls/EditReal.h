#pragma once
// Value edits: each shows one value, tells whether its text is a valid value
// (an invalid text is shown on a tinted background) and hands the value back.
// A page takes a value back only when it is valid.
//
// Each is a checked field: OK in any dialog or property sheet (CheckFields)
// refuses text typed into it that is not a value of its kind and range,
// naming the field (its label, or the name set) and what it takes, and the
// dialog stays open. A field the user has not typed into holds the
// program's own value and passes; an emptied field passes only where "no
// value" is an answer the program takes (SetEmptyAllowed).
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

#include "platform/qt/CheckedField.h"

class CValueEdit : public QLineEdit, public CCheckedField {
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

  // The field's name in messages: the one set, else the text of its label
  // (the label whose buddy it is, or the one beside or above it in its
  // layout), else its control id.
  virtual std::string FieldName() const;
  void SetFieldName(const std::string& name) { m_fieldName = name; }
  // The text of the field's label (empty when none is found).
  std::string LabelledName() const;
  // Whether an emptied field is taken as "no value" on OK (default: no for
  // numbers, yes for texts, times and dates, whose dialogs answer it).
  void SetEmptyAllowed(bool on) {
    m_emptyAllowed = on;
    Recheck();
  }
  bool IsEmptyAllowed() const { return m_emptyAllowed; }
  // What the field takes, for the refusal ("a number from 0 to 100 NM").
  virtual std::string AcceptedText() const = 0;
  // The check on OK (see CCheckedField).
  bool IsEntryAccepted() const override;
  void RefuseEntry(QWidget* parent) override;
  // IsEntryAccepted, else the refusal; true when accepted.
  bool CheckValue(QWidget* parent = nullptr);

 protected:
  const std::string& GivenName() const { return m_fieldName; }
  void Show(const std::string& text);
  void Recheck();
  void changeEvent(QEvent* event) override;

 private:
  bool m_setting = false;
  bool m_emptyAllowed = false;
  std::string m_fieldName;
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
  // The values accepted, both ends included; signed when lower is below 0.
  // The unit, when given, is named in the refusal.
  void SetRange(double lower, double upper, const std::string& unit = std::string());
  double GetLower() const;
  double GetUpper() const { return m_max; }
  std::string AcceptedText() const override;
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
  double m_lower = -DBL_MAX;
  std::string m_unit;
};

class CEditInt : public CValueEdit {
  Q_OBJECT
 public:
  explicit CEditInt(QWidget* parent = nullptr, int id = 0);
  // Most digits accepted (0: up to 9); a longer text stays in the field
  // as typed and is refused as beyond the range.
  void SetLength(int digits);
  void SetSigned(bool on = true) {
    m_signed = on;
    Recheck();
  }
  void SetRange(int lower, int upper, const std::string& unit = std::string()) {
    m_lower = lower;
    m_upper = upper;
    m_unit = unit;
    Recheck();
  }
  int GetLower() const { return m_lower; }
  int GetUpper() const { return m_upper; }
  std::string AcceptedText() const override;
  void SetInteger(int value);
  // The value; 0 when the text is not valid (check IsValid).
  int GetInteger() const;
  bool IsValid() const override;

 private:
  int m_digits = 9;
  bool m_signed = false;
  int m_lower = INT32_MIN;
  int m_upper = INT32_MAX;
  std::string m_unit;
};

class CEditSpeed : public CEditReal {
  Q_OBJECT
 public:
  explicit CEditSpeed(QWidget* parent = nullptr, int id = 0);
  // Knots, shown in the program's speed unit; DBL_MAX empties the field.
  void SetSpeed(double knots);
  // Knots; DBL_MAX when not valid.
  double GetSpeed() const;
  // Speeds from 0 up to maxKnots, shown and refused in the speed unit.
  void SetSpeedRange(double maxKnots);
};

class CEditAlphaNumeric : public CValueEdit {
  Q_OBJECT
 public:
  explicit CEditAlphaNumeric(QWidget* parent = nullptr, int id = 0);
  void SetMaxLength(int n) { setMaxLength(n); }
  // An empty text is valid while empty is allowed (SetEmptyAllowed; on
  // unless turned off).
  bool IsValid() const override;
  std::string AcceptedText() const override;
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
  std::string AcceptedText() const override;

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
  std::string AcceptedText() const override;
};
