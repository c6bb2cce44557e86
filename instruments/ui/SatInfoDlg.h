#pragma once
// CSatInfoDlg: the modeless "Satellite Information" window of a GPS decoder:
// position, fix mode and quality, satellites visible and used, the
// dilutions of precision, the PRN and signal bar of each of the 12 slots
// and the sky plot. While it is open its parent is disabled; closing it
// (Close, Escape, the window's close box) re-enables the parent and posts
// "UWM_CLOSE_SAT_INFO_WND-{...}" to it.
#include <QImage>
#include <QWidget>

#include "instruments/Oruk.h"
#include "instruments/SatVisibilityGraph.h"
#include "platform/qt/Dialog.h"

class QLabel;
class QProgressBar;
class CDispAngle;
class CDispReal;
class CMyButton;

// The static control that shows the sky plot: an off-screen picture copied
// onto the control in one block.
class CSkyPlotCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CSkyPlotCtrl(QWidget* parent = nullptr);
  void SetPicture(const QImage& image);
  const QImage& Picture() const { return m_picture; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_picture;
};

class CSatInfoDlg : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 21000 };
  static uint32_t CloseMessage();

  CSatInfoDlg();
  ~CSatInfoDlg() override;

  // Stores the parent and the decoder, disables the parent and shows the
  // window; the result (1) is also the created flag.
  int Create(CWnd* parent, COruk* gps);
  int IsCreated() const { return m_created; }
  // Refreshes every value and the sky plot.
  void Update(bool all = true);

  CSatVisibilityGraph& Graph() { return m_graph; }
  CSkyPlotCtrl* SkyPlot() const { return m_skyPlot; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override { OnClose(); }
  void OnCancel() override { OnClose(); }

 private:
  void BuildControls();
  void OnClose();

  QProgressBar* m_signal[12] = {};
  QLabel* m_prn[12] = {};
  CMyButton* m_close = nullptr;
  CDispAngle* m_latitude = nullptr;
  CDispAngle* m_longitude = nullptr;
  QLabel* m_visible = nullptr;
  QLabel* m_used = nullptr;
  CDispReal* m_vdop = nullptr;
  CDispReal* m_pdop = nullptr;
  CDispReal* m_hdop = nullptr;
  QLabel* m_mode = nullptr;
  QLabel* m_quality = nullptr;
  std::string m_modeTexts[3];
  std::string m_qualityTexts[5];
  CSkyPlotCtrl* m_skyPlot = nullptr;
  CSatVisibilityGraph m_graph;
  int m_created = 0;
  COruk* m_gps = nullptr;
  CWnd* m_parent = nullptr;
};
