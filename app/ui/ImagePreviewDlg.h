#pragma once
// CImagePreviewDlg: a resizable modal window showing one picture file in an
// image scroll view, sized to the picture when it fits the screen's work
// area, otherwise to the work area with scroll bars; it cannot be dragged
// larger than the picture. With zooming allowed a picture larger than the
// window opens zoomed out until it fits (at most to the smallest zoom).
//
// Threads: user-interface thread only.
#include <QDialog>
#include <QRect>
#include <string>

class CImageScrollView;

class CImagePreviewDlg : public QDialog {
  Q_OBJECT
 public:
  CImagePreviewDlg(const std::string& caption, const std::string& path, bool zoom,
                   QWidget* parent = nullptr);
  ~CImagePreviewDlg() override;

  // Loads the picture and sizes the window: false (with the error reported)
  // when the picture cannot be shown.
  bool Initialise();
  // Sets the largest window size from the picture's drawn size and, unless
  // sizeOnly, resizes the window to it within the work area.
  void FitToImage(QSize drawn, bool sizeOnly);
  CImageScrollView* GetView() const { return m_view; }
  QSize GetLargestSize() const { return m_largest; }
  bool ShowsMaximised() const { return m_maximised; }

  // The work area the window is fitted to; tests inject one (a null
  // rectangle: the primary screen's).
  static void SetWorkAreaOverride(const QRect& area);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::string m_caption;
  std::string m_path;
  bool m_zoom;
  QSize m_largest;
  QRect m_workArea;
  bool m_maximised = false;
  CImageScrollView* m_view = nullptr;
};

// Runs the preview modally: 1 when it ended with OK, otherwise 0 (also when
// the picture could not be shown).
int ShowImagePreviewDlg(const std::string& caption, const std::string& path, bool zoom,
                        QWidget* parent = nullptr);
