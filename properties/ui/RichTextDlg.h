#pragma once
// A small resizable dialog that shows a title and a text as formatted text,
// the text filling the whole window (chart corrections and notes). The
// window never shrinks below the size it opened with.
#include <string>

#include "platform/qt/Dialog.h"

class CRichTextCtrl;

constexpr int IDC_RICHTEXT = 7076;

class CRichTextDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CRichTextDlg(QWidget* parent = nullptr);
  ~CRichTextDlg() override;
  // The title without its simple rich text marks, '[' as the degree sign.
  void SetTitle(const std::string& title);
  // Stores the text; loads it when the window exists.
  void SetText(const std::string& text);
  const std::string& GetTitle() const { return m_sTitle; }
  const std::string& GetText() const { return m_sText; }
  // The document the text is loaded as.
  const std::string& GetDocument() const { return m_sDocument; }
  CRichTextCtrl* GetControl() const { return m_pText; }
  // Recorded at initialisation (0 before).
  int GetInitialWidth() const { return m_nInitialWidth; }
  int GetInitialHeight() const { return m_nInitialHeight; }
  bool OnInitDialog() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void LoadText();
  CRichTextCtrl* m_pText;
  std::string m_sRawTitle;
  std::string m_sTitle;
  std::string m_sText;
  std::string m_sDocument;
  bool m_bInitialised = false;
  int m_nInitialWidth = 0;
  int m_nInitialHeight = 0;
};
