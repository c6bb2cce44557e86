#pragma once
// The position entry dialog: a latitude and a longitude, under a caption the
// caller gives (the chart windows' Find command).
#include <string>

#include "foundation/Geometry.h"
#include "platform/qt/Dialog.h"

class CEditLat;
class CEditLon;

// Control ids.
constexpr int IDC_POSITION_LATITUDE = 1034;
constexpr int IDC_POSITION_LONGITUDE = 1035;

class CPositionEntryDlg : public CDialog {
  Q_OBJECT
 public:
  CPositionEntryDlg(const std::string& caption, const tagXY& position, QWidget* parent = nullptr);
  // The position (longitude x, latitude y, radians) after OK.
  const tagXY& GetPosition() const { return m_position; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CEditLat* m_lat;
  CEditLon* m_lon;
  std::string m_caption;
  tagXY m_position;
};

// 1 with the entered position copied back on OK; 0 with it unchanged.
int ShowPositionEntryDlg(const std::string& caption, tagXY* position, QWidget* parent = nullptr);
