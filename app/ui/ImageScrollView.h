#pragma once
// CImageScrollView: a scrolling view of one picture file (BMP or TIFF) with
// stepwise zoom: left button or Page Up zooms in, right button or Page Down
// zooms out, Home goes back to 1:1. Zoom index 1 is 1:1, 2..5 n times,
// -2..-5 one n-th (0 and -1 are never used). Both kinds of picture are drawn
// at the zoomed size.
//
// Threads: user-interface thread only.
#include <QScrollArea>
#include <functional>
#include <string>

#include "foundation/Dib.h"

class CImageScrollView : public QScrollArea {
  Q_OBJECT
 public:
  static constexpr int kControlId = 1025;

  explicit CImageScrollView(QWidget* parent = nullptr);
  ~CImageScrollView() override;

  // 1; -20 empty path; -21 neither BMP nor TIFF by its extension; a BMP
  // file's BMP_* result; a TIFF file: -11 not opened, -1 no bitmap made.
  int LoadImageFile(const std::string& path);
  void EnableZoom(bool on) { m_zoom = on; }
  // The picture's size, or with drawn set its size at the current zoom.
  QSize GetImageSize(bool drawn) const { return drawn ? m_drawn : m_size; }
  int GetZoomIndex() const { return m_index; }
  bool IsTiff() const { return m_tiff; }
  void ZoomIn();
  void ZoomOut();
  void ZoomHome();
  // Called after each zoom step with the drawn size and whether only the
  // largest size is to change (zoomed in); the preview dialog fits to it.
  void SetFitHandler(std::function<void(QSize, bool)> fit) { m_fit = std::move(fit); }
  // The picture as drawn at the current zoom (tests, printing).
  QImage GetDrawnImage() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ComputeSizes(bool fit);

  bool m_zoom = false;
  bool m_tiff = false;
  int m_index = 1;
  static constexpr int kMaxIndex = 5;
  static constexpr int kMinIndex = -5;
  QSize m_size;
  QSize m_drawn;
  QImage m_image;
  QWidget* m_canvas = nullptr;
  std::function<void(QSize, bool)> m_fit;
};
