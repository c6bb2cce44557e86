#pragma once
// Progress: CMyProgressBar, a progress bar control; CModelessProgressBar, a
// small window with a text, a bar and (optionally) a Cancel button that
// stays up while its owner works and repaints whenever the owner pumps
// messages; CProgressDlg, a modal progress window that runs a piece of work
// step by step from its own event loop until the work is done or the user
// cancels.
#include <QDialog>
#include <QProgressBar>
#include <functional>
#include <string>

#include "platform/qt/Wnd.h"

class QLabel;
class QPushButton;

class CMyProgressBar : public QProgressBar {
  Q_OBJECT
 public:
  explicit CMyProgressBar(QWidget* parent = nullptr, int id = 0);
  void SetRange(int lower, int upper) { setRange(lower, upper); }
  void GetRange(int& lower, int& upper) const {
    lower = minimum();
    upper = maximum();
  }
  // Returns the previous position; positions are kept inside the range.
  int SetPos(int pos);
  int GetPos() const { return value(); }
  void SetStep(int step) { m_step = step; }
  // Advances by the step (wrapping to the start past the end, as the
  // framework's bar does); returns the previous position.
  int StepIt();
  // Bar colour (COLORREF; 0xFFFFFFFF: the style's colour).
  void SetBarColour(uint32_t colour);

 private:
  int m_step = 10;
};

// Create flags of the modeless bar.
constexpr int PROGRESS_CANCEL = 1;  // show a Cancel button

class CModelessProgressBar : public QDialog, public CWnd {
  Q_OBJECT
 public:
  explicit CModelessProgressBar(QWidget* parent = nullptr);
  ~CModelessProgressBar() override;
  QWidget* GetWidget() const override { return const_cast<CModelessProgressBar*>(this); }

  // Creates the window (hidden) with the title as its caption and text, a
  // range 0..maximum and, with PROGRESS_CANCEL, a Cancel button. Non-zero
  // when created. The window is then shown by SetPos or ShowWindow.
  int Create(QWidget* parent, const std::string& title, double maximum, int flags = 0);
  bool IsCreated() const { return m_created; }
  void SetMax(double maximum);
  double GetMax() const { return m_max; }
  // Moves the bar (kept inside 0..maximum) and, when text is given and not
  // empty, replaces the text; shows the window when hidden and repaints at
  // once.
  void SetPos(double pos, const char* text = nullptr);
  void SetPos(double pos, const std::string& text) { SetPos(pos, text.c_str()); }
  double GetPos() const { return m_pos; }
  std::string GetText() const;
  // True once Cancel (or the close box) was pressed, or Cancel called.
  bool IsCancelled() const { return m_cancelled; }
  // Cancels as the Cancel button does (a session end, the owner).
  void Cancel();
  // Optional: told when the user cancels.
  void SetCancelHandler(std::function<void()> handler) { m_onCancel = std::move(handler); }
  void CenterWindow();
  void DestroyWindow();
  QProgressBar* GetBar() const { return m_bar; }
  QPushButton* GetCancelButton() const { return m_cancel; }

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* m_text = nullptr;
  QProgressBar* m_bar = nullptr;
  QPushButton* m_cancel = nullptr;
  double m_max = 100.0;
  double m_pos = 0.0;
  bool m_created = false;
  bool m_cancelled = false;
  std::function<void()> m_onCancel;
};

// The modal progress window.
class CProgressDlg : public QDialog, public CWnd {
  Q_OBJECT
 public:
  // step is called repeatedly from the window's event loop; it moves the
  // bar (SetPos) and returns false when the work is finished.
  using Step = std::function<bool(CProgressDlg&)>;
  CProgressDlg(QWidget* parent, const std::string& title, double maximum,
               bool cancelAllowed = true);
  QWidget* GetWidget() const override { return const_cast<CProgressDlg*>(this); }

  // Runs until step returns false (IDOK) or the user cancels (IDCANCEL).
  int Run(const Step& step);
  void SetPos(double pos, const char* text = nullptr);
  double GetPos() const { return m_pos; }
  void SetMax(double maximum);
  bool IsCancelled() const { return m_cancelled; }
  QPushButton* GetCancelButton() const { return m_cancel; }
  QProgressBar* GetBar() const { return m_bar; }

 protected:
  void reject() override;

 private:
  QLabel* m_text = nullptr;
  QProgressBar* m_bar = nullptr;
  QPushButton* m_cancel = nullptr;
  double m_max;
  double m_pos = 0.0;
  bool m_cancelled = false;
  bool m_cancelAllowed;
};
