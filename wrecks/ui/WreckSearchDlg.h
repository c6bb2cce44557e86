#pragma once
// The three searches of the wreck database: by year sunk, by name and by
// distance from a position. Each dialog writes its criterion into the result
// list's search options, saves them, empties the result list and offers
// every wreck of the source list to the result list's matching operation. A
// result above the dialog's limit is thrown away and reported white on red
// in the dialog; OK then stays refused until the search is refined (the date
// and position dialogs let a second OK close with the empty result).
#include <QFont>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Geometry.h"  // tagXY

#include "platform/qt/Dialog.h"

class CWreck;
class CWreckList;
class CMyProgressBar;
class COk;
class CCancel;
class CEditInt;
class CEditLat;
class CEditLon;
class CEditReal;
class CUKLocationComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class CWreckSearchDlg : public CDialog {
  Q_OBJECT
 public:
  ~CWreckSearchDlg() override;

  // The whole database and the list that receives the wrecks found; both
  // must outlive the dialog. Call before DoModal.
  void SetData(CWreckList* source, CWreckList* result);

  // Runs the search when one is pending (see the class comment).
  void OnSearchButton();
  // A criterion changed: marks the search pending and shows the button.
  void SetSearchFlag();

  bool IsSearchPending() const { return m_bSearch; }
  bool IsCloseAllowed() const { return m_bCloseAllowed; }
  int GetLimit() const { return m_nLimit; }
  QLabel* GetWarning() const { return m_pWarning; }
  QPushButton* GetSearchButton() const { return m_pSearch; }

  // The warning's text for a result of count wrecks above the limit.
  static std::string WarningText(int count, int limit);

 protected:
  CWreckSearchDlg(QWidget* parent, int templateId, const char* title, int limit);

  // The place for the criterion controls, above the search button.
  QVBoxLayout* CriterionLayout() const { return m_pCriterion; }
  // Criterion controls that mark a search pending when they lose the focus
  // or, for an edit, at the first key typed.
  void WatchFocusOut(QWidget* control);

  // Fills the criterion controls from the result list's search options.
  virtual void FillCriterion() = 0;
  // Writes the criterion into the result list; false stops the search.
  virtual bool TakeCriterion() = 0;
  // Offers one wreck to the result list.
  virtual void Offer(const CWreck& wreck) = 0;
  // OK or the search button without a pending change.
  virtual void OnNothingPending() { m_bCloseAllowed = true; }

  bool OnInitDialog() override;
  void OnOK() override;
  // Cancel leaves the wrecks found, and the criterion, as they were before
  // the dialog opened: a search the user did not accept changes nothing.
  void OnCancel() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  void DisplayResult();

  CWreckList* m_pSource = nullptr;
  CWreckList* m_pResult = nullptr;
  bool m_bSearch = false;
  bool m_bCloseAllowed = true;

 private:
  void ShowWarning(bool show);

  // The result list as the dialog found it.
  struct Earlier {
    std::vector<CWreck> wrecks;
    double latitude = 0, longitude = 0, radius = 0;
    short startYear = 0, stopYear = 0;
    std::string name;
    bool searched = false;  // a search ran (and wrote its options)
  } m_earlier;

  int m_nLimit;
  // What this dialog's last search found, kept when there were too many to
  // keep in the result list, so that the count agrees with the warning.
  int m_nFound = 0;
  QVBoxLayout* m_pCriterion;
  QPushButton* m_pSearch;
  QGroupBox* m_pResults;
  QLabel* m_pTotalWrecks;
  QLabel* m_pTotalObstructions;
  QLabel* m_pNamed;
  QLabel* m_pFoundCaption;
  QLabel* m_pFound;
  CMyProgressBar* m_pScanBar;
  CMyProgressBar* m_pFoundBar;
  QLabel* m_pWarning;
  COk* m_pOk;
  CCancel* m_pCancel;
};

class CWreckSearchByDateDlg : public CWreckSearchDlg {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 1001;
  static constexpr int kLimit = 3000;
  explicit CWreckSearchByDateDlg(QWidget* parent = nullptr);

  void OnWw1Button();
  void OnWw2Button();
  CEditInt* GetStartEdit() const { return m_pStart; }
  CEditInt* GetStopEdit() const { return m_pStop; }

 protected:
  void FillCriterion() override;
  bool TakeCriterion() override;
  void Offer(const CWreck& wreck) override;

 private:
  CEditInt* m_pStart;
  CEditInt* m_pStop;
  QPushButton* m_pWw1;
  QPushButton* m_pWw2;
  QFont m_Font;
};

class CWreckSearchByNameDlg : public CWreckSearchDlg {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 1002;
  static constexpr int kLimit = 1000;
  explicit CWreckSearchByNameDlg(QWidget* parent = nullptr);
  QLineEdit* GetNameEdit() const { return m_pName; }

 protected:
  void FillCriterion() override;
  bool TakeCriterion() override;
  void Offer(const CWreck& wreck) override;
  // The refusal stays until the name changes; a short name typed is told
  // why it is not searched.
  void OnNothingPending() override;

 private:
  // A name shorter than 3 characters is not searched: the box says so.
  void TellNameTooShort(const std::string& name);
  QLineEdit* m_pName;
  QLabel* m_pHint = nullptr;
};

class CWreckSearchByPositionDlg : public CWreckSearchDlg {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 1000;
  static constexpr int kLimit = 1000;
  explicit CWreckSearchByPositionDlg(QWidget* parent = nullptr);

  // The centre the dialog opens at in place of the last search's (the
  // vessel's or the chart's position, radians). Call before DoModal.
  void SetStartPosition(const tagXY& position) { m_start = position; }
  // A place chosen in the location box: its position into the edits.
  void OnSelchangeLocationCombo();
  // The location box names a place only when the centre lies within this
  // distance of it; a centre farther from every place leaves the box empty.
  static constexpr double kNearbyPlaceMetres = 60.0 * 1852.0;
  CEditLat* GetLatitudeEdit() const { return m_pLatitude; }
  CEditLon* GetLongitudeEdit() const { return m_pLongitude; }
  CEditReal* GetRadiusEdit() const { return m_pRadius; }
  CUKLocationComboBox* GetLocationBox() const { return m_pLocation; }

 protected:
  void FillCriterion() override;
  // A start position other than the last search's centre is a search to run:
  // OK searches around the position shown.
  bool OnInitDialog() override;
  // False (the user told which field) while the position is empty or impossible.
  bool TakeCriterion() override;
  void Offer(const CWreck& wreck) override;
  // An empty or impossible position is refused before anything else: the
  // dialog stays open and nothing is searched or stored.
  void OnOK() override;

 private:
  // Selects the place near the centre, or none.
  void ShowNearbyPlace(double latitude, double longitude);
  std::optional<tagXY> m_start;
  CEditLat* m_pLatitude;
  CEditLon* m_pLongitude;
  CEditReal* m_pRadius;
  CUKLocationComboBox* m_pLocation;
};
