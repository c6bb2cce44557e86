/*
 * Computes the earth's magnetic field (declination, dip, strengths and their yearly changes) at a
 * place and date from a text file of spherical harmonic models. LoadModels parses the file into
 * m_models; Calculate picks the model for the date, loading first when none is held, and turns its
 * coefficients into one set for the date and one for a year later. Synthesise sums each set into
 * north, east and down components, Angles derives the angles from those, and the differences give
 * the yearly changes. The sets count from 1 in the order degree by degree, which FillSet, the two
 * blending helpers and Synthesise all rely on.
 */
#include "foundation/MagVar.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "foundation/SettingsStore.h"
#include "platform/core/Folders.h"
#include "platform/core/Text.h"

namespace {

constexpr double kMagVarPi = 3.14159265358979323846;

// A small sscanf stand-in that reads numbers in the C locale whatever the
// user's locale. Each read skips blanks first and fails at the end of the
// text or when nothing matches, like the conversions it replaces.
class Scanner {
 public:
  explicit Scanner(const char* p) : m_p(p) {}
  // A word longer than maxChars is cut there, and its remainder stays for the next read.
  bool String(std::string* out, size_t maxChars) {
    SkipBlanks();
    if (!*m_p) return false;
    const char* start = m_p;
    while (*m_p && !IsBlank(*m_p) && static_cast<size_t>(m_p - start) < maxChars) ++m_p;
    out->assign(start, m_p);
    return true;
  }
  bool Double(double* out) {
    SkipBlanks();
    if (!*m_p) return false;
    const char* end = nullptr;
    const double v = text::ParseDouble(m_p, &end);
    if (!end || end == m_p) return false;
    *out = v;
    m_p = end;
    return true;
  }
  bool Int(int* out) {
    SkipBlanks();
    if (!*m_p) return false;
    char* end = nullptr;
    const long v = std::strtol(m_p, &end, 10);
    if (end == m_p) return false;
    *out = static_cast<int>(v);
    m_p = end;
    return true;
  }

 private:
  static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  }
  void SkipBlanks() {
    while (*m_p && IsBlank(*m_p)) ++m_p;
  }
  const char* m_p;
};

// The number in a fixed field of a line ("%2d" style); 0 when there is none.
int FieldInt(const std::string& line, size_t pos, size_t len) {
  if (pos >= line.size()) return 0;
  const std::string field = line.substr(pos, len);
  return static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
}

// A header line: exactly 80 characters, beginning with three blanks.
bool IsHeaderLine(const std::string& line) {
  return line.size() == 80 && line.compare(0, 3, "   ") == 0;
}

// After a field that fails, the remaining ones keep the values the model was constructed with.
void ParseHeader(const std::string& line, tagMagModel* model) {
  Scanner s(line.c_str());
  // "%15s%lf%d%d%d%lf%lf%lf%lf": stops at the first field that does not match.
  s.String(&model->name, 15) && s.Double(&model->epoch) && s.Int(&model->mainDegree) &&
      s.Int(&model->svDegree) && s.Int(&model->thirdDegree) && s.Double(&model->yearMin) &&
      s.Double(&model->yearMax) && s.Double(&model->altMin) && s.Double(&model->altMax);
}

// Degree and order stand in columns 0-1 and 2-3; the four numbers after them are separated by
// blanks.
void ParseCoefficient(const std::string& line, tagMagCoefficient* c) {
  c->n = FieldInt(line, 0, 2);
  c->m = FieldInt(line, 2, 2);
  Scanner s(line.size() > 4 ? line.c_str() + 4 : "");
  s.Double(&c->g) && s.Double(&c->h) && s.Double(&c->gRate) && s.Double(&c->hRate);
}

bool DegreeUsable(int degree) { return degree >= 0 && degree <= CMagVar::kMaxDegree; }

// Counts the coefficients of degrees 1 to degree: each degree n has n + 1 g values and n h values,
// so degree 2 gives 3 + 5 = 8.
int SetLength(int degree) { return degree * (degree + 2); }

// Sets after extrapolation with the secular variation (set2 = rates).
void Extrapolate(double t, int n1, int n2, const double* set1, const double* set2, double* out) {
  // Sets are ordered by degree, so the shorter set lines up with the start of the longer one.
  // Beyond it a missing rate counts as zero (the main value stays), and so does a missing main
  // value (only t times the rate is left).
  const int k = SetLength(std::min(n1, n2));
  for (int i = 1; i <= k; ++i) out[i] = set1[i] + t * set2[i];
  if (n1 > n2) {
    for (int i = k + 1; i <= SetLength(n1); ++i) out[i] = set1[i];
  } else {
    for (int i = k + 1; i <= SetLength(n2); ++i) out[i] = t * set2[i];
  }
}

// Sets after interpolation between two main fields (t from 0 at the first
// model's first year to 1 at the second's).
void Interpolate(double t, int n1, int n2, const double* set1, const double* set2, double* out) {
  // Coefficients that only one model has are blended with zero: those of the first fade out as t
  // grows, those of the second fade in.
  const int k = SetLength(std::min(n1, n2));
  for (int i = 1; i <= k; ++i) out[i] = set1[i] + t * (set2[i] - set1[i]);
  if (n1 > n2) {
    for (int i = k + 1; i <= SetLength(n1); ++i) out[i] = set1[i] - t * set1[i];
  } else {
    for (int i = k + 1; i <= SetLength(n2); ++i) out[i] = t * set2[i];
  }
}

}  // namespace

CMagVar::CMagVar() = default;

CMagVar::~CMagVar() { FreeModels(); }

// The generation changes only when models really go away, so freeing an empty list does not look
// like a change.
void CMagVar::FreeModels() {
  if (m_models.empty()) return;
  m_models.clear();
  ++m_modelsGeneration;
}

int CMagVar::Load() {
  CSettingsStore store;
  m_fileName = CSettingsStore::GetString("Mag Var", "File Name", kDefaultFileName);
  return LoadModels() ? 1 : 0;
}

bool CMagVar::LoadModels() {
  FreeModels();
  m_filePath.clear();
  if (m_fileName.empty()) return false;

  // The Global data folder first, then the models shipped with the program.
  std::string path = text::FindFileNoCase(GetGlobalDataFolder(), m_fileName);
  if (path.empty())
    path = text::FindFileNoCase(folders::InstalledDataFolder() + "magnetic/", m_fileName);
  if (path.empty()) return false;

  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Set only once the file is open; after any earlier return the path stays empty.
  m_filePath = path;

  std::string line;
  bool anyLine = false;
  long pending = 0;  // coefficient lines still expected for the last model
  while (std::getline(in, line)) {
    anyLine = true;
    // The file is read as binary, so a carriage return may end the line; it has to go before the
    // header test, which counts exactly 80 characters.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // While coefficient lines are due, each line is taken as one without looking at its form, so
    // the header's degrees alone decide where the next header is looked for.
    if (pending > 0) {
      tagMagCoefficient c;
      ParseCoefficient(line, &c);
      m_models.back().coefficients.push_back(c);
      --pending;
      continue;
    }
    if (!IsHeaderLine(line)) continue;
    tagMagModel model;
    ParseHeader(line, &model);
    const long n = std::max(model.mainDegree, model.svDegree);
    // One line per pair of degree n and order m from 0 to n: degree 2 gives 2 * 5 / 2 = 5 lines,
    // namely (1,0), (1,1), (2,0), (2,1), (2,2).
    pending = n > 0 ? n * (n + 3) / 2 : 0;
    m_models.push_back(std::move(model));
  }
  if (!m_models.empty()) ++m_modelsGeneration;
  // True tells that the file held at least one line, not that a model was found; Calculate
  // therefore tests m_models itself.
  return anyLine;
}

double CMagVar::GetFirstYear() const { return m_models.empty() ? 0.0 : m_models.front().yearMin; }

double CMagVar::GetLastYear() const { return m_models.empty() ? 0.0 : m_models.back().yearMax; }

// Slots are filled in file order, without looking at n: g(1,0) goes to 1, g(1,1) to 2, h(1,1) to
// 3, g(2,0) to 4. Order 0 has no h and takes one slot. Slot 0 stays unused, and lines beyond the
// degree asked for are dropped.
int CMagVar::FillSet(const tagMagModel& model, bool rates, int degree, double* set) {
  for (int i = 0; i < kSetSize; ++i) set[i] = 0.0;
  const int last = SetLength(degree);  // never more than the set holds
  int k = 1;
  for (const tagMagCoefficient& c : model.coefficients) {
    if (k > last) break;
    set[k++] = rates ? c.gRate : c.g;
    if (c.m != 0) {
      if (k > last) break;
      set[k++] = rates ? c.hRate : c.h;
    }
  }
  return degree;
}

int CMagVar::Calculate(int dayOfYear, int year, double latitude, double longitude,
                       double altitude) {
  // The date as a decimal year: day 73 of a year of 365 days gives year + 0.2.
  const double date = year + static_cast<double>(dayOfYear) / GetDaysInYear(year);
  if (m_models.empty()) LoadModels();
  if (m_models.empty()) return 0;

  // The first model that ends after the date is taken, so a date equal to yearMax goes to the next
  // one. A date before all models gets the first, one after them the last.
  size_t index = m_models.size() - 1;
  for (size_t i = 0; i < m_models.size(); ++i) {
    if (m_models[i].yearMax > date) {
      index = i;
      break;
    }
  }
  const tagMagModel& model = m_models[index];
  // The degrees come from the file and size the writes into the fixed arrays below. Returning 0
  // here leaves the results of the previous call in the members.
  if (!DegreeUsable(model.mainDegree) || !DegreeUsable(model.svDegree) || model.mainDegree < 1)
    return 0;

  // set3 becomes the field at the date and set4 the field one year later.
  double set1[kSetSize], set2[kSetSize], set3[kSetSize] = {}, set4[kSetSize] = {};
  const int n1 = FillSet(model, false, model.mainDegree, set1);
  int degree = n1;
  if (model.svDegree != 0) {
    const int n2 = FillSet(model, true, model.svDegree, set2);
    Extrapolate(date - model.epoch, n1, n2, set1, set2, set3);
    Extrapolate(date + 1 - model.epoch, n1, n2, set1, set2, set4);
    degree = std::max(n1, n2);
  } else if (index + 1 < m_models.size()) {
    const tagMagModel& next = m_models[index + 1];
    if (!DegreeUsable(next.mainDegree)) return 0;
    const int n2 = FillSet(next, false, next.mainDegree, set2);
    // With first years 1990 and 1995 and the date 1992.0, t3 is 2 / 5 = 0.4 and t4 is 0.6. Equal
    // first years would divide by zero, so the first model is then used alone.
    const double span = next.yearMin - model.yearMin;
    const double t3 = span != 0 ? (date - model.yearMin) / span : 0.0;
    const double t4 = span != 0 ? (date + 1 - model.yearMin) / span : 0.0;
    Interpolate(t3, n1, n2, set1, set2, set3);
    Interpolate(t4, n1, n2, set1, set2, set4);
    degree = std::max(n1, n2);
  } else {
    // The last model without secular variation: its main field holds for
    // every later date.
    for (int i = 0; i < kSetSize; ++i) set3[i] = set4[i] = set1[i];
  }

  const double altKm = altitude * 0.001;
  Field now, later;
  Synthesise(latitude, longitude, altKm, degree, set3, &now);
  Angles(&now);
  Synthesise(latitude, longitude, altKm, degree, set4, &later);
  Angles(&later);

  m_dec = now.d;
  m_dip = now.i;
  m_ti = now.f;
  m_bh = now.h;
  m_bx = now.x;
  m_by = now.y;
  m_bz = now.z;

  // Annual changes. A change of an angle without a value has none either; the
  // declination's change is taken the short way round.
  auto change = [](double a, double b) { return (a == DBL_MAX || b == DBL_MAX) ? DBL_MAX : a - b; };
  // Example in radians: from 3.10 to -3.10 the difference is -6.20, which becomes about 0.08 after
  // adding a full turn.
  m_ddot = change(later.d, now.d);
  if (m_ddot != DBL_MAX) {
    if (m_ddot > kMagVarPi) m_ddot -= 2 * kMagVarPi;
    if (m_ddot <= -kMagVarPi) m_ddot += 2 * kMagVarPi;
  }
  m_idot = change(later.i, now.i);
  m_hdot = later.h - now.h;
  m_xdot = later.x - now.x;
  m_ydot = later.y - now.y;
  m_zdot = later.z - now.z;
  m_fdot = later.f - now.f;

  // A date equal to the last yearMax already counts as outside, in line with the strict test that
  // chose the model.
  m_extrapolated = date < m_models.front().yearMin || date >= m_models.back().yearMax;
  return 1;
}

// Latitude and longitude are in radians. The sum runs over pairs (n, m), with k numbering the
// pairs and l the coefficients; p holds scaled Legendre functions and q the matching values for
// the north component.
void CMagVar::Synthesise(double latitude, double longitude, double altitudeKm, int degree,
                         const double* set, Field* field) {
  constexpr double kEarthRadius = 6371.2;  // reference radius, km
  constexpr double a2 = 40680631.59;       // WGS 84 semi-major axis squared, km^2
  constexpr double b2 = 40408299.98;       // WGS 84 semi-minor axis squared, km^2
  constexpr int kTerms = kMaxDegree * (kMaxDegree + 3) / 2 + 1;

  double p[kTerms + 1] = {}, q[kTerms + 1] = {};
  double sl[kMaxDegree + 1] = {}, cl[kMaxDegree + 1] = {};

  double slat = std::sin(latitude);
  double clat = std::cos(latitude);
  sl[1] = std::sin(longitude);
  cl[1] = std::cos(longitude);

  // Geodetic to geocentric.
  const double aa0 = a2 * clat * clat;
  const double bb0 = b2 * slat * slat;
  const double cc0 = aa0 + bb0;
  const double dd = std::sqrt(cc0);
  const double r = std::sqrt(altitudeKm * (altitudeKm + 2.0 * dd) + (a2 * aa0 + b2 * bb0) / cc0);
  // cd and sd are the cosine and sine of the angle between the geodetic and geocentric verticals;
  // the constant in sd is a2 - b2 and must change with them.
  const double cd = (altitudeKm + dd) / r;
  const double sd = 272331.61000000685 * slat * clat / (dd * r);
  {
    // The old sine is kept because the line for clat still needs it after slat has been
    // overwritten.
    const double s = slat;
    slat = slat * cd - clat * sd;
    clat = clat * cd + s * sd;
  }
  const double ratio = kEarthRadius / r;

  const double sqrt3 = std::sqrt(3.0);
  // Pairs (1,0), (1,1), (2,0) and (2,1) are given directly; the recursions start at k = 5, where
  // the earlier terms they look back to exist.
  p[1] = 2.0 * slat;
  p[2] = 2.0 * clat;
  p[3] = 4.5 * slat * slat - 1.5;
  p[4] = 3.0 * sqrt3 * clat * slat;
  q[1] = -clat;
  q[2] = slat;
  q[3] = -3.0 * clat * slat;
  q[4] = sqrt3 * (slat * slat - clat * clat);

  double x = 0, y = 0, z = 0;
  const int npq = degree * (degree + 3) / 2;
  int l = 1, n = 0, m = 1;
  double rr = 0, fn = 0;
  for (int k = 1; k <= npq; ++k) {
    // n = 0 and m = 1 make the first pass open degree 1 at order 0; later a degree ends once m has
    // passed n.
    if (n < m) {
      m = 0;
      n = n + 1;
      rr = std::pow(ratio, n + 2);
      fn = n;
    }
    const double fm = m;
    if (k >= 5) {
      if (m == n) {
        const double aa = std::sqrt(1.0 - 0.5 / fm);
        // The previous diagonal term: for (2,2), k = 5 and j = 2, which is (1,1). Each order m is
        // first met here, so its sine and cosine of m times the longitude are ready for all higher
        // degrees.
        const int j = k - n - 1;
        p[k] = (1.0 + 1.0 / fm) * aa * clat * p[j];
        q[k] = aa * (clat * q[j] + slat / fm * p[j]);
        sl[m] = sl[m - 1] * cl[1] + cl[m - 1] * sl[1];
        cl[m] = cl[m - 1] * cl[1] - sl[m - 1] * sl[1];
      } else {
        const double aa = std::sqrt(fn * fn - fm * fm);
        const double bb = std::sqrt((fn - 1.0) * (fn - 1.0) - fm * fm) / aa;
        const double cc = (2.0 * fn - 1.0) / aa;
        // The same order one and two degrees down: for (3,0), k = 6, ii = 3 is (2,0) and j = 1 is
        // (1,0). When m = n - 1 there is no term two degrees down; bb is then zero and cancels
        // whatever p[j] and q[j] hold.
        const int ii = k - n;
        const int j = k - 2 * n + 1;
        p[k] = (fn + 1.0) * (cc * slat / fn * p[ii] - bb / (fn - 1.0) * p[j]);
        q[k] = cc * (slat * q[ii] - clat / fn * p[ii]) - bb * q[j];
      }
    }
    double aa = rr * set[l];
    if (m == 0) {
      x += aa * q[k];
      z -= aa * p[k];
      l += 1;
    } else {
      const double bb = rr * set[l + 1];
      // cc must be formed before aa is overwritten, since both combine the same g and h terms.
      const double cc = aa * cl[m] + bb * sl[m];
      aa = aa * sl[m] - bb * cl[m];
      x += cc * q[k];
      z -= cc * p[k];
      // p holds (n + 1) times the Legendre function; at a geographic pole the
      // limit is taken through its derivative.
      if (clat > 0)
        y += aa * p[k] * fm / ((fn + 1.0) * clat);
      else
        y += aa * q[k] * slat;
      l += 2;
    }
    m = m + 1;
  }
  // Back from geocentric to geodetic axes.
  field->x = x * cd + z * sd;
  field->y = y;
  field->z = z * cd - x * sd;
}

// Needs x, y and z from Synthesise. DBL_MAX marks an angle without a value: both angles when there
// is no field, the declination alone when the field is vertical.
void CMagVar::Angles(Field* f) {
  constexpr double kSmall = 0.0001;
  f->h = std::sqrt(f->x * f->x + f->y * f->y);
  f->f = std::sqrt(f->h * f->h + f->z * f->z);
  if (f->f < kSmall) {
    f->d = DBL_MAX;
    f->i = DBL_MAX;
    return;
  }
  f->i = std::atan2(f->z, f->h);
  if (f->h < kSmall)
    f->d = DBL_MAX;
  else if (f->h + f->x < kSmall)
    f->d = kMagVarPi;
  else
    f->d = 2.0 * std::atan2(f->y, f->h + f->x);
}

// One instance for the whole program, constructed at the first call; its results are those of the
// latest successful Calculate, whoever made it.
CMagVar& GetAppMagVar() {
  static CMagVar s_magVar;
  return s_magVar;
}
