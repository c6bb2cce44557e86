#pragma once
// The palette brightness dialog: the brightness factors of the twilight and
// night palettes (0 to 1), one edited at a time through a track bar and a
// percentage, with a sample picture recoloured by the factor being edited.
#include <cstdint>

#include "foundation/ColourPalette.h"
#include "platform/qt/Dialog.h"

class CEditInt;
class QLabel;
class QRadioButton;
class QSlider;

// Control ids.
constexpr int IDC_BRIGHTNESS_TWILIGHT = 6006;
constexpr int IDC_BRIGHTNESS_NIGHT = 6007;
constexpr int IDC_BRIGHTNESS_SLIDER = 6008;
constexpr int IDC_BRIGHTNESS_PERCENT = 6010;
constexpr int IDC_BRIGHTNESS_UNIT = 6011;
constexpr int IDC_BRIGHTNESS_CAPTION = 6012;
constexpr int IDC_BRIGHTNESS_SAMPLE = 1159;
constexpr int IDC_BRIGHTNESS_DEFAULTS = 13;
// The sample picture's bitmap resource.
constexpr int IDB_BRIGHTNESS_SAMPLE = 250;

// Sets the used colours of the sample from its colours as loaded: unchanged
// for a factor of 1 or more, else red, green and blue each times the factor,
// rounded half away from zero; then writes the table into the bitmap. 1, or
// -1 when the bitmap holds no colour table it could be written into.
int RecolourBrightnessSample(tagPaletteBitmap256* sample, double factor);
// The sample picture: bitmap resource 250 where the program's resources hold
// one, else a small chart drawn by this code (8 bits, a colour table of its
// own). 1 loaded, 0 not.
int LoadBrightnessSample(tagPaletteBitmap256* sample);

class CPaletteBrightnessDlg : public CDialog {
  Q_OBJECT
 public:
  CPaletteBrightnessDlg(double twilight, double night, uint8_t* changed, QWidget* parent = nullptr);

  double GetTwilightFactor() const { return m_twilight; }
  double GetNightFactor() const { return m_night; }
  // The sample as last recoloured (tests).
  const tagPaletteBitmap256& GetSample() const { return m_sample; }

 protected:
  bool OnInitDialog() override;

 private:
  double& Checked() { return m_nightChecked ? m_night : m_twilight; }
  void ShowFactor();
  void OnPalette(bool night);
  void OnSlider(int position);
  void OnPercentEdited();
  void OnRestoreDefaults();
  // Recolours and draws the sample; false (the dialog is ended) on failure.
  bool Recolour();
  void DrawSample();

  QRadioButton* m_twilightButton;
  QRadioButton* m_nightButton;
  QSlider* m_slider;
  CEditInt* m_percent;
  QLabel* m_picture;
  double m_twilight;
  double m_night;
  uint8_t* m_pChanged;
  bool m_nightChecked = false;
  bool m_setting = false;
  tagPaletteBitmap256 m_sample;
};

// Runs the dialog over both factors: on OK copies them back and returns 1;
// otherwise 0 with both unchanged. *changed is set to 1 when a factor was
// edited (Restore Defaults counts as an edit) and is otherwise untouched.
int ShowPaletteBrightnessDlg(double* twilight, double* night, uint8_t* changed,
                             QWidget* parent = nullptr);
