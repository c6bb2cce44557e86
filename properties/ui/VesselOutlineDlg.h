#pragma once
// The outline dialogs of the vessel sheet: the colour, shape (hull outline
// or circle) and size of the vessel symbol in DR mode and in GPS mode, and of
// the second GPS antenna, each with a live preview drawn by the vessel's own
// drawing routine in the current palette.
#include <cstdint>

#include "platform/qt/Dialog.h"

class CVessel;
class CColourPickerComboEx;
class QComboBox;
class QRadioButton;

// The second GPS antenna's outline: colour, shape, size.
struct tag2ndGpsOutline {
  int colour = 0;
  int shape = 0;
  int size = 0;
};

enum : int {
  IDC_OUTLINE_DR = 7043,
  IDC_OUTLINE_GPS = 7044,
  IDC_OUTLINE_GROUP = 7045,
  IDC_OUTLINE_2ND_GROUP = 5400,
  IDC_OUTLINE_COLOUR = 169,
  IDC_OUTLINE_SIZE = 1156,
  IDC_OUTLINE_SHAPE = 1157,
  IDC_OUTLINE_PREVIEW = 1159,
};

// The preview control: draws the symbol through the owner's routine.
class COutlinePreview : public QWidget {
  Q_OBJECT
 public:
  COutlinePreview(QWidget* parent, const CVessel* vessel, bool secondGps);
  void SetOutline(int colour, int shape, int size);
  // The preview as drawn now.
  QImage Render() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const CVessel* m_pVessel;
  bool m_bSecondGps;
  int m_colour = 0, m_shape = 0, m_size = 0;
};

class CVesselOutlineDlg : public CDialog {
  Q_OBJECT
 public:
  // block: DR colour, GPS colour, DR shape, GPS shape, DR size, GPS size.
  CVesselOutlineDlg(CVessel* vessel, int* block, int* mode, uint8_t* changed,
                    QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnMode(int mode);
  void OnColour();
  void OnShape();
  void OnSize();
  COutlinePreview* GetPreview() const { return m_pPreview; }

 protected:
  void OnOK() override;

 private:
  void LoadControls();
  CVessel* m_pVessel;
  int* m_pBlock;
  int* m_pMode;
  uint8_t* m_pChanged;
  int m_work[6] = {};
  int m_opened[6] = {};
  CColourPickerComboEx* m_pColour;
  QComboBox* m_pShape;
  QComboBox* m_pSize;
  QRadioButton* m_pDR;
  QRadioButton* m_pGps;
  COutlinePreview* m_pPreview;
};

class C2ndGpsOutlineDlg : public CDialog {
  Q_OBJECT
 public:
  C2ndGpsOutlineDlg(CVessel* vessel, tag2ndGpsOutline* outline, uint8_t* changed,
                    QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnChange();
  COutlinePreview* GetPreview() const { return m_pPreview; }

 protected:
  void OnOK() override;

 private:
  tag2ndGpsOutline* m_pOutline;
  uint8_t* m_pChanged;
  tag2ndGpsOutline m_work, m_opened;
  CColourPickerComboEx* m_pColour;
  QComboBox* m_pShape;
  QComboBox* m_pSize;
  COutlinePreview* m_pPreview;
};

// 1 after OK, else 0. *mode is the mode the dialog opens in and the one last
// chosen (also after Cancel); *changed is 1 when the block was changed.
int ShowVesselOutlineDlg(CVessel* vessel, int* block, int* mode, uint8_t* changed);
int Show2ndGpsOutlineDlg(CVessel* vessel, tag2ndGpsOutline* outline, uint8_t* changed);
