#pragma once
// The printed report of one wreck examination: a single page on a grid of 80
// columns, with the reporter's name, the report date and the consent
// statements chosen in the dialog. Print asks for a printer (or uses the one
// set with SetPrinter) and prints through the framework's view printing
// loop; Preview shows the page in the print preview window.
//
// The grid has 53 lines (0..52), so that the last consent line, which falls
// on line 52 when the report is kept in confidence, stays inside the page.
// The scour texts take line 35, the free line between the magnetic anomaly
// (34) and the bottom texture (36).
#include <QFont>
#include <memory>
#include <string>

#include "foundation/DateTime.h"
#include "platform/core/DC.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/View.h"

class CWreck;
class CEditClock;
class COk;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

class CWreckPrintDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17011;
  static constexpr int kColumns = 80;
  static constexpr int kLines = 53;
  static constexpr int kScourLine = 35;
  static const char* const m_SectionTxt;  // "Print"
  static const char* const m_NameTxt;     // "Name"

  explicit CWreckPrintDlg(QWidget* parent = nullptr);
  ~CWreckPrintDlg() override;
  // The wreck to print; must outlive the dialog.
  void SetData(CWreck* wreck) { m_pWreck = wreck; }
  // A printer for Print that is used without asking (tests, batch output).
  void SetPrinter(QPrinter* printer) { m_pPrinter = printer; }

  // The job has one page; false stops the job.
  bool OnPreparePrinting(CPrintInfo* info);
  // Draws the page into the printable area info->m_rectDraw.
  void OnPrint(CDC* dc, CPrintInfo* info);
  // Print and Preview buttons; OnFilePrint returns the pages printed (-1 on
  // failure or when the user chose no printer).
  int OnFilePrint();
  void OnFilePrintPreview();
  // The name edit lost the focus: the name is stored.
  void OnKillfocusName();

  // The print geometry of the last page printed.
  const CRect& GetDrawRect() const { return m_rectDraw; }
  int GetLineHeight() const { return m_nLineHeight; }
  int GetCharWidth() const { return m_nCharWidth; }

  QLineEdit* GetNameEdit() const { return m_pName; }
  CEditClock* GetDateEdit() const { return m_pDate; }
  DateTimeDef& GetDate() { return m_Date; }
  QCheckBox* GetConfidenceCheck() const { return m_pConfidence; }
  QCheckBox* GetPhotographsCheck() const { return m_pPhotographs; }

 protected:
  bool OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Out(CDC* dc, int line, int column, const std::string& text);

  CWreck* m_pWreck = nullptr;
  QPrinter* m_pPrinter = nullptr;
  CRect m_rectDraw;
  int m_nLineHeight = 0;
  int m_nCharWidth = 0;
  DateTimeDef m_Date;
  QLineEdit* m_pName;
  CEditClock* m_pDate;
  QCheckBox* m_pConfidence;
  QCheckBox* m_pPhotographs;
  QPushButton* m_pPrint;
  QPushButton* m_pPreview;
  COk* m_pOk;
};

// The notice about the wreck data shown at start-up: Accept (IDOK) or
// Decline (IDCANCEL).
class CWreckSplash : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 156;
  static const char* const m_NoticeTxt;
  explicit CWreckSplash(QWidget* parent = nullptr);
  QLabel* GetTitle() const { return m_pTitle; }

 protected:
  bool OnInitDialog() override;

 private:
  QLabel* m_pTitle;
  QLabel* m_pPicture;
  QLabel* m_pNotice;
  QPushButton* m_pAccept;
  QPushButton* m_pDecline;
};

// The 480 x 360 picture of the splash, drawn by this library.
QImage WreckSplashPicture();
