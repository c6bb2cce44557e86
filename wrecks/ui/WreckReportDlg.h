#pragma once
// The form in which a diver or surveyor reports the examination of one
// wreck. It edits its own copy of the record: SetWreck puts a wreck in,
// GetWreck gives the edited copy back after OK. Print saves the form and
// prints the copy; Erase (after asking) clears the copy.
//
// Saving writes back only the values the user changed in the form, so that
// what the form cannot show exactly (depth methods other than echo sounder
// and diver, position method codes such as "EDM", fractional water depths,
// values finer than the edits' decimals) survives a Display and a Save. The
// "Position referred to WGS84" box also sets the record's WGS 84 flag.
#include <QFont>
#include <string>

#include "foundation/DateTime.h"
#include "platform/qt/Dialog.h"
#include "wrecks/Wreck.h"

class CCancel;
class CEditClock;
class CEditGyro;
class CEditLat;
class CEditLon;
class CEditReal;
class COk;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CWreckReportDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17010;
  explicit CWreckReportDlg(QWidget* parent = nullptr);
  ~CWreckReportDlg() override;

  void SetWreck(CWreck wreck) { m_Wreck = std::move(wreck); }
  CWreck GetWreck() const { return m_Wreck; }

  // Record into the form, and form into the record.
  void Display();
  void Save();
  void OnPrint();
  void OnErase();
  void OnEchoSounderCheck();
  void OnTidesCheck();

  // The axis text of an orientation in degrees ("200 / 020 °").
  static std::string ContactOrientationText(double degrees);

  // A control by its id (tests drive the form through these).
  template <class T>
  T* Control(int id) const {
    return findChild<T*>(QString::number(id));
  }
  DateTimeDef& GetClock(int which) { return m_Clock[which]; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  // What Display put into the form, to tell the user's changes from it.
  struct Shown {
    int exactWidth, exactLength, exactHeight;
    std::string length, width, height, bows;
    int signal, magnetic, method, texture, located;
    bool agree, wgs84, echo, tide;
    std::string name, loss, description, buoyage, latitude, longitude;
    std::string generalDepth, leastDepth, scourLength, scourDepth, scourDirection;
    std::string area, debrisLength, debrisDirection;
    DateTimeDef clock[3];
  };
  Shown Current() const;
  void DisplayContactOrientation();

  CWreck m_Wreck;
  DateTimeDef m_Clock[3];  // observation, located, examined
  Shown m_Shown{};
  QFont m_TitleFont;

  QLabel* m_pNumber;
  QLineEdit* m_pName;
  CEditClock* m_pLocated;
  QComboBox* m_pLocatedKind;
  CEditClock* m_pExamined;
  QLineEdit* m_pArea;
  QPlainTextEdit* m_pLoss;
  CEditLat* m_pLatitude;
  CEditLon* m_pLongitude;
  QComboBox* m_pMethod;
  QCheckBox* m_pWgs84;
  QCheckBox* m_pAgree;
  QCheckBox* m_pEcho;
  QCheckBox* m_pTide;
  QLabel* m_pLeastCaption;
  CEditReal* m_pLeast;
  QLabel* m_pGeneralCaption;
  CEditReal* m_pGeneral;
  QLabel* m_pObservedCaption;
  CEditClock* m_pObservedDate;
  CEditClock* m_pObservedTime;
  CEditReal* m_pHeight;
  QComboBox* m_pHeightExact;
  CEditReal* m_pLength;
  QComboBox* m_pLengthExact;
  CEditReal* m_pWidth;
  QComboBox* m_pWidthExact;
  QLabel* m_pAxis;
  CEditGyro* m_pBows;
  QComboBox* m_pSignal;
  QComboBox* m_pMagnetic;
  CEditReal* m_pScourDepth;
  CEditReal* m_pScourLength;
  CEditGyro* m_pScourDirection;
  QComboBox* m_pTexture;
  CEditReal* m_pDebrisLength;
  CEditGyro* m_pDebrisDirection;
  QPlainTextEdit* m_pDescription;
  QLineEdit* m_pBuoyage;
  QPushButton* m_pPrint;
  QPushButton* m_pErase;
  COk* m_pOk;
  CCancel* m_pCancel;
};
