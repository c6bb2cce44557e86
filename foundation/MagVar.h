#pragma once
// The earth's magnetic field from the International Geomagnetic Reference
// Field: a file of spherical-harmonic models in the coefficient-file layout of
// the geomag program (degree in columns 1-2, order in columns 3-4), with its
// model selection, interpolation and extrapolation in time, geodetic to
// geocentric conversion and synthesis. Above all it gives the magnetic
// variation (declination) for a date and position.
//
// The coefficient file is looked up by name (without regard to case) in the
// Global data folder first and then in the "magnetic" folder of the installed
// data folder, which is where the program ships its models.
#include <cstdint>
#include <string>
#include <vector>

struct tagMagCoefficient {
  int n = 0;                    // degree
  int m = 0;                    // order
  double g = 0, h = 0;          // nT
  double gRate = 0, hRate = 0;  // nT per year
};

struct tagMagModel {
  std::string name;  // at most 15 characters
  double epoch = 0;  // decimal year
  double yearMin = 0, yearMax = 0;
  double altMin = 0, altMax = 0;  // km; read, not used
  int mainDegree = 0;
  int svDegree = 0;
  int thirdDegree = 0;  // read, not used
  std::vector<tagMagCoefficient> coefficients;
};

class CMagVar {
 public:
  // The largest degree a coefficient set holds (public IGRF files carry
  // degree-13 models from epoch 2000 on). Larger models are refused.
  static constexpr int kMaxDegree = 13;
  static constexpr int kSetSize = kMaxDegree * (kMaxDegree + 2) + 1;  // index 1 upwards
  static constexpr const char* kDefaultFileName = "IGRF14.cof";

  CMagVar();
  ~CMagVar();
  CMagVar(const CMagVar&) = delete;
  CMagVar& operator=(const CMagVar&) = delete;

  // The file name from the settings ("Mag Var"/"File Name", default the newest
  // model shipped, written back when missing), then LoadModels.
  int Load();
  // Frees the models and reads the coefficient file; true when it opened and
  // held at least one line.
  bool LoadModels();
  void FreeModels();
  // Computes the field for the date and the geodetic position (radians) and
  // altitude (metres). Non-zero after computing; 0, with every value left as
  // it was, when no model is loaded or the model cannot be used.
  int Calculate(int dayOfYear, int year, double latitude, double longitude, double altitude);

  // The file name in use (set by Load) and a way to set it directly.
  const std::string& GetFileName() const { return m_fileName; }
  void SetFileName(const std::string& name) { m_fileName = name; }
  // The full path of the file the last LoadModels read ("" when none).
  const std::string& GetFilePath() const { return m_filePath; }
  const std::vector<tagMagModel>& GetModels() const { return m_models; }
  // Changes whenever the models are freed or read again (a text made from
  // the variation is made again when it differs).
  uint64_t GetModelsGeneration() const { return m_modelsGeneration; }

  // True when the last successful Calculate lay outside the time span the
  // file's models are valid for (before the first model's first year, or at
  // or after the last model's last year): the result is an extrapolation.
  bool IsExtrapolated() const { return m_extrapolated; }
  // The validity span of the loaded models (0, 0 when none).
  double GetFirstYear() const;
  double GetLastYear() const;

  double GetDeclination() const { return m_dec; }

  // The field at the date: declination (radians, east positive; DBL_MAX when
  // undefined), inclination (radians, down positive; DBL_MAX when undefined),
  // total intensity, horizontal intensity, north, east and down components (nT).
  double m_dec = 0, m_dip = 0, m_ti = 0, m_bh = 0, m_bx = 0, m_by = 0, m_bz = 0;
  // Their changes over one year: D, I, H, X, Y, Z, F.
  double m_ddot = 0, m_idot = 0, m_hdot = 0, m_xdot = 0, m_ydot = 0, m_zdot = 0, m_fdot = 0;

 private:
  struct Field {
    double x = 0, y = 0, z = 0;
    double d = 0, i = 0, h = 0, f = 0;
  };
  // Fills a coefficient set from a model: main field, or the rates.
  static int FillSet(const tagMagModel& model, bool rates, int degree, double* set);
  static void Synthesise(double latitude, double longitude, double altitudeKm, int degree,
                         const double* set, Field* field);
  static void Angles(Field* field);

  std::vector<tagMagModel> m_models;
  uint64_t m_modelsGeneration = 0;
  std::string m_fileName;
  std::string m_filePath;
  bool m_extrapolated = false;
};

// The application's model, loaded at start-up; bearing conversions and the
// heading correction calculate with it and read the declination.
CMagVar& GetAppMagVar();

struct tagXY;
// The magnetic variation (degrees, east positive) at the position (radians)
// today from the application's model, the one every magnetic bearing the
// program shows uses (ConvertTrueBearing); false when it cannot be computed
// (no model, or no position).
bool GetMagneticVariationAt(const tagXY* position, double* variation);
