#pragma once
// The six read-only pages that show one wreck record: General, Position,
// Seabed, Survey, History and Charting. Each page shows only what the record
// holds: a value without text is hidden with its caption, and a group whose
// values are all hidden is hidden too; the layouts close up around what is
// hidden. The pages change nothing in the record.
//
// The same page classes serve the modal sheet of DisplayWreckProperties and
// the main program's docked wreck tab bar, which calls SetData and
// UpdateDisplay when it shows another wreck. A page keeps a pointer to its
// record (never a copy): the record must outlive the page.
#include <map>

#include "controls/CountryBitmap.h"
#include "platform/qt/PropertySheet.h"
#include "symbols/ui/SymbolImageLists.h"

class CWreck;
class CWreckValueStatic;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTextEdit;
class QVBoxLayout;

// Shared by the six pages: the record, the controls by id, and the helpers
// that build captioned value rows.
class CWreckPage : public CPropertyPage {
  Q_OBJECT
 public:
  CWreckPage(const std::string& caption, int templateId);
  ~CWreckPage() override;

  void SetData(CWreck* wreck) { m_pWreck = wreck; }
  CWreck* GetData() const { return m_pWreck; }
  int GetTemplateId() const { return m_nTemplateId; }
  // Refills every control from the record; nothing without a record.
  virtual void UpdateDisplay() = 0;
  bool OnSetActive() override;

  // A control of the page by its control id (null when the page has none).
  QWidget* Control(int id) const;

 protected:
  QVBoxLayout* PageLayout() const { return m_pLayout; }
  QGroupBox* AddGroup(QVBoxLayout* into, int id, const char* title);
  // A caption (captionId 0: none) and its value box in the next row of grid.
  CWreckValueStatic* AddRow(QGridLayout* grid, int captionId, const char* caption, int valueId);
  QLabel* AddIcon(QGridLayout* grid, int row, int id);
  QTextEdit* AddRichEdit(QVBoxLayout* into, int id);
  QCheckBox* AddCheck(QVBoxLayout* into, int id, const char* text);
  // Shows the value with its caption (by ids); true when shown.
  bool Show(int valueId, const std::string& text, int captionId = 0);
  void ShowIcon(int id, const CImageList& images, int index, bool show);
  void SetVisible(int id, bool show);
  void Register(QWidget* widget, int id);

  CWreck* m_pWreck = nullptr;

 private:
  int m_nTemplateId;
  QVBoxLayout* m_pLayout;
  std::map<int, QWidget*> m_controls;
};

class CWreckGeneralPP : public CWreckPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17000;
  CWreckGeneralPP();
  static CPropertyPage* CreateObject() { return new CWreckGeneralPP; }
  void UpdateDisplay() override;

 private:
  CCountryImageList m_CountryImages;
  CFlagImageList m_FlagImages;
  CWreckStatusImageList m_StatusImages;
  CWreckObstructionImageList m_ObstructionImages;
};

class CWreckPositionPP : public CWreckPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17002;
  CWreckPositionPP();
  static CPropertyPage* CreateObject() { return new CWreckPositionPP; }
  void UpdateDisplay() override;

 private:
  CStatusImageList m_StatusImages;
};

class CWreckSeabedPP : public CWreckPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17003;
  CWreckSeabedPP();
  static CPropertyPage* CreateObject() { return new CWreckSeabedPP; }
  void UpdateDisplay() override;

 private:
  CWreckSubmergedImageList m_SubmergedImages;
};

class CWreckSurveyPP : public CWreckPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17006;
  CWreckSurveyPP();
  static CPropertyPage* CreateObject() { return new CWreckSurveyPP; }
  void UpdateDisplay() override;
};

class CWreckHistoryPP : public CWreckPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17005;
  CWreckHistoryPP();
  static CPropertyPage* CreateObject() { return new CWreckHistoryPP; }
  void UpdateDisplay() override;
};

class CWreckChartingPP : public CWreckPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17007;
  CWreckChartingPP();
  static CPropertyPage* CreateObject() { return new CWreckChartingPP; }
  void UpdateDisplay() override;
};

// Whether a record gets the Charting page (chart symbols or charting
// comments to show).
bool WreckHasChartingPage(const CWreck& wreck);

// Shows the record's pages in a modal sheet captioned with its object ID
// (OK only); Charting only when the record has something to chart. Nothing
// happens for a null record.
void DisplayWreckProperties(CWreck* wreck);
