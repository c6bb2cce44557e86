#pragma once
// Angle and position controls: the angle edit (with its latitude, longitude
// and gyro forms) reads and writes through the program's angle formats, so
// every style the user may choose (degrees, minutes and seconds; degrees and
// decimal minutes; decimal degrees; grads) is accepted; the read-only angle
// and number displays show the no-value text for a missing value; InputGeog
// asks for a position.
#include <QLabel>
#include <cfloat>
#include <string>

#include "controls/EditReal.h"
#include "foundation/Angle.h"
#include "foundation/AngleFormat.h"
#include "foundation/Geometry.h"

class CEditAngle : public CValueEdit {
  Q_OBJECT
 public:
  // format: a format word of the angle formats (kind and style).
  explicit CEditAngle(QWidget* parent = nullptr, int id = 0,
                      int format = ANGLE_BEARING | ANGLE_PREFERRED);
  void SetFormat(int format);
  int GetFormat() const { return m_format; }
  // Decimals shown (-1: the format's own).
  void SetDecimals(int decimals);
  void SetAngle(double radians);
  void SetAngle(const CAngle& angle);
  // The angle the field holds (radians): the one set until the user types,
  // then the angle of the text as it stands now (the one set again when the
  // text is the one SetAngle showed, which may round it); kNoValue (NoValue.h) while
  // the text is no angle of the field's kind, an emptied field among them,
  // so that no text typed on the way is ever taken.
  double GetAngle() const { return m_Angle.m_radians; }
  bool IsValid() const override;
  // A bearing field (kinds 2 and 17, 0 to 360 degrees) takes the letter of
  // its bearing reference after the bearing ("045T", "045 °T"): 0 true (the
  // default of CEditGyro), 1 magnetic, 2 compass, -1 no letter (a plain
  // number of degrees, such as a course change). Every bearing field refuses
  // a sign: "-5" is never read as 355 or as 005.
  void SetBearingReference(int reference);
  int GetBearingReference() const { return m_reference; }
  bool IsBearing() const;
  // Asked before a dialog takes the value (its OK): true when the field holds
  // an angle of its kind, or only shows a value. Otherwise the user is told
  // which field is wrong (empty, a latitude beyond 90 degrees, a longitude
  // beyond 180, a bearing with a sign or beyond 360, minutes or seconds of
  // 60 or more), the field gets the focus and the answer is false: the
  // dialog stays open and takes nothing.
  // With emptyAllowed an empty field passes too; its angle is then no value.
  bool CheckEntry(QWidget* parent = nullptr, bool emptyAllowed = false);
  // The field's name in the messages: the one set, else by its kind
  // ("Latitude", "Longitude"), else its label's, else "Angle".
  std::string FieldName() const override;
  std::string AcceptedText() const override;
  // The check every dialog makes on OK (CValueEdit's): typed text that is no
  // angle of the field's kind is refused, and so is a field the user emptied,
  // unless SetEmptyAllowed says "no value" is an answer the dialog takes.
  void RefuseEntry(QWidget* parent) override;
  // Reads an angle text by a format word: false when ParseAngle does not
  // accept it (an empty text, a value out of range, minutes or seconds of 60
  // or more, a text with no number).
  static bool ParseAngleText(const std::string& text, int format, double* radians);
  // Reads the text as this field takes it (ParseAngleText, or ParseBearing
  // for a bearing field); why, when given, says what is wrong.
  bool ReadText(const std::string& text, double* radians, std::string* why = nullptr) const;

  CAngle m_Angle;

 private:
  void OnEdited();
  int m_format;
  int m_decimals = -1;
  int m_reference = -1;
  bool m_settingAngle = false;
  // The angle SetAngle was given and the text it showed for it.
  CAngle m_setAngle;
  std::string m_shownText;
  bool m_angleShown = false;
};

class CEditLat : public CEditAngle {
  Q_OBJECT
 public:
  explicit CEditLat(QWidget* parent = nullptr, int id = 0)
      : CEditAngle(parent, id, ANGLE_LATITUDE_PREFERRED) {}
};

class CEditLon : public CEditAngle {
  Q_OBJECT
 public:
  explicit CEditLon(QWidget* parent = nullptr, int id = 0)
      : CEditAngle(parent, id, ANGLE_LONGITUDE_PREFERRED) {}
};

class CEditGyro : public CEditAngle {
  Q_OBJECT
 public:
  explicit CEditGyro(QWidget* parent = nullptr, int id = 0)
      : CEditAngle(parent, id, ANGLE_UNSIGNED_DEGREES | ANGLE_PREFERRED) {
    SetBearingReference(0);
  }
};

// A read-only angle.
class CDispAngle : public QLabel {
  Q_OBJECT
 public:
  explicit CDispAngle(QWidget* parent = nullptr, int id = 0,
                      int format = ANGLE_BEARING | ANGLE_PREFERRED);
  void SetFormat(int format) { m_format = format; }
  void SetDecimals(int decimals) { m_decimals = decimals; }
  // DBL_MAX shows the no-value text.
  void SetAngle(double radians);
  void SetAngle(const CAngle& angle) { SetAngle(angle.m_radians); }
  void SetText(const std::string& text);
  std::string GetText() const;

 private:
  int m_format;
  int m_decimals = -1;
};

// A read-only number ("%.*f"); DBL_MAX shows the no-value text.
class CDispReal : public QLabel {
  Q_OBJECT
 public:
  explicit CDispReal(QWidget* parent = nullptr, int id = 0, int decimals = 1);
  void SetDecimals(int decimals) { m_decimals = decimals; }
  void SetReal(double value);
  void SetText(const std::string& text);
  std::string GetText() const;

 private:
  int m_decimals;
};

// The check every dialog that takes a position from the keyboard makes on
// OK: the latitude, then the longitude (CheckEntry); false when one of them
// was refused.
bool CheckPositionEntry(CEditAngle* latitude, CEditAngle* longitude, QWidget* parent = nullptr);

// Asks for a position (latitude and longitude edits in the user's preferred
// style). position: x longitude, y latitude, in degrees; read as the start
// value and written when the user confirms. 1 confirmed, 0 cancelled.
int InputGeog(const std::string& prompt, tagXY* position, QWidget* parent = nullptr);
