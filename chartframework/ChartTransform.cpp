#include "chartframework/ChartTransform.h"

#include <geo_normalize.h>
#include <geo_tiffp.h>
#include <geotiffio.h>
#include <proj.h>
#include <proj_experimental.h>
#include <xtiffio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Pixel to position as the chart's own system counts longitudes (not
// brought into -180..180); defined with the conversions below.
int RawImageToGeo(const ChartKeyHandle* keys, double* x, double* y);
// Position to model coordinates; defined with the conversions below.
int GeoToModel(const ChartTransform& t, double lon, double lat, double* X, double* Y);
bool IsProjected(const ChartTransform& t);
// Whether the chart is in Mercator or Transverse Mercator, which this code
// converts; defined with the conversions below.
bool IsConvertedProjection(const ChartTransform& t);
// Position (degrees east of Greenwich) to chart pixel without the datum's
// shift; defined with the conversions below.
int RawGeoToImage(const ChartKeyHandle* keys, double lon, double lat, double* x, double* y);
// Whether the transform gives degrees of longitude and latitude; defined
// with the conversions below.
bool GivesDegrees(const ChartTransform& t);
// Krueger's series for Transverse Mercator; defined with the conversions.
void SetUpTransverseMercatorSeries(ChartTransform& t);
// Longitudes brought into -180..180, and near another one; defined with the
// conversions.
double NormalLongitude(double lon);
double LongitudeNear(double lon, double centre);
// 0.001 second of arc in radians: the convergence limit of the iterations.
constexpr double kArcTolerance = 4.848136811095278e-9;
// Keys from here on are the user (private) range of the key directory.
constexpr int kFirstPrivateKey = 32768;

constexpr ttag_t kTagKeyDirectory = 34735;
constexpr ttag_t kTagDoubleParams = 34736;
constexpr ttag_t kTagAsciiParams = 34737;
constexpr ttag_t kTagTiepoints = 33922;
constexpr ttag_t kTagPixelScale = 33550;
constexpr ttag_t kTagTransformation = 34264;

// Copies an array tag of T values; false (and empty) when the tag is absent.
template <class T>
bool ReadArrayTag(TIFF* tif, ttag_t tag, std::vector<T>& out) {
  out.clear();
  const TIFFField* field = TIFFFindField(tif, tag, TIFF_ANY);
  if (field == nullptr || !TIFFFieldPassCount(field)) return false;
  void* data = nullptr;
  uint32_t count = 0;
  int ok;
  if (TIFFFieldReadCount(field) == TIFF_VARIABLE2) {
    uint32_t c = 0;
    ok = TIFFGetField(tif, tag, &c, &data);
    count = c;
  } else {
    uint16_t c = 0;
    ok = TIFFGetField(tif, tag, &c, &data);
    count = c;
  }
  if (!ok || data == nullptr) return false;
  out.assign(static_cast<const T*>(data), static_cast<const T*>(data) + count);
  return true;
}

std::string ReadAsciiTag(TIFF* tif, ttag_t tag) {
  const TIFFField* field = TIFFFindField(tif, tag, TIFF_ANY);
  if (field == nullptr) return {};
  char* text = nullptr;
  if (TIFFFieldPassCount(field)) {
    uint32_t c32 = 0;
    uint16_t c16 = 0;
    int ok = TIFFFieldReadCount(field) == TIFF_VARIABLE2 ? TIFFGetField(tif, tag, &c32, &text)
                                                         : TIFFGetField(tif, tag, &c16, &text);
    uint32_t count = TIFFFieldReadCount(field) == TIFF_VARIABLE2 ? c32 : c16;
    if (!ok || text == nullptr) return {};
    std::string s(text, count);
    if (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
  }
  if (!TIFFGetField(tif, tag, &text) || text == nullptr) return {};
  return text;
}

// The name of a georeferencing tag in words.
const char* GeoTagName(uint32_t tag) {
  switch (tag) {
    case kTagKeyDirectory:
      return "GeoKey directory";
    case kTagDoubleParams:
      return "GeoKey double values";
    case kTagAsciiParams:
      return "GeoKey texts";
    case kTagTiepoints:
      return "tiepoints";
    case kTagPixelScale:
      return "pixel scale";
    case kTagTransformation:
      return "transformation matrix";
    default:
      return "georeferencing";
  }
}

// The number of values libtiff read of a georeferencing tag; -1 when it
// has none.
int64_t ReadTagCount(TIFF* tif, uint32_t tag) {
  if (tag == kTagAsciiParams) {
    char* text = nullptr;
    return TIFFGetField(tif, tag, &text) && text != nullptr ? int64_t(std::strlen(text)) : -1;
  }
  if (tag == kTagKeyDirectory) {
    std::vector<uint16_t> v;
    return ReadArrayTag(tif, tag, v) ? int64_t(v.size()) : -1;
  }
  std::vector<double> v;
  return ReadArrayTag(tif, tag, v) ? int64_t(v.size()) : -1;
}

// The first georeferencing tag that the file's directory holds but libtiff
// could not read whole (its values lie beyond the end of a file cut short,
// or are not of a type the tag can have), in words; "" when every one was
// read. libtiff leaves such a tag out with no more than a warning, and a
// chart without it would be placed somewhere else.
std::string FindUnreadGeoTag(TIFF* tif) {
  TIFFReadWriteProc read = TIFFGetReadProc(tif);
  TIFFSeekProc seek = TIFFGetSeekProc(tif);
  thandle_t handle = TIFFClientdata(tif);
  if (read == nullptr || seek == nullptr) return {};
  const bool big = TIFFIsBigTIFF(tif);
  const bool swapped = TIFFIsByteSwapped(tif);
  auto number = [swapped](const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      const int at = swapped ? i : bytes - 1 - i;
      v = (v << 8) | p[at];
    }
    return v;
  };
  auto readAt = [&](uint64_t offset, void* buffer, tmsize_t size) {
    return seek(handle, toff_t(offset), SEEK_SET) == toff_t(offset) &&
           read(handle, buffer, size) == size;
  };
  const uint64_t directory = TIFFCurrentDirOffset(tif);
  const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
  uint8_t head[8];
  if (!readAt(directory, head, countBytes)) return {};
  const uint64_t entries = number(head, countBytes);
  // A directory larger than the file is libtiff's to refuse; this only
  // looks at what it read.
  if (entries > 65535) return {};
  std::vector<uint8_t> table(size_t(entries) * entryBytes);
  if (table.empty() || !readAt(directory + countBytes, table.data(), tmsize_t(table.size())))
    return {};
  for (uint64_t k = 0; k < entries; ++k) {
    const uint8_t* e = &table[size_t(k) * entryBytes];
    const uint32_t tag = uint32_t(number(e, 2));
    if (tag != kTagKeyDirectory && tag != kTagDoubleParams && tag != kTagAsciiParams &&
        tag != kTagTiepoints && tag != kTagPixelScale && tag != kTagTransformation)
      continue;
    const uint64_t declared = number(e + 4, big ? 8 : 4);
    if (declared == 0) continue;
    const int64_t got = ReadTagCount(tif, tag);
    // Texts are read up to their terminator, which the count includes.
    const bool whole = tag == kTagAsciiParams ? got >= 0 : uint64_t(got) == declared;
    if (got < 0 || !whole) return GeoTagName(tag);
  }
  return {};
}

// Reads the key directory and its parameter tags into the key store. A
// directory cut short, or a key whose values lie outside the tag that holds
// them, makes the georeferencing unreadable: the reason is returned in
// words ("" when every key was read). Only the closing '|' of the last text
// may be missing, as some writers leave it out (libgeotiff reads it so too).
std::string ReadKeyStore(TIFF* tif, std::map<int, ChartGeoKey>& keys) {
  keys.clear();
  std::vector<uint16_t> dir;
  if (!ReadArrayTag(tif, kTagKeyDirectory, dir)) return {};
  if (dir.size() < 4) return "its GeoKey directory is cut short";
  std::vector<double> doubles;
  ReadArrayTag(tif, kTagDoubleParams, doubles);
  std::string ascii = ReadAsciiTag(tif, kTagAsciiParams);

  const size_t numKeys = dir[3];
  if (numKeys > (dir.size() - 4) / 4)
    return Format("its GeoKey directory lists %zu keys but holds %zu", numKeys,
                  (dir.size() - 4) / 4);
  for (size_t k = 0; k < numKeys; ++k) {
    const uint16_t* entry = &dir[4 + 4 * k];
    int id = entry[0];
    uint16_t location = entry[1];
    size_t count = entry[2];
    size_t offset = entry[3];
    auto unreadable = [id](const char* where) {
      return Format("its GeoKey %d cannot be read: its values lie beyond the end of the %s", id,
                    where);
    };
    ChartGeoKey key;
    if (location == 0) {
      key.type = ChartGeoKey::Short;
      key.shorts.push_back(entry[3]);
    } else if (location == kTagKeyDirectory) {
      if (offset + count > dir.size()) return unreadable("GeoKey directory");
      key.type = ChartGeoKey::Short;
      key.shorts.assign(dir.begin() + offset, dir.begin() + offset + count);
    } else if (location == kTagDoubleParams) {
      if (offset + count > doubles.size()) return unreadable("GeoKey double values");
      key.type = ChartGeoKey::Double;
      key.doubles.assign(doubles.begin() + offset, doubles.begin() + offset + count);
    } else if (location == kTagAsciiParams) {
      if (count > 0 && offset + count == ascii.size() + 1) --count;
      if (offset + count > ascii.size()) return unreadable("GeoKey texts");
      key.type = ChartGeoKey::Ascii;
      key.ascii = ascii.substr(offset, count);
      if (!key.ascii.empty() && key.ascii.back() == '|')
        key.ascii.back() = '\0';
      else
        key.ascii.push_back('\0');
    } else {
      return Format("its GeoKey %d is kept in tag %u, where no GeoKey is read", id,
                    unsigned(location));
    }
    keys[id] = std::move(key);
  }
  return {};
}

// The standard keys as libgeotiff is given them: a compact directory of the
// keys below the private range and the parameters they use. The private keys
// (bounding polygons of any size) stay in our own store.
struct StandardKeyView {
  std::vector<uint16_t> dir;
  std::vector<double> doubles;
  std::string ascii;
};

StandardKeyView MakeStandardKeyView(const std::map<int, ChartGeoKey>& keys) {
  StandardKeyView view;
  std::vector<uint16_t> extraShorts;
  std::vector<std::array<uint16_t, 4>> entries;
  for (const auto& [id, key] : keys) {
    if (id >= kFirstPrivateKey) break;
    std::array<uint16_t, 4> e{uint16_t(id), 0, 0, 0};
    switch (key.type) {
      case ChartGeoKey::Short:
        if (key.shorts.size() == 1) {
          e = {uint16_t(id), 0, 1, key.shorts[0]};
        } else {
          e = {uint16_t(id), uint16_t(kTagKeyDirectory), uint16_t(key.shorts.size()),
               uint16_t(extraShorts.size())};
          extraShorts.insert(extraShorts.end(), key.shorts.begin(), key.shorts.end());
        }
        break;
      case ChartGeoKey::Double:
        e = {uint16_t(id), uint16_t(kTagDoubleParams), uint16_t(key.doubles.size()),
             uint16_t(view.doubles.size())};
        view.doubles.insert(view.doubles.end(), key.doubles.begin(), key.doubles.end());
        break;
      case ChartGeoKey::Ascii: {
        std::string text = key.ascii;
        if (!text.empty() && text.back() == '\0') text.back() = '|';
        e = {uint16_t(id), uint16_t(kTagAsciiParams), uint16_t(text.size()),
             uint16_t(view.ascii.size())};
        view.ascii += text;
        break;
      }
    }
    entries.push_back(e);
  }
  view.dir = {1, 1, 0, uint16_t(entries.size())};
  uint16_t extraStart = uint16_t(4 + 4 * entries.size());
  for (auto& e : entries) {
    if (e[1] == kTagKeyDirectory) e[3] = uint16_t(e[3] + extraStart);
    view.dir.insert(view.dir.end(), e.begin(), e.end());
  }
  view.dir.insert(view.dir.end(), extraShorts.begin(), extraShorts.end());
  return view;
}

// The view being opened; set only while ChartKeysNew runs GTIFNewWithMethods
// on this thread.
thread_local const StandardKeyView* t_view = nullptr;
TIFFMethod t_defaultMethods;

// libgeotiff frees what its get method returns with _GTIFFree and may grow
// the arrays by up to 1000 values in place, so the copies are made with its
// allocator and that much room.
template <class T>
void* CopyForGeotiff(const T* data, size_t count) {
  void* out = _GTIFcalloc(static_cast<gsize_t>((count + 1000) * sizeof(T)));
  if (out != nullptr && count > 0) std::memcpy(out, data, count * sizeof(T));
  return out;
}

int StandardKeyGet(tiff_t* tif, pinfo_t tag, int* count, void* value) {
  if (t_view == nullptr) return t_defaultMethods.get(tif, tag, count, value);
  void* copy = nullptr;
  switch (tag) {
    case kTagKeyDirectory:
      copy = CopyForGeotiff(t_view->dir.data(), t_view->dir.size());
      *count = int(t_view->dir.size());
      break;
    case kTagDoubleParams:
      if (t_view->doubles.empty()) return 0;
      copy = CopyForGeotiff(t_view->doubles.data(), t_view->doubles.size());
      *count = int(t_view->doubles.size());
      break;
    case kTagAsciiParams:
      if (t_view->ascii.empty()) return 0;
      copy = CopyForGeotiff(t_view->ascii.c_str(), t_view->ascii.size() + 1);
      *count = int(t_view->ascii.size() + 1);
      break;
    default:
      return t_defaultMethods.get(tif, tag, count, value);
  }
  if (copy == nullptr) return 0;
  *static_cast<void**>(value) = copy;
  return 1;
}

const ChartGeoKey* FindKey(const ChartKeyHandle* keys, int key, ChartGeoKey::Type type) {
  if (keys == nullptr) return nullptr;
  auto it = keys->keys.find(key);
  if (it == keys->keys.end() || it->second.type != type) return nullptr;
  return &it->second;
}

template <class T>
int CopyKeyValues(const T* data, int size, T* val, int index, int count) {
  if (val == nullptr || index < 0 || index >= size) return 0;
  if (count <= 0) count = size - index;
  count = std::min(count, size - index);
  std::copy(data + index, data + index + count, val);
  return count;
}

}  // namespace

// ---------------------------------------------------------------------------
// Key handle

ChartKeyHandle* ChartKeysNew(TIFF* tif) {
  if (tif == nullptr) return nullptr;
  auto* keys = new ChartKeyHandle;
  keys->damage = FindUnreadGeoTag(tif);
  if (!keys->damage.empty())
    keys->damage = "its " + keys->damage + " cannot be read whole";
  else
    keys->damage = ReadKeyStore(tif, keys->keys);
  ReadArrayTag(tif, kTagTiepoints, keys->tiepoints);
  ReadArrayTag(tif, kTagPixelScale, keys->pixelScale);
  ReadArrayTag(tif, kTagTransformation, keys->matrix);
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &keys->width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &keys->length);

  StandardKeyView view = MakeStandardKeyView(keys->keys);
  static bool methodsReady = [] {
    _GTIFSetDefaultTIFF(&t_defaultMethods);
    return true;
  }();
  (void)methodsReady;
  TIFFMethod methods = t_defaultMethods;
  methods.get = StandardKeyGet;
  t_view = &view;
  keys->gtif = GTIFNewWithMethods(tif, &methods);
  t_view = nullptr;
  if (keys->gtif == nullptr) {
    delete keys;
    return nullptr;
  }
  SetUpChartTransform(keys);
  return keys;
}

void ChartKeysFree(ChartKeyHandle* keys) {
  if (keys == nullptr) return;
  if (keys->gtif != nullptr) GTIFFree(keys->gtif);
  delete keys;
}

int ChartKeyGetShort(const ChartKeyHandle* keys, int key, uint16_t* val, int index, int count) {
  const ChartGeoKey* k = FindKey(keys, key, ChartGeoKey::Short);
  return k ? CopyKeyValues(k->shorts.data(), int(k->shorts.size()), val, index, count) : 0;
}

int ChartKeyGetDouble(const ChartKeyHandle* keys, int key, double* val, int index, int count) {
  const ChartGeoKey* k = FindKey(keys, key, ChartGeoKey::Double);
  return k ? CopyKeyValues(k->doubles.data(), int(k->doubles.size()), val, index, count) : 0;
}

int ChartKeyGetAscii(const ChartKeyHandle* keys, int key, char* val, int index, int count) {
  const ChartGeoKey* k = FindKey(keys, key, ChartGeoKey::Ascii);
  if (k == nullptr) return 0;
  int n = CopyKeyValues(k->ascii.data(), int(k->ascii.size()), val, index, count);
  if (n > 0) val[n - 1] = '\0';
  return n;
}

int ChartKeyCount(const ChartKeyHandle* keys, int key) {
  if (keys == nullptr) return 0;
  auto it = keys->keys.find(key);
  return it == keys->keys.end() ? 0 : it->second.Count();
}

// ---------------------------------------------------------------------------
// Projection helpers

double MeridionalParts(double phi, double e2) {
  double s = std::sin(phi);
  double e4 = e2 * e2;
  double e6 = e4 * e2;
  return 3437.7467707849396 * (std::log(std::tan(kPi / 4 + phi / 2)) - e2 * s - e4 * s * s * s / 3 -
                               e6 * std::pow(s, 5) / 5);
}

double IsometricLatitude(double phi, double e) {
  double s = std::sin(phi);
  return 0.5 * std::log((1 + s) / (1 - s)) - (e / 2) * std::log((1 + e * s) / (1 - e * s));
}

double MeridianArc(const ChartTransform& t, double phi) {
  return t.a * (t.A0 * phi - t.A2 * std::sin(2 * phi) + t.A4 * std::sin(4 * phi) -
                t.A6 * std::sin(6 * phi));
}

// ---------------------------------------------------------------------------
// Set-up

namespace {

void SetUpParameters(ChartKeyHandle* keys) {
  ChartTransform& t = keys->transform;
  t = ChartTransform{};

  GTIFDefn defn;
  std::memset(&defn, 0, sizeof defn);
  bool hasStandardParallel = false;
  if (keys->gtif != nullptr) GTIFGetDefn(keys->gtif, &defn);
  t.projection = defn.CTProjection;

  double m;
  if (defn.SemiMajor != 0 && defn.SemiMinor != 0) {
    t.a = defn.SemiMajor;
    t.b = defn.SemiMinor;
    m = t.a / (t.a - t.b);
  } else {
    t.a = 6378137.0;
    m = 298.257223563;
  }
  t.e2 = 2 / m - 1 / (m * m);
  t.e = std::sqrt(t.e2);
  if (defn.GCS > 0 && defn.GCS != KvUserDefined) t.geographicSystem = defn.GCS;

  for (int i = 0; i < defn.nParms && i < MAX_GTIF_PROJPARMS; ++i) {
    double v = defn.ProjParm[i];
    switch (defn.ProjParmId[i]) {
      case ProjNatOriginLongGeoKey:
        t.longOrigin = v * CHART_DEG_TO_RAD;
        break;
      case ProjNatOriginLatGeoKey:
        t.latOrigin = v * CHART_DEG_TO_RAD;
        break;
      case ProjFalseEastingGeoKey:
        t.falseEasting = v;
        break;
      case ProjFalseNorthingGeoKey:
        t.falseNorthing = v;
        break;
      case ProjScaleAtNatOriginGeoKey:
        t.k0 = v;
        break;
      case ProjStdParallel1GeoKey:
        t.standardParallel = v * CHART_DEG_TO_RAD;
        hasStandardParallel = true;
        t.hasStandardParallel = true;
        break;
      default:
        break;
    }
  }

  // The model space the tiepoints, pixel scale and matrix are given in.
  uint16_t value = 0;
  if (ChartKeyGetShort(keys, GTModelTypeGeoKey, &value, 0, 1) == 1)
    t.modelType = int16_t(value);
  else if (t.projection != 0 && t.projection != KvUserDefined)
    t.modelType = CHART_MODEL_PROJECTED;
  if (std::isfinite(defn.UOMLengthInMeters) && defn.UOMLengthInMeters > 0)
    t.linearUnit = defn.UOMLengthInMeters;
  if (std::isfinite(defn.UOMAngleInDegrees) && defn.UOMAngleInDegrees > 0)
    t.angularUnit = defn.UOMAngleInDegrees;
  if (std::isfinite(defn.PMLongToGreenwich)) t.primeMeridian = defn.PMLongToGreenwich;
  // Web Mercator projects WGS 84 positions as if they lay on a sphere of
  // the equator's radius.
  constexpr int kPseudoMercatorMethod = 1024;
  constexpr int kPseudoMercatorConversion = 3856;
  if (t.modelType == CHART_MODEL_PROJECTED &&
      (defn.PCS == 3857 || defn.PCS == 3785 || defn.ProjCode == kPseudoMercatorConversion ||
       defn.Projection == kPseudoMercatorMethod)) {
    t.webMercator = true;
    t.projection = CHART_CT_MERCATOR;
    t.a = t.b = 6378137.0;
    t.e2 = t.e = 0;
  }

  const std::vector<double>& T = keys->tiepoints;
  if (T.size() == 18 && keys->pixelScale.size() == 3 && keys->matrix.empty() &&
      t.projection == CHART_CT_MERCATOR && t.a != 0 && t.b != 0 && t.a - t.b != 0 && T[0] != T[6] &&
      T[1] != T[7] && T[3] != T[9] && T[4] != T[10] && T[13] >= 0) {
    t.refColumn = T[0];
    t.refLongitude = T[3];
    t.refRow = T[13];
    t.refLatitudeDeg = T[16];
    t.refLatitude = T[16] * CHART_DEG_TO_RAD;
    t.columnSpan = T[6] - T[0];
    t.longitudeSpan = T[9] - T[3];

    double phiT = T[4] * CHART_DEG_TO_RAD;
    double phiB = T[10] * CHART_DEG_TO_RAD;
    double partsT = MeridionalParts(phiT, t.e2);
    double partsB = MeridionalParts(phiB, t.e2);
    t.refParts = MeridionalParts(t.refLatitude, t.e2);
    if (phiT > t.refLatitude && phiB > t.refLatitude) {
      t.refParts = partsB;
      t.refLatitude = phiB;
      t.refRow = T[7];
    } else if (phiT < t.refLatitude && phiB < t.refLatitude) {
      t.refParts = partsT;
      t.refLatitude = phiT;
      t.refRow = T[1];
    }
    t.upper.latitudeSpan = phiT - t.refLatitude;
    t.upper.rowSpan = t.refRow - T[1];
    t.upper.partsSpan = partsT - t.refParts;
    t.upper.tolerance = t.upper.rowSpan > 0 ? t.upper.partsSpan / t.upper.rowSpan * 0.5 : 0;
    t.lower.latitudeSpan = t.refLatitude - phiB;
    t.lower.rowSpan = T[7] - t.refRow;
    t.lower.partsSpan = t.refParts - partsB;
    t.lower.tolerance = t.lower.rowSpan > 0 ? t.lower.partsSpan / t.lower.rowSpan * 0.5 : 0;
    t.kind = CHART_TRANSFORM_THREE_TIEPOINT_MERCATOR;
    return;
  }

  double e2 = t.e2, e4 = e2 * e2, e6 = e4 * e2;
  t.A0 = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256;
  t.A2 = (3.0 / 8.0) * (e2 + e4 / 4 + 15 * e6 / 128);
  t.A4 = (15.0 / 256.0) * (e4 + 3 * e6 / 4);
  t.A6 = 35 * e6 / 3072;
  t.M0 = MeridianArc(t, t.latOrigin);
  // Mercator: the scale is true along the standard parallel, when the file
  // gives one (two-parallel form); otherwise the latitude of origin acts as
  // the standard parallel, and a scale factor at the origin scales the whole
  // projection (one-parallel form).
  if (!hasStandardParallel) t.standardParallel = t.latOrigin;
  t.s = t.a;
  if (t.standardParallel != 0) {
    double sl = std::sin(t.standardParallel);
    t.s = t.a * std::cos(t.standardParallel) / std::sqrt(1 - e2 * sl * sl);
  }
  if (t.projection == CHART_CT_MERCATOR && !hasStandardParallel && t.k0 > 0 && t.k0 != 1)
    t.s *= t.k0;
  t.kind = CHART_TRANSFORM_STANDARD;
}

}  // namespace

namespace {

constexpr int kEpsgWgs84 = 4326;
constexpr int kEpsgWgs84Datum = 6326;

// A geographic system of the keys' own, as PROJ reads it: its datum (by
// code, or by its shift to WGS 84), ellipsoid and prime meridian, counted in
// degrees (positions are handed over in degrees east of its prime meridian);
// the datum and prime meridian named by the placeholders "EPSG_<datum code>"
// and "@meridian@". "unknown" (no definition PROJ takes) when the keys give
// no ellipsoid.
std::string OwnSystemDefinition(const GTIFDefn& defn) {
  const bool datumCode = defn.Datum > 0 && defn.Datum != KvUserDefined;
  const int towgs84 = defn.TOWGS84Count == 3 || defn.TOWGS84Count == 7 ? defn.TOWGS84Count : 0;
  const double a = defn.SemiMajor, b = defn.SemiMinor;
  if (!(a > 0) || !(b > 0) || !std::isfinite(a) || !std::isfinite(b)) return "unknown";
  const double inverseFlattening = a > b ? a / (a - b) : 0;
  std::string datum =
      "DATUM[\"" + (datumCode ? "EPSG_" + std::to_string(defn.Datum) : std::string("unnamed")) +
      "\",SPHEROID[\"ellipsoid\"," + Format("%.17g,%.17g", a, inverseFlattening) + "]";
  if (towgs84 > 0) {
    datum += ",TOWGS84[";
    for (int i = 0; i < 7; ++i)
      datum += Format(i ? ",%.17g" : "%.17g", i < towgs84 ? defn.TOWGS84[i] : 0.0);
    datum += "]";
  }
  if (datumCode) datum += ",AUTHORITY[\"EPSG\",\"" + std::to_string(defn.Datum) + "\"]";
  datum += "]";
  const double pm = std::isfinite(defn.PMLongToGreenwich) ? defn.PMLongToGreenwich : 0;
  return "GEOGCS[\"chart\"," + datum + ",PRIMEM[\"@meridian@\"," + Format("%.17g", pm) +
         "],UNIT[\"degree\",0.0174532925199433]]";
}

// Whether the keys give a TOWGS84 key (of 3 or 7 values).
bool HasTowgs84Key(const GTIFDefn& defn) {
  return defn.TOWGS84Count == 3 || defn.TOWGS84Count == 7;
}

// Whether the keys name the chart's geographic system by its EPSG code.
bool CodedSystem(const GTIFDefn& defn) { return defn.GCS > 0 && defn.GCS != KvUserDefined; }

// The chart's geographic system as its keys describe it, as PROJ reads it:
// "EPSG:<code>" for a system named by its code (placed by the code's own
// conversions, as GDAL and PROJ place it, whatever TOWGS84 key stands beside
// it), or a definition of the keys' own (OwnSystemDefinition); "" when the
// keys name no datum, or WGS 84 (no shift).
std::string GeographicSystemDefinition(const GTIFDefn& defn) {
  const bool datumCode = defn.Datum > 0 && defn.Datum != KvUserDefined;
  if (CodedSystem(defn)) return defn.GCS == kEpsgWgs84 ? "" : "EPSG:" + std::to_string(defn.GCS);
  if (!HasTowgs84Key(defn) && (!datumCode || defn.Datum == kEpsgWgs84Datum)) return "";
  return OwnSystemDefinition(defn);
}

// Whether the keys give an ellipsoid (by code or by its axes) of the
// chart's geographic system.
bool KeysGiveEllipsoid(const ChartKeyHandle* keys) {
  for (int key : {GeogEllipsoidGeoKey, GeogSemiMajorAxisGeoKey, GeogSemiMinorAxisGeoKey,
                  GeogInvFlatteningGeoKey})
    if (ChartKeyCount(keys, key) > 0) return true;
  return false;
}

// A position in words ("43.41 N, 76.00 W").
std::string PositionText(double lon, double lat) {
  lon = std::remainder(lon, 360.0);
  return Format("%.2f %c, %.2f %c", std::fabs(lat), lat < 0 ? 'S' : 'N', std::fabs(lon),
                lon < 0 ? 'W' : 'E');
}

// The area of use of one of PROJ's conversions (degrees east of Greenwich;
// west beyond east across the 180th meridian).
struct ConversionArea {
  double west = 0, south = 0, east = 0, north = 0;
  bool Holds(double lon, double lat) const {
    constexpr double kSlack = 1e-9;
    lon = std::remainder(lon, 360.0);
    if (!(lat >= south - kSlack && lat <= north + kSlack)) return false;
    return west <= east ? lon >= west - kSlack && lon <= east + kSlack
                        : lon >= west - kSlack || lon <= east + kSlack;
  }
};

// Positions of a chart's geographic system converted to WGS 84 by PROJ, as
// GDAL converts them (the same database and grids; never over the network).
// One object belongs to one thread at a time (it has its own PROJ context).
class DatumConversion {
 public:
  // The system of definition; with projected, positions are handed to PROJ
  // projected by it, in the system of projectedSystem (an EPSG code), as
  // PROJ converts the chart's own coordinates (it takes the conversion
  // whose area, projected, holds them).
  DatumConversion(const GTIFDefn& defn, const std::string& definition,
                  const ChartTransform* projected = nullptr, int projectedSystem = 0) {
    if (projected != nullptr) {
      m_projected = true;
      m_projection = *projected;
    }
    m_context = proj_context_create();
    if (m_context == nullptr) return;
    proj_log_level(m_context, PJ_LOG_NONE);
    proj_context_set_enable_network(m_context, 0);
    // The datum a code names is called by its name (by which PROJ finds
    // the shifts of the systems on it).
    std::string text = definition;
    if (defn.Datum > 0 && defn.Datum != KvUserDefined) {
      if (PJ* datum =
              proj_create_from_database(m_context, "EPSG", std::to_string(defn.Datum).c_str(),
                                        PJ_CATEGORY_DATUM, false, nullptr)) {
        if (const char* name = proj_get_name(datum)) m_datumName = name;
        m_datumOnGrs80OrWgs84 = OnGrs80OrWgs84(datum);
        proj_destroy(datum);
      }
      const std::string placeholder = "\"EPSG_" + std::to_string(defn.Datum) + "\"";
      std::string quoted = m_datumName;
      std::replace(quoted.begin(), quoted.end(), '"', '\'');
      if (!quoted.empty() && text.find(placeholder) != std::string::npos)
        text.replace(text.find(placeholder), placeholder.size(), "\"" + quoted + "\"");
    }
    // And its prime meridian too (PROJ finds no shift for a system on a
    // meridian it does not know by name).
    const std::string meridian = "\"@meridian@\"";
    if (text.find(meridian) != std::string::npos)
      text.replace(text.find(meridian), meridian.size(),
                   "\"" + MeridianName(defn.PMLongToGreenwich) + "\"");
    // A projected chart is handed to PROJ in its own coordinates, in its
    // whole system (as GDAL builds it from the keys): by its EPSG code, or
    // its own projection on its geographic system. PROJ then picks each
    // conversion as it does for GDAL, by the conversion's area projected
    // into that system.
    m_text = text;
    if (m_projected)
      m_text = projectedSystem > 0 ? "EPSG:" + std::to_string(projectedSystem)
                                   : OwnProjectedSystem(text, m_projection);
    if (m_text.empty()) {
      m_projected = false;
      m_text = text;
    }
    m_coded = defn.Datum > 0 && defn.Datum != KvUserDefined;
    Open();
    ListAreas();
    // A system named by its code has its datum's ellipsoid from the
    // database too.
    if (!m_coded && m_text.rfind("EPSG:", 0) == 0 && m_source != nullptr)
      m_datumOnGrs80OrWgs84 = OnGrs80OrWgs84(m_source);
  }
  // A conversion of its own (its own PROJ context, for another thread) that
  // converts as model does, the shift carried on included.
  explicit DatumConversion(const DatumConversion& model)
      : m_text(model.m_text),
        m_coded(model.m_coded),
        m_projected(model.m_projected),
        m_projection(model.m_projection),
        m_datumName(model.m_datumName),
        m_target(model.m_target),
        m_epoch(model.m_epoch),
        m_areas(model.m_areas),
        m_datumAreas(model.m_datumAreas),
        m_rectangles(model.m_rectangles),
        m_rectanglesKnown(model.m_rectanglesKnown) {
    m_context = proj_context_create();
    if (m_context == nullptr) return;
    proj_log_level(m_context, PJ_LOG_NONE);
    proj_context_set_enable_network(m_context, 0);
    Open();
    if (model.m_fallback != nullptr) TakeFallbackAt(model.m_anchorLon, model.m_anchorLat);
  }
  ~DatumConversion() {
    proj_destroy(m_fallback);
    proj_destroy(m_conversion);
    proj_destroy(m_source);
    if (m_context != nullptr) proj_context_destroy(m_context);
  }
  DatumConversion& operator=(const DatumConversion&) = delete;

  bool Usable() const { return m_conversion != nullptr; }
  const std::string& DatumName() const { return m_datumName; }
  bool CarriesShift() const { return m_fallback != nullptr; }
  // Whether the datum is one the database knows, on the GRS 1980 or WGS 84
  // ellipsoid (the two differ by a tenth of a millimetre in the semi-minor
  // axis).
  bool DatumOnGrs80OrWgs84() const { return m_datumOnGrs80OrWgs84; }

  // Takes PROJ's conversion at lon, lat (degrees east of Greenwich of the
  // system) to carry on where PROJ knows none; false (nothing taken) when
  // PROJ knows no shift there either.
  bool TakeFallbackAt(double lon, double lat) {
    PJ_COORD c;
    PJ* used = nullptr;
    if (!Convert(lon, lat, &c, &used)) return false;
    if (used == nullptr || proj_coordoperation_has_ballpark_transformation(m_context, used) ||
        BeyondEveryArea(TakenOf(used), lon, lat)) {
      proj_destroy(used);
      return false;
    }
    proj_destroy(m_fallback);
    m_fallback = used;
    m_fallbackOperation = OperationIndex(used);
    m_anchorLon = lon;
    m_anchorLat = lat;
    return true;
  }

  // The WGS 84 position of lon, lat (degrees east of Greenwich) of the
  // system, by the conversion PROJ chooses for that place; *operation (when
  // asked) tells which one (the same number for the same conversion). Where
  // PROJ knows no shift for the place itself and would keep the position as
  // it is (a "ballpark" conversion, as if the datum were WGS 84), the
  // conversion taken to carry on is used. False when there is none or PROJ
  // fails.
  bool ToWgs84(double* lon, double* lat, int* operation = nullptr) {
    if (m_conversion == nullptr) return false;
    const PJ_COORD input = Input(*lon, *lat);
    proj_errno_reset(m_conversion);
    PJ_COORD c = proj_trans(m_conversion, PJ_FWD, input);
    if (proj_errno(m_conversion) != 0) return false;
    // Which conversion PROJ took: known from the rectangles holding the
    // position when another position in the same ones has been converted.
    const uint64_t held = Held(input);
    auto known = held != kNotHeld ? m_taken.find(held) : m_taken.end();
    if (known == m_taken.end()) {
      PJ* used = proj_trans_get_last_used_operation(m_conversion);
      Taken taken;
      if (used != nullptr) {
        taken.index = OperationIndex(used);
        taken.ballpark = proj_coordoperation_has_ballpark_transformation(m_context, used);
        if (!proj_get_area_of_use(m_context, used, &taken.area.west, &taken.area.south,
                                  &taken.area.east, &taken.area.north, nullptr) ||
            taken.area.west < -180 || taken.area.south < -90)
          taken.hasArea = false;
      }
      proj_destroy(used);
      known = held != kNotHeld ? m_taken.emplace(held, taken).first
                               : m_taken.insert_or_assign(kNotHeld, taken).first;
    }
    const Taken& taken = known->second;
    int index = -1;
    const bool none = taken.index < 0 || taken.ballpark;
    if (none || BeyondEveryArea(taken, *lon, *lat)) {
      if (m_fallback == nullptr) return false;
      proj_errno_reset(m_fallback);
      const PJ_COORD carried = proj_trans(m_fallback, PJ_FWD, input);
      if (proj_errno(m_fallback) == 0) {
        c = carried;
        index = m_fallbackOperation;
      } else if (none) {
        return false;
      } else {
        // The conversion carried on does not reach so far (its grid ends
        // short of the area's edge): PROJ's own, as GDAL has it.
        index = taken.index;
      }
    } else {
      index = taken.index;
    }
    if (!std::isfinite(c.lp.lam) || !std::isfinite(c.lp.phi) || !(std::fabs(c.lp.phi) <= 90))
      return false;
    *lon = c.lp.lam;
    *lat = c.lp.phi;
    if (operation != nullptr) *operation = index;
    return true;
  }

  // The areas of use of the conversions PROJ may pick for a position (all
  // but ballparks, those needing a grid that is not installed left out).
  const std::vector<ConversionArea>& Areas() const { return m_areas; }

  // An operation factory of this conversion's context that takes every
  // conversion whose area meets the area of interest in part (as
  // proj_create_crs_to_crs chooses), using grids as said; null when none.
  PJ_OPERATION_FACTORY_CONTEXT* NewOperationFactory(PROJ_GRID_AVAILABILITY_USE grids) const {
    PJ_OPERATION_FACTORY_CONTEXT* factory =
        proj_create_operation_factory_context(m_context, nullptr);
    if (factory != nullptr) {
      proj_operation_factory_context_set_grid_availability_use(m_context, factory, grids);
      proj_operation_factory_context_set_spatial_criterion(
          m_context, factory, PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
    }
    return factory;
  }

  // Whether PROJ knows a conversion of the system to WGS 84 other than a
  // ballpark anywhere; the grids (short names) that the conversions whose
  // area meets west..east, south..north (degrees) need and are not
  // installed into *missing; whether any such conversion's area meets it
  // into *meets.
  bool KnowsAnyShift(double west, double south, double east, double north,
                     std::vector<std::string>* missing, bool* meets = nullptr) {
    bool any = false;
    if (meets != nullptr) *meets = false;
    PJ* wgs84 = proj_create(m_context, m_target.c_str());
    PJ* source = SourceGeographic();
    PJ_OPERATION_FACTORY_CONTEXT* factory = NewOperationFactory(PROJ_GRID_AVAILABILITY_IGNORED);
    if (wgs84 != nullptr && source != nullptr && factory != nullptr) {
      for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
          proj_operation_factory_context_set_area_of_interest(m_context, factory, west, south, east,
                                                              north);
        PJ_OBJ_LIST* list = proj_create_operations(m_context, source, wgs84, factory);
        const int count = list != nullptr ? proj_list_get_count(list) : 0;
        for (int i = 0; i < count; ++i) {
          PJ* op = proj_list_get(m_context, list, i);
          if (op != nullptr && !proj_coordoperation_has_ballpark_transformation(m_context, op)) {
            any = true;
            if (pass == 1 && meets != nullptr) *meets = true;
            const int grids =
                pass == 1 ? proj_coordoperation_get_grid_used_count(m_context, op) : 0;
            for (int g = 0; g < grids; ++g) {
              const char* name = nullptr;
              int available = 1;
              if (proj_coordoperation_get_grid_used(m_context, op, g, &name, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, &available) &&
                  !available && name != nullptr && missing != nullptr &&
                  std::find(missing->begin(), missing->end(), name) == missing->end())
                missing->push_back(name);
            }
          }
          proj_destroy(op);
        }
        proj_list_destroy(list);
      }
    }
    if (factory != nullptr) proj_operation_factory_context_destroy(factory);
    proj_destroy(source);
    proj_destroy(wgs84);
    return any;
  }

  // The name of the datum of the system converted into ("" when unknown).
  std::string TargetDatumName() const {
    std::string name;
    if (PJ* to = m_context != nullptr ? proj_create(m_context, m_target.c_str()) : nullptr) {
      if (PJ* datum = proj_crs_get_datum_forced(m_context, to)) {
        if (const char* n = proj_get_name(datum)) name = n;
        proj_destroy(datum);
      }
      proj_destroy(to);
    }
    return name;
  }

  // Converts into target (a geographic system of WGS 84's frame, by its
  // EPSG code) instead of WGS 84, positions handed with the time epoch; the
  // shift carried on is let go.
  void RetargetToFrame(const std::string& target, double epoch) {
    m_target = target;
    m_epoch = epoch;
    proj_destroy(m_fallback);
    proj_destroy(m_conversion);
    proj_destroy(m_source);
    m_fallback = m_conversion = m_source = nullptr;
    m_fallbackOperation = -1;
    m_rectangles.clear();
    m_rectanglesKnown = false;
    m_taken.clear();
    if (m_context != nullptr) {
      Open();
      // The conversions into the new target, and their areas.
      ListAreas();
    }
  }

  // Whether the database holds a conversion of the system into target
  // (an EPSG code) itself, other than a ballpark, whose area meets west..east,
  // south..north (degrees): its grids, installed or not, are not looked at.
  bool HasOwnConversionTo(const std::string& target, double west, double south, double east,
                          double north) {
    bool found = false;
    PJ* to = proj_create(m_context, target.c_str());
    PJ* source = SourceGeographic();
    PJ_OPERATION_FACTORY_CONTEXT* factory = NewOperationFactory(PROJ_GRID_AVAILABILITY_IGNORED);
    if (to != nullptr && source != nullptr && factory != nullptr) {
      proj_operation_factory_context_set_allow_use_intermediate_crs(
          m_context, factory, PROJ_INTERMEDIATE_CRS_USE_NEVER);
      proj_operation_factory_context_set_area_of_interest(m_context, factory, west, south, east,
                                                          north);
      PJ_OBJ_LIST* list = proj_create_operations(m_context, source, to, factory);
      const int count = list != nullptr ? proj_list_get_count(list) : 0;
      for (int i = 0; i < count && !found; ++i) {
        PJ* op = proj_list_get(m_context, list, i);
        found = op != nullptr && !proj_coordoperation_has_ballpark_transformation(m_context, op);
        proj_destroy(op);
      }
      proj_list_destroy(list);
    }
    if (factory != nullptr) proj_operation_factory_context_destroy(factory);
    proj_destroy(source);
    proj_destroy(to);
    return found;
  }

  // How far (metres) the position lon, lat of the system (degrees east of
  // Greenwich) lies from where the first of its conversions into the target
  // that are not ballparks and whose grids are installed puts it, wherever
  // that conversion's area is; its area's name into *area. -1 when there is
  // none.
  double MetresByAnyConversion(double lon, double lat, std::string* area) {
    double metres = -1;
    PJ* to = proj_create(m_context, m_target.c_str());
    PJ* source = SourceGeographic();
    // PROJ's own use of grids: those installed come first.
    PJ_OPERATION_FACTORY_CONTEXT* factory =
        NewOperationFactory(PROJ_GRID_AVAILABILITY_USED_FOR_SORTING);
    if (to != nullptr && source != nullptr && factory != nullptr) {
      PJ_OBJ_LIST* list = proj_create_operations(m_context, source, to, factory);
      const int count = list != nullptr ? proj_list_get_count(list) : 0;
      for (int i = 0; i < count && metres < 0; ++i) {
        PJ* op = proj_list_get(m_context, list, i);
        if (op != nullptr && !proj_coordoperation_has_ballpark_transformation(m_context, op) &&
            proj_coordoperation_is_instantiable(m_context, op)) {
          if (PJ* normal = proj_normalize_for_visualization(m_context, op)) {
            proj_errno_reset(normal);
            const PJ_COORD c = proj_trans(
                normal, PJ_FWD,
                proj_coord((lon - m_meridian) / m_unitDegrees, lat / m_unitDegrees, 0, m_epoch));
            if (proj_errno(normal) == 0 && std::isfinite(c.lp.lam) && std::isfinite(c.lp.phi)) {
              const double k = std::cos(lat * CHART_DEG_TO_RAD);
              metres =
                  111320 * std::hypot(std::remainder(c.lp.lam - lon, 360.0) * k, c.lp.phi - lat);
              const char* name = nullptr;
              if (area != nullptr &&
                  proj_get_area_of_use(m_context, op, nullptr, nullptr, nullptr, nullptr, &name) &&
                  name != nullptr) {
                *area = name;
                while (!area->empty() && area->back() == '.') area->pop_back();
              }
            }
            proj_destroy(normal);
          }
        }
        proj_destroy(op);
      }
      proj_list_destroy(list);
    }
    if (factory != nullptr) proj_operation_factory_context_destroy(factory);
    proj_destroy(source);
    proj_destroy(to);
    return metres;
  }

 private:
  // What is known of a conversion PROJ took.
  struct Taken {
    int index = -1;  // OperationIndex; -1 for none
    bool ballpark = false;
    bool hasArea = true;
    ConversionArea area;
  };
  static constexpr uint64_t kNotHeld = ~uint64_t(0);

  Taken TakenOf(PJ* used) {
    Taken taken;
    taken.index = OperationIndex(used);
    taken.ballpark = proj_coordoperation_has_ballpark_transformation(m_context, used);
    if (!proj_get_area_of_use(m_context, used, &taken.area.west, &taken.area.south,
                              &taken.area.east, &taken.area.north, nullptr) ||
        taken.area.west < -180 || taken.area.south < -90)
      taken.hasArea = false;
    return taken;
  }

  // PROJ picks a conversion for a position by the rectangles (its
  // conversions' areas sampled at 21 points a side, in the coordinates
  // handed over) that hold it: the same ones, the same conversion (unless
  // one that needs a grid fails there and PROJ tries the next). One bit a
  // rectangle; kNotHeld where that cannot be told (a position within a
  // hair of an edge, rectangles not known).
  uint64_t Held(const PJ_COORD& input) const {
    if (!m_rectanglesKnown) return kNotHeld;
    const double x = input.xy.x, y = input.xy.y;
    if (!std::isfinite(x) || !std::isfinite(y)) return kNotHeld;
    const double hair = m_projected ? 0.05 : 1e-6;
    uint64_t bits = 0;
    for (size_t i = 0; i < m_rectangles.size(); ++i) {
      const auto& r = m_rectangles[i];
      const bool inX = x >= r[0] && x <= r[2], inY = y >= r[1] && y <= r[3];
      const bool nearX = std::fabs(x - r[0]) < hair || std::fabs(x - r[2]) < hair;
      const bool nearY = std::fabs(y - r[1]) < hair || std::fabs(y - r[3]) < hair;
      if ((nearX && (inY || nearY)) || (nearY && (inX || nearX))) return kNotHeld;
      if (inX && inY) bits |= uint64_t(1) << i;
    }
    return bits;
  }

  // The rectangles of Held, for the conversions PROJ chooses among (all of
  // them without a grid, at most 63, none across the 180th meridian).
  void FindRectangles(PJ_OBJ_LIST* list) {
    m_rectangles.clear();
    m_rectanglesKnown = false;
    const int count = list != nullptr ? proj_list_get_count(list) : 0;
    if (count < 1 || count > 63) return;
    for (int i = 0; i < count; ++i) {
      PJ* op = proj_list_get(m_context, list, i);
      ConversionArea area;
      const bool grids =
          op == nullptr || proj_coordoperation_get_grid_used_count(m_context, op) > 0;
      const bool hasArea = op != nullptr &&
                           proj_get_area_of_use(m_context, op, &area.west, &area.south, &area.east,
                                                &area.north, nullptr) &&
                           area.west >= -180 && area.south >= -90;
      proj_destroy(op);
      if (grids) return;
      std::array<double, 4> r = {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
      if (hasArea &&
          !(area.west == -180 && area.east == 180 && area.south == -90 && area.north == 90)) {
        if (area.west > area.east) return;
        r = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        constexpr int kSteps = 20;
        const double stepLon = (area.east - area.west) / kSteps;
        const double stepLat = (area.north - area.south) / kSteps;
        for (int j = 0; j <= kSteps; ++j)
          for (const auto& [lon, lat] :
               {std::pair<double, double>{area.west + j * stepLon, area.south},
                {area.west + j * stepLon, area.north},
                {area.west, area.south + j * stepLat},
                {area.east, area.south + j * stepLat}}) {
            const PJ_COORD c = Input(lon, lat);
            if (!std::isfinite(c.xy.x) || !std::isfinite(c.xy.y)) continue;
            r[0] = std::min(r[0], c.xy.x);
            r[1] = std::min(r[1], c.xy.y);
            r[2] = std::max(r[2], c.xy.x);
            r[3] = std::max(r[3], c.xy.y);
          }
      }
      m_rectangles.push_back(r);
    }
    m_rectanglesKnown = true;
  }

  // The chart's projected system as GDAL builds it from keys of the
  // projection's own: the projection on the geographic system of
  // geographic (a definition PROJ reads), in the chart's linear unit, as
  // PROJ's WKT; "" when it cannot be built so (a system carrying its own
  // shift to WGS 84 is converted by that one shift wherever it lies).
  std::string OwnProjectedSystem(const std::string& geographic, const ChartTransform& t) const {
    if (t.kind != CHART_TRANSFORM_STANDARD || t.webMercator || !IsProjected(t) ||
        !(t.linearUnit > 0))
      return "";
    const double lon0 = t.longOrigin / CHART_DEG_TO_RAD, lat0 = t.latOrigin / CHART_DEG_TO_RAD;
    constexpr double kDegree = 0.0174532925199433;
    PJ* conversion = nullptr;
    if (t.projection == CHART_CT_TRANSVERSE_MERCATOR && t.k0 > 0)
      conversion = proj_create_conversion_transverse_mercator(m_context, lat0, lon0, t.k0,
                                                              t.falseEasting, t.falseNorthing,
                                                              "degree", kDegree, "metre", 1);
    else if (t.projection == CHART_CT_MERCATOR && t.hasStandardParallel)
      conversion = proj_create_conversion_mercator_variant_b(
          m_context, t.standardParallel / CHART_DEG_TO_RAD, lon0, t.falseEasting, t.falseNorthing,
          "degree", kDegree, "metre", 1);
    else if (t.projection == CHART_CT_MERCATOR && t.latOrigin == 0)
      conversion = proj_create_conversion_mercator_variant_a(
          m_context, 0, lon0, t.k0 > 0 ? t.k0 : 1, t.falseEasting, t.falseNorthing, "degree",
          kDegree, "metre", 1);
    PJ* base = conversion != nullptr ? proj_create(m_context, geographic.c_str()) : nullptr;
    PJ* cs = base != nullptr && proj_get_type(base) == PJ_TYPE_GEOGRAPHIC_2D_CRS
                 ? proj_create_cartesian_2D_cs(m_context, PJ_CART2D_EASTING_NORTHING,
                                               t.linearUnit == 1 ? "metre" : "unit", t.linearUnit)
                 : nullptr;
    PJ* crs = cs != nullptr ? proj_create_projected_crs(m_context, "chart", base, conversion, cs)
                            : nullptr;
    const char* wkt = crs != nullptr ? proj_as_wkt(m_context, crs, PJ_WKT2_2019, nullptr) : nullptr;
    std::string text = wkt != nullptr ? wkt : "";
    proj_destroy(crs);
    proj_destroy(cs);
    proj_destroy(base);
    proj_destroy(conversion);
    return text;
  }

  // The areas of the conversions to WGS 84 (or the frame it was retargeted
  // to) proj_create_crs_to_crs chooses among for the system source (the
  // same settings: ballparks allowed, conversions needing a grid that is not
  // installed left out, any area).
  std::vector<ConversionArea> ListAreas(const PJ* source, bool rectangles = false) {
    std::vector<ConversionArea> areas;
    PJ* wgs84 = source != nullptr ? proj_create(m_context, m_target.c_str()) : nullptr;
    PJ_OPERATION_FACTORY_CONTEXT* factory =
        wgs84 != nullptr
            ? NewOperationFactory(PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID)
            : nullptr;
    if (factory != nullptr) {
      PJ_OBJ_LIST* list = proj_create_operations(m_context, source, wgs84, factory);
      if (rectangles) FindRectangles(list);
      const int count = list != nullptr ? proj_list_get_count(list) : 0;
      for (int i = 0; i < count; ++i) {
        PJ* op = proj_list_get(m_context, list, i);
        ConversionArea area;
        if (op != nullptr && !proj_coordoperation_has_ballpark_transformation(m_context, op) &&
            proj_get_area_of_use(m_context, op, &area.west, &area.south, &area.east, &area.north,
                                 nullptr) &&
            area.west >= -180 && area.east <= 180 && area.south >= -90 && area.north <= 90 &&
            area.south <= area.north)
          areas.push_back(area);
        proj_destroy(op);
      }
      proj_list_destroy(list);
      proj_operation_factory_context_destroy(factory);
    }
    proj_destroy(wgs84);
    return areas;
  }

  // Lists the areas of PROJ's conversions from the system handed over and
  // of those of the datum itself (a conversion from a projected system has
  // the area of the datum's conversion cut to that of the system).
  void ListAreas() {
    m_areas = ListAreas(m_source, true);
    if (!m_projected) {
      m_datumAreas = m_areas;
      return;
    }
    PJ* geographic = SourceGeographic();
    m_datumAreas = ListAreas(geographic);
    proj_destroy(geographic);
  }

  // Whether PROJ took used for the position lon, lat (degrees east of
  // Greenwich) outside that conversion's own area, where no conversion of
  // the datum has its area: PROJ picks a conversion by its area projected
  // into the chart's system, a rectangle reaching beyond the area itself,
  // and such a position is as far from any known shift as one PROJ keeps
  // as it is. (One in the area of another conversion of the datum is left
  // to PROJ's choice, as GDAL leaves it.)
  bool BeyondEveryArea(const Taken& used, double lon, double lat) const {
    if (!used.hasArea || used.area.Holds(lon, lat)) return false;
    for (const ConversionArea& area : m_datumAreas)
      if (area.Holds(lon, lat)) return false;
    return true;
  }

  void Open() {
    m_source = proj_create(m_context, m_text.c_str());
    if (m_source == nullptr) return;
    // The geographic system itself (a system carrying its shift to WGS 84
    // is that system bound to WGS 84).
    if (PJ* geographic = SourceGeographic()) {
      // (Named by the database when the keys give its code.)
      PJ* datum = m_coded ? nullptr : proj_crs_get_datum_forced(m_context, geographic);
      if (datum != nullptr) {
        if (const char* name = proj_get_name(datum)) m_datumName = name;
        proj_destroy(datum);
      }
      // Its unit and prime meridian: PROJ takes positions in the system's
      // own unit (grads for NTF (Paris)), east of its own meridian.
      if (PJ* cs = proj_crs_get_coordinate_system(m_context, geographic)) {
        double factor = 0;
        if (proj_cs_get_axis_info(m_context, cs, 0, nullptr, nullptr, nullptr, &factor, nullptr,
                                  nullptr, nullptr) &&
            factor > 0)
          m_unitDegrees = ExactDegrees(factor);
        proj_destroy(cs);
      }
      if (PJ* pm = proj_get_prime_meridian(m_context, geographic)) {
        double longitude = 0, factor = 0;
        if (proj_prime_meridian_get_parameters(m_context, pm, &longitude, &factor, nullptr) &&
            std::isfinite(longitude) && factor > 0)
          m_meridian = longitude * ExactDegrees(factor);
        proj_destroy(pm);
      }
      proj_destroy(geographic);
    }
    PJ* wgs84 = proj_create(m_context, m_target.c_str());
    if (wgs84 == nullptr) return;
    if (PJ* raw = proj_create_crs_to_crs_from_pj(m_context, m_source, wgs84, nullptr, nullptr)) {
      m_conversion = proj_normalize_for_visualization(m_context, raw);
      proj_destroy(raw);
    }
    proj_destroy(wgs84);
  }

  // Degrees in radians of an angle unit (PROJ's factor): exactly 1 for the
  // degree and 0.9 for the grad, so that positions handed to PROJ on the
  // edge of the area of one of its conversions stay on it.
  static double ExactDegrees(double radians) {
    const double degrees = radians * (180 / kPi);
    const double rounded = std::round(degrees * 1e9) / 1e9;
    return std::fabs(degrees - rounded) < 1e-12 ? rounded : degrees;
  }

  bool OnGrs80OrWgs84(const PJ* object) const {
    PJ* ellipsoid = proj_get_ellipsoid(m_context, object);
    double a = 0, b = 0;
    const bool got = ellipsoid != nullptr &&
                     proj_ellipsoid_get_parameters(m_context, ellipsoid, &a, &b, nullptr, nullptr);
    proj_destroy(ellipsoid);
    return got && std::fabs(a - 6378137.0) < 0.001 &&
           (std::fabs(b - 6356752.314140) < 0.001 || std::fabs(b - 6356752.314245) < 0.001);
  }

  PJ* SourceGeographic() const {
    if (m_source == nullptr) return nullptr;
    return proj_get_type(m_source) == PJ_TYPE_BOUND_CRS
               ? proj_get_source_crs(m_context, m_source)
               : proj_crs_get_geodetic_crs(m_context, m_source);
  }

  PJ_COORD Input(double lon, double lat) const {
    double X, Y;
    if (m_projected)
      return GeoToModel(m_projection, lon, lat, &X, &Y) ? proj_coord(X, Y, 0, m_epoch)
                                                        : proj_coord(HUGE_VAL, HUGE_VAL, 0, 0);
    // In -180..180 east of Greenwich, where PROJ looks for the areas of its
    // conversions: 200 E is 160 W, and not a place beyond every area.
    return proj_coord((NormalLongitude(lon) - m_meridian) / m_unitDegrees, lat / m_unitDegrees, 0,
                      m_epoch);
  }

  // PROJ's conversion of lon, lat and the operation it used (to be freed).
  bool Convert(double lon, double lat, PJ_COORD* out, PJ** used) {
    if (m_conversion == nullptr) return false;
    proj_errno_reset(m_conversion);
    *out = proj_trans(m_conversion, PJ_FWD, Input(lon, lat));
    if (proj_errno(m_conversion) != 0) return false;
    *used = proj_trans_get_last_used_operation(m_conversion);
    return true;
  }

  // The number of an operation, by its name.
  int OperationIndex(PJ* op) {
    const char* name = op != nullptr ? proj_get_name(op) : nullptr;
    const std::string text = name != nullptr ? name : "";
    const auto it = std::find(m_operations.begin(), m_operations.end(), text);
    if (it != m_operations.end()) return int(it - m_operations.begin());
    m_operations.push_back(text);
    return int(m_operations.size()) - 1;
  }

  // The name of the prime meridian at degrees east of Greenwich, as the
  // database knows it; "Greenwich" for 0, "" when it knows none there.
  std::string MeridianName(double degrees) const {
    if (!std::isfinite(degrees) || std::fabs(degrees) < 1e-9) return "Greenwich";
    std::string name;
    PROJ_STRING_LIST codes =
        proj_get_codes_from_database(m_context, "EPSG", PJ_TYPE_PRIME_MERIDIAN, false);
    for (PROJ_STRING_LIST code = codes; code != nullptr && *code != nullptr && name.empty();
         ++code) {
      PJ* pm = proj_create_from_database(m_context, "EPSG", *code, PJ_CATEGORY_PRIME_MERIDIAN,
                                         false, nullptr);
      double longitude = 0, factor = 0;
      if (pm != nullptr &&
          proj_prime_meridian_get_parameters(m_context, pm, &longitude, &factor, nullptr) &&
          std::fabs(longitude * factor / CHART_DEG_TO_RAD - degrees) < 1e-7)
        if (const char* n = proj_get_name(pm)) name = n;
      proj_destroy(pm);
    }
    proj_string_list_destroy(codes);
    return name;
  }

  std::string m_text;  // the definition PROJ was given
  bool m_coded = false;
  bool m_projected = false;     // positions handed over projected
  ChartTransform m_projection;  // by this
  PJ_CONTEXT* m_context = nullptr;
  PJ* m_source = nullptr;
  PJ* m_conversion = nullptr;
  PJ* m_fallback = nullptr;  // the conversion carried on where PROJ knows none
  int m_fallbackOperation = -1;
  double m_anchorLon = 0, m_anchorLat = 0;  // where it was taken
  std::vector<std::string> m_operations;    // the names of the operations met
  std::string m_datumName;
  // The system positions are converted into: WGS 84, or one of its frame
  // (RetargetToFrame); and the time (decimal year) handed with each position,
  // which only a conversion that changes with time reads (HUGE_VAL: that
  // conversion's own reference time, as GDAL and cs2cs hand none).
  std::string m_target = "EPSG:4326";
  double m_epoch = HUGE_VAL;
  std::vector<ConversionArea> m_areas;              // see Areas
  std::vector<ConversionArea> m_datumAreas;         // of the datum's own conversions
  std::vector<std::array<double, 4>> m_rectangles;  // see Held
  bool m_rectanglesKnown = false;
  std::map<uint64_t, Taken> m_taken;  // by the rectangles holding positions
  bool m_datumOnGrs80OrWgs84 = false;
  double m_unitDegrees = 1;
  double m_meridian = 0;
};

}  // namespace

// The conversions of a chart's datum for the cells of its grid across which
// PROJ's conversion changes: one conversion per thread at a time, each with
// its own PROJ context: the one set up with the chart, and more made like it
// as threads need them, kept for the next. (Making one reads only what a
// conversion keeps unchanged, so it may be made while the first is in use.)
// Such a cell is divided, the first time a position falls in it, into
// kSubCells x kSubCells sub-cells whose nodes PROJ converts, each with the
// operation it used: the shift is interpolated inside a sub-cell whose
// nodes share one operation; a sub-cell across the change is divided again
// (kFinerCells x kFinerCells) when first used, and only positions in the
// parts of that across the change are converted by PROJ one by one. (Some
// 5 kB a cell, and 1.5 kB a sub-cell across the change, when used.)
struct ChartDatumDirect {
  static constexpr int kSubCells = 16;   // across and down a cell
  static constexpr int kFinerCells = 8;  // across and down a sub-cell across the change
  struct Cell;
  struct SubGrid {
    int cells = 0;                 // across and down
    std::vector<double> lon, lat;  // the shifts at the nodes, row by row
    std::vector<uint8_t> direct;   // one flag a sub-cell, row by row
    // For the sub-cells across the change, finer grids (one slot a
    // sub-cell); none in a finer grid itself.
    std::unique_ptr<Cell[]> finer;
  };
  struct Cell {
    std::once_flag made;
    std::unique_ptr<SubGrid> grid;  // set once, under made
  };
  // Where the area of one of PROJ's conversions lies on the image, as PROJ
  // sees it (pixels; left, top, right, bottom): its edge lies between the
  // inner and the outer rectangle. A cell or sub-cell that meets the edge is
  // treated as one across a change of the conversion, however small the
  // area.
  struct AreaBand {
    double inner[4];
    double outer[4];
  };
  std::vector<AreaBand> bands;

  ChartDatumDirect(std::unique_ptr<DatumConversion> first, size_t cellCount)
      : model(first.get()), cells(std::make_unique<Cell[]>(cellCount)), cellCount(cellCount) {
    idle.push_back(std::move(first));
  }
  std::mutex mutex;              // guards idle
  const DatumConversion* model;  // owned by idle, or by a thread using it
  std::vector<std::unique_ptr<DatumConversion>> idle;
  std::unique_ptr<Cell[]> cells;  // one a cell of the grid (only those across a change are used)
  size_t cellCount;
  std::atomic<unsigned long long> directCount{0};  // positions converted one by one

  std::unique_ptr<DatumConversion> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    if (idle.empty()) return std::make_unique<DatumConversion>(*model);
    std::unique_ptr<DatumConversion> conversion = std::move(idle.back());
    idle.pop_back();
    return conversion;
  }
  void Give(std::unique_ptr<DatumConversion> conversion) {
    std::lock_guard<std::mutex> lock(mutex);
    idle.push_back(std::move(conversion));
  }
};

namespace {

// A datum's shift beyond this many degrees (some 11 km) is not a datum's.
constexpr double kLargestDatumShift = 0.1;

// Where the areas of PROJ's conversions lie on the image. PROJ picks a
// conversion for a position by the rectangle that holds the area's edge,
// sampled at 21 points a side, in the system positions are handed over in
// (the chart's own coordinates, which are its pixels' straight lines); the
// same edge sampled densely gives the outer bound of the band the rectangle's
// edge lies in. Areas whose band does not reach the image are left out.
std::vector<ChartDatumDirect::AreaBand> AreaBandsOnImage(const ChartKeyHandle* keys,
                                                         const std::vector<ConversionArea>& areas) {
  std::vector<ChartDatumDirect::AreaBand> bands;
  const double w = keys->width, h = keys->length;
  if (!(w > 0 && h > 0)) return bands;
  constexpr double kMargin = 1;  // pixels
  for (const ConversionArea& area : areas) {
    ChartDatumDirect::AreaBand band{};
    bool found[2] = {false, false};
    const double east = area.east < area.west ? area.east + 360 : area.east;
    int k = 0;
    for (int steps : {20, 200}) {
      double* box = k == 0 ? band.inner : band.outer;
      for (int side = 0; side < 4; ++side)
        for (int i = 0; i <= steps; ++i) {
          const double f = double(i) / steps;
          const double lon = side < 2    ? area.west + f * (east - area.west)
                             : side == 2 ? area.west
                                         : east;
          const double lat = side == 0   ? area.south
                             : side == 1 ? area.north
                                         : area.south + f * (area.north - area.south);
          double x, y;
          if (RawGeoToImage(keys, lon, lat, &x, &y) != 1) continue;
          if (!found[k]) {
            box[0] = box[2] = x;
            box[1] = box[3] = y;
            found[k] = true;
          }
          box[0] = std::min(box[0], x);
          box[1] = std::min(box[1], y);
          box[2] = std::max(box[2], x);
          box[3] = std::max(box[3], y);
        }
      ++k;
    }
    if (!found[0] || !found[1]) continue;
    for (int i = 0; i < 2; ++i) {
      band.outer[i] = std::min(band.outer[i], band.inner[i]) - kMargin;
      band.outer[i + 2] = std::max(band.outer[i + 2], band.inner[i + 2]) + kMargin;
      band.inner[i] += kMargin;
      band.inner[i + 2] -= kMargin;
    }
    const double* o = band.outer;
    if (o[2] < 0 || o[0] > w || o[3] < 0 || o[1] > h) continue;
    // An area holding the whole image has no edge on it.
    const double* in = band.inner;
    if (in[0] < 0 && in[1] < 0 && in[2] > w && in[3] > h) continue;
    bands.push_back(band);
  }
  return bands;
}

// Whether the edge of an area of bands meets the part of the image from
// (left, top) to (right, bottom), or an area lies in it whole.
bool MeetsAreaEdge(const std::vector<ChartDatumDirect::AreaBand>& bands, double left, double top,
                   double right, double bottom) {
  for (const ChartDatumDirect::AreaBand& b : bands) {
    const bool meets =
        right >= b.outer[0] && left <= b.outer[2] && bottom >= b.outer[1] && top <= b.outer[3];
    const bool inside =
        left > b.inner[0] && right < b.inner[2] && top > b.inner[1] && bottom < b.inner[3];
    if (meets && !inside) return true;
  }
  return false;
}

// The shift to WGS 84 (degrees) of the position of chart pixel (x, y) and
// the number of PROJ's operation that gave it; false when the pixel has no
// position or the position no shift. *failed tells which: true when the
// position could be had but not its shift.
bool ShiftOfPixel(const ChartKeyHandle* keys, DatumConversion& conversion, double x, double y,
                  double* dLon, double* dLat, bool* failed, int* operation = nullptr) {
  *failed = false;
  double lon = x, lat = y;
  if (RawImageToGeo(keys, &lon, &lat) != 1 || !std::isfinite(lon) || !(std::fabs(lat) <= 90))
    return false;
  double wLon = lon, wLat = lat;
  if (!conversion.ToWgs84(&wLon, &wLat, operation)) {
    *failed = true;
    return false;
  }
  *dLon = std::remainder(wLon - lon, 360.0);
  *dLat = wLat - lat;
  if (!(std::fabs(*dLon) < kLargestDatumShift && std::fabs(*dLat) < kLargestDatumShift)) {
    *failed = true;
    return false;
  }
  return true;
}

// The cell of the grid holding chart pixel (x, y) (the nearest edge's
// beyond the image) and the place of the pixel in it (0..1 across and down).
void ShiftCell(const ChartTransform& t, double x, double y, int* i, int* j, double* fx,
               double* fy) {
  const auto place = [](double v, double first, double step, int nodes, int* cell, double* f) {
    double u = (v - first) / step;
    if (!(u > 0)) u = 0;
    if (u > nodes - 1) u = nodes - 1;
    *cell = std::min(int(u), std::max(0, nodes - 2));
    *f = nodes > 1 ? u - *cell : 0;
  };
  place(x, t.shiftLeft, t.shiftStepX, t.shiftColumns, i, fx);
  place(y, t.shiftTop, t.shiftStepY, t.shiftRows, j, fy);
}

// The shift at chart pixel (x, y), interpolated between the grid's nodes.
void InterpolatedShift(const ChartTransform& t, double x, double y, double* dLon, double* dLat) {
  if (t.shiftColumns <= 0 || t.shiftRows <= 0) {
    *dLon = *dLat = 0;
    return;
  }
  int i, j;
  double fx, fy;
  ShiftCell(t, x, y, &i, &j, &fx, &fy);
  const int i1 = std::min(i + 1, t.shiftColumns - 1), j1 = std::min(j + 1, t.shiftRows - 1);
  const auto at = [&](const std::vector<double>& v) {
    const double top =
        v[size_t(j) * t.shiftColumns + i] * (1 - fx) + v[size_t(j) * t.shiftColumns + i1] * fx;
    const double bottom =
        v[size_t(j1) * t.shiftColumns + i] * (1 - fx) + v[size_t(j1) * t.shiftColumns + i1] * fx;
    return top * (1 - fy) + bottom * fy;
  };
  *dLon = at(t.shiftLon);
  *dLat = at(t.shiftLat);
}

// PROJ's shift (degrees) of the position lon, lat (the chart's own) and,
// when asked, the number of the operation that gave it; false when there is
// none, or one too large to be a datum's.
bool DirectShift(DatumConversion& conversion, double lon, double lat, double* dLon, double* dLat,
                 int* operation = nullptr) {
  lon = NormalLongitude(lon);
  double wLon = lon, wLat = lat;
  if (!conversion.ToWgs84(&wLon, &wLat, operation)) return false;
  const double sLon = std::remainder(wLon - lon, 360.0), sLat = wLat - lat;
  if (!(std::fabs(sLon) < kLargestDatumShift && std::fabs(sLat) < kLargestDatumShift)) return false;
  *dLon = sLon;
  *dLat = sLat;
  return true;
}

// The sub-grid of cells x cells over the part of the image of width w and
// height h from pixel (left, top) (see ChartDatumDirect), its nodes
// converted by one conversion (whose operation numbers are its own); with
// finer, with slots for finer grids of the sub-cells across a change.
std::unique_ptr<ChartDatumDirect::SubGrid> MakeSubGrid(
    const ChartKeyHandle* keys, DatumConversion& conversion,
    const std::vector<ChartDatumDirect::AreaBand>& bands, double left, double top, double w,
    double h, int cells, bool finer) {
  constexpr int kNoShift = -2;
  const int n = cells, nodes = cells + 1;
  auto grid = std::make_unique<ChartDatumDirect::SubGrid>();
  grid->cells = n;
  grid->lon.assign(size_t(nodes) * nodes, 0);
  grid->lat.assign(size_t(nodes) * nodes, 0);
  grid->direct.assign(size_t(n) * n, 0);
  std::vector<int> operation(size_t(nodes) * nodes, kNoShift);
  for (int b = 0; b < nodes; ++b)
    for (int a = 0; a < nodes; ++a) {
      const size_t k = size_t(b) * nodes + a;
      double lon = left + w * a / n, lat = top + h * b / n;
      int op = -1;
      if (RawImageToGeo(keys, &lon, &lat) == 1 && std::isfinite(lon) && std::fabs(lat) <= 90 &&
          DirectShift(conversion, lon, lat, &grid->lon[k], &grid->lat[k], &op))
        operation[k] = op;
    }
  bool anyDirect = false;
  for (int b = 0; b < n; ++b)
    for (int a = 0; a < n; ++a) {
      const size_t k = size_t(b) * nodes + a;
      const int op = operation[k];
      const bool across = op == kNoShift || operation[k + 1] != op || operation[k + nodes] != op ||
                          operation[k + nodes + 1] != op ||
                          MeetsAreaEdge(bands, left + w * a / n, top + h * b / n,
                                        left + w * (a + 1) / n, top + h * (b + 1) / n);
      grid->direct[size_t(b) * n + a] = across;
      anyDirect = anyDirect || across;
    }
  if (finer && anyDirect) grid->finer = std::make_unique<ChartDatumDirect::Cell[]>(size_t(n) * n);
  return grid;
}

// The shift interpolated in the sub-grid of slot c over the part of the
// image of width w and height h from pixel (left, top), made when first
// asked for, at (u, v) in it (0..1 across and down); with finer, in the
// finer grid of a sub-cell across a change of PROJ's conversion. False in
// a part across the change (or where no grid can be made).
bool SubGridShift(const ChartKeyHandle* keys, ChartDatumDirect& direct, ChartDatumDirect::Cell& c,
                  double left, double top, double w, double h, int cells, bool finer, double u,
                  double v, double* dLon, double* dLat) {
  std::call_once(c.made, [&] {
    std::unique_ptr<DatumConversion> conversion = direct.Take();
    c.grid = MakeSubGrid(keys, *conversion, direct.bands, left, top, w, h, cells, finer);
    direct.Give(std::move(conversion));
  });
  const ChartDatumDirect::SubGrid* grid = c.grid.get();
  if (grid == nullptr) return false;
  const int n = grid->cells, nodes = n + 1;
  const int a = std::clamp(int(u * n), 0, n - 1), b = std::clamp(int(v * n), 0, n - 1);
  const size_t cell = size_t(b) * n + a;
  if (grid->direct[cell]) {
    if (grid->finer == nullptr) return false;
    return SubGridShift(keys, direct, grid->finer[cell], left + w * a / n, top + h * b / n, w / n,
                        h / n, ChartDatumDirect::kFinerCells, false, u * n - a, v * n - b, dLon,
                        dLat);
  }
  const double gx = u * n - a, gy = v * n - b;
  const size_t k = size_t(b) * nodes + a;
  const auto at = [&](const std::vector<double>& s) {
    return (s[k] * (1 - gx) + s[k + 1] * gx) * (1 - gy) +
           (s[k + nodes] * (1 - gx) + s[k + nodes + 1] * gx) * gy;
  };
  *dLon = at(grid->lon);
  *dLat = at(grid->lat);
  return true;
}

// The shift at chart pixel (x, y), whose position in the chart's own
// system is lon, lat: interpolated between the grid's nodes, or in a cell
// across a change of PROJ's conversion between the nodes of its finer
// grids; PROJ's own in the parts across the change (and beyond the image
// there).
void ShiftAt(const ChartKeyHandle* keys, double x, double y, double lon, double lat, double* dLon,
             double* dLat) {
  const ChartTransform& t = keys->transform;
  ChartDatumDirect* direct = t.shiftConversion.get();
  if (!t.shiftDirect.empty() && direct != nullptr && t.shiftColumns > 1 && t.shiftRows > 1) {
    int i, j;
    double fx, fy;
    ShiftCell(t, x, y, &i, &j, &fx, &fy);
    const size_t cell = size_t(j) * (t.shiftColumns - 1) + i;
    if (cell < t.shiftDirect.size() && t.shiftDirect[cell] && cell < direct->cellCount) {
      // The place in the cell, not held to it beyond the image.
      const double u = (x - t.shiftLeft) / t.shiftStepX - i,
                   v = (y - t.shiftTop) / t.shiftStepY - j;
      if (u >= 0 && u <= 1 && v >= 0 && v <= 1 &&
          SubGridShift(keys, *direct, direct->cells[cell], t.shiftLeft + i * t.shiftStepX,
                       t.shiftTop + j * t.shiftStepY, t.shiftStepX, t.shiftStepY,
                       ChartDatumDirect::kSubCells, true, u, v, dLon, dLat))
        return;
      direct->directCount.fetch_add(1, std::memory_order_relaxed);
      std::unique_ptr<DatumConversion> conversion = direct->Take();
      const bool done = DirectShift(*conversion, lon, lat, dLon, dLat);
      direct->Give(std::move(conversion));
      if (done) return;
    }
  }
  InterpolatedShift(t, x, y, dLon, dLat);
}

// The words of a refusal of the chart's datum.
std::string DatumRefusal(const ChartTransform& t, const std::string& where = "") {
  return "its datum " + (t.datumName.empty() ? std::string("") : t.datumName + " ") +
         "cannot be converted to WGS 84" + where;
}

// Lays the grid of shifts over the image: nodes are added (their number
// across and down doubled) until the shift interpolated half-way between
// them is within a hundredth of a pixel (or 2 cm) of PROJ's, up to 65 x 65
// nodes. Where PROJ's conversion changes inside a cell (the nodes round it,
// or its middle, converted by different operations) the cell is converted
// by PROJ directly, and the grid is made as dense as it goes, so that as
// few positions as can be are. A cell that the edge of the area of one of
// PROJ's conversions meets (bands) is converted so too, whatever its nodes
// say: an area smaller than a cell may lie between them. A chart of a
// country or less takes 9 x 9.
// An image of no known size has one node, at its first pixel. False, with
// the datum error set, when a position of the chart has no shift to WGS 84.
bool LayShiftGrid(ChartKeyHandle* keys, DatumConversion& conversion,
                  const std::vector<ChartDatumDirect::AreaBand>& bands) {
  ChartTransform& t = keys->transform;
  const double w = keys->width, h = keys->length;
  const bool sized = w > 0 && h > 0;
  constexpr int kFirstCells = 8, kMostCells = 64;
  constexpr double kPixelTolerance = 0.01, kMetreTolerance = 0.02;
  constexpr double kMetresPerDegree = 111320;
  // Refused, naming the position that has no shift.
  const auto refuse = [&](double x, double y) {
    double lon = x, lat = y;
    RawImageToGeo(keys, &lon, &lat);
    t.datumError = DatumRefusal(t, " at " + PositionText(lon, lat));
    return false;
  };
  for (int cells = sized ? kFirstCells : 0;; cells *= 2) {
    const int nodes = cells + 1;
    t.shiftColumns = t.shiftRows = nodes;
    t.shiftLeft = t.shiftTop = 0;
    t.shiftStepX = sized ? w / cells : 1;
    t.shiftStepY = sized ? h / cells : 1;
    t.shiftLon.assign(size_t(nodes) * nodes, 0);
    t.shiftLat.assign(size_t(nodes) * nodes, 0);
    t.shiftDirect.clear();
    std::vector<int> operation(size_t(nodes) * nodes, -1);
    bool complete = true;
    for (int j = 0; j < nodes; ++j)
      for (int i = 0; i < nodes; ++i) {
        bool failed = false;
        const size_t k = size_t(j) * nodes + i;
        if (!ShiftOfPixel(keys, conversion, i * t.shiftStepX, j * t.shiftStepY, &t.shiftLon[k],
                          &t.shiftLat[k], &failed, &operation[k])) {
          if (failed) return refuse(i * t.shiftStepX, j * t.shiftStepY);
          complete = false;
        }
      }
    // A chart parts of which have no position lies off the globe, which the
    // placement checks tell; its shift is the one at its centre.
    if (!complete || !sized) return complete;
    std::vector<uint8_t> direct(size_t(cells) * cells, 0);
    bool anyDirect = false;
    double worst = 0;
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i) {
        const size_t k = size_t(j) * nodes + i;
        const int op = operation[k];
        bool mixed =
            operation[k + 1] != op || operation[k + nodes] != op || operation[k + nodes + 1] != op;
        const double x = (i + 0.5) * t.shiftStepX, y = (j + 0.5) * t.shiftStepY;
        double dLon, dLat, iLon, iLat;
        bool failed = false;
        int middle = -1;
        if (!ShiftOfPixel(keys, conversion, x, y, &dLon, &dLat, &failed, &middle)) {
          if (failed) return refuse(x, y);
          continue;
        }
        mixed = mixed || middle != op;
        if (mixed) {
          direct[size_t(j) * cells + i] = 1;
          anyDirect = true;
          continue;
        }
        InterpolatedShift(t, x, y, &iLon, &iLat);
        // The error in pixels, from the size of a pixel there.
        double lon0 = x, lat0 = y, lonX = x + 1, latX = y, lonY = x, latY = y + 1;
        if (RawImageToGeo(keys, &lon0, &lat0) != 1 || RawImageToGeo(keys, &lonX, &latX) != 1 ||
            RawImageToGeo(keys, &lonY, &latY) != 1)
          continue;
        const double c = std::cos(lat0 * CHART_DEG_TO_RAD);
        const double pixel =
            kMetresPerDegree * std::min(std::hypot((lonX - lon0) * c, latX - lat0),
                                        std::hypot((lonY - lon0) * c, latY - lat0));
        const double metres = kMetresPerDegree * std::hypot((iLon - dLon) * c, iLat - dLat);
        if (metres > kMetreTolerance && pixel > 0) {
          worst = std::max(worst, metres / pixel / kPixelTolerance);
          // At the most nodes, a cell whose shift still bends beyond the
          // tolerance (a shift grid of PROJ's finer than the cells) is
          // divided as well: its finer grid follows PROJ's.
          if (cells >= kMostCells && metres / pixel > kPixelTolerance) {
            direct[size_t(j) * cells + i] = 1;
            anyDirect = true;
          }
        }
      }
    if (cells >= kMostCells || (worst <= 1 && !anyDirect)) {
      // Cells an area's edge meets are divided too, however small the area.
      for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
          if (MeetsAreaEdge(bands, i * t.shiftStepX, j * t.shiftStepY, (i + 1) * t.shiftStepX,
                            (j + 1) * t.shiftStepY)) {
            direct[size_t(j) * cells + i] = 1;
            anyDirect = true;
          }
      if (anyDirect) t.shiftDirect = std::move(direct);
      return true;
    }
  }
}

// The conversion carried on where PROJ knows no shift: PROJ's at the centre
// of the chart, or else at the node nearest to it of a grid over the image
// where PROJ knows one, so that a chart reaching beyond the area of its
// datum's shift is placed alike wherever its centre lies. False when PROJ
// knows a shift nowhere on the chart; the chart's extent in the chart's own
// degrees (west, south, east, north) is then in *extent.
bool FindCarriedShift(const ChartKeyHandle* keys, DatumConversion& conversion, double extent[4]) {
  const double w = keys->width, h = keys->length;
  const bool sized = w > 0 && h > 0;
  constexpr int kCells = 64;
  const double cx = sized ? w / 2 : 0, cy = sized ? h / 2 : 0;
  std::vector<std::pair<double, double>> pixels = {{cx, cy}};
  if (sized)
    for (int j = 0; j <= kCells; ++j)
      for (int i = 0; i <= kCells; ++i) pixels.emplace_back(w * i / kCells, h * j / kCells);
  std::stable_sort(pixels.begin() + 1, pixels.end(), [&](const auto& p, const auto& q) {
    return std::hypot(p.first - cx, p.second - cy) < std::hypot(q.first - cx, q.second - cy);
  });
  double centreLon = keys->transform.centreLongitude;
  // (The whole globe when no pixel has a position.)
  extent[0] = -180;
  extent[1] = -90;
  extent[2] = 180;
  extent[3] = 90;
  bool found = false;
  for (const auto& [x, y] : pixels) {
    double lon = x, lat = y;
    if (RawImageToGeo(keys, &lon, &lat) != 1 || !std::isfinite(lon) || !(std::fabs(lat) <= 90))
      continue;
    if (conversion.TakeFallbackAt(lon, lat)) return true;
    lon = LongitudeNear(lon, centreLon);
    if (!found) {
      extent[0] = extent[2] = lon;
      extent[1] = extent[3] = lat;
      found = true;
    }
    extent[0] = std::min(extent[0], lon);
    extent[1] = std::min(extent[1], lat);
    extent[2] = std::max(extent[2], lon);
    extent[3] = std::max(extent[3], lat);
  }
  return false;
}

// The datums that realise the frame of WGS 84 (the International
// Terrestrial Reference System), each with its geographic system, by their
// EPSG codes, as the EPSG dataset defines them: the WGS 84 ensemble and its
// realisations from G730 on (WGS 84 (Transit), a metre or two from the later
// ones, is left out); the ITRFs; the IGS's solutions of them; the SIRGAS
// continuous network's solutions; and the national datums the dataset
// defines by ITRF coordinates at a time: China 2000 (ITRF97 at 2000.0),
// GDM2000 (ITRF2000 at 2000.0), IGD05 (ITRF2000) and IGD05/12 (ITRF2008).
// Positions on any of them and in WGS 84 differ by the movement of the
// ground since that time and the frames' own differences: well under a
// metre. Datums defined from another one by a shift of their own (IG05
// Intermediate, NAD83 and its realisations, ETRS89) are not among them,
// however close.
struct Wgs84FrameSystem {
  int datum;
  int system;  // its geographic system (2D)
  bool chain;  // tried as the end of a chain of conversions (in this order)
};
constexpr Wgs84FrameSystem kWgs84FrameSystems[] = {
    // National datums (tried first: the database finds a conversion into
    // them at once).
    {1043, 4490, true},   // China 2000
    {6742, 4742, true},   // GDM2000
    {1114, 7136, true},   // IGD05
    {1143, 7136, false},  // IGD05 (its former code)
    {1115, 7139, true},   // IGD05/12
    {1145, 7139, false},  // IGD05/12 (its former code)
    // The ITRFs most often converted into.
    {1165, 9000, true},   // ITRF2014
    {1061, 8999, true},   // ITRF2008
    {1322, 9990, true},   // ITRF2020
    {6656, 8997, true},   // ITRF2000
    {6655, 8996, true},   // ITRF97
    {6654, 8995, true},   // ITRF96
    {6896, 8998, false},  // ITRF2005
    {6653, 8994, false},  // ITRF94
    {6652, 8993, false},  // ITRF93
    {6651, 8992, false},  // ITRF92
    {6650, 8991, false},  // ITRF91
    {6649, 8990, false},  // ITRF90
    {6648, 8989, false},  // ITRF89
    {6647, 8988, false},  // ITRF88
    // WGS 84.
    {6326, 4326, false},  // the ensemble
    {1152, 9053, false},  // G730
    {1153, 9054, false},  // G873
    {1154, 9055, false},  // G1150
    {1155, 9056, false},  // G1674
    {1156, 9057, false},  // G1762
    {1309, 9755, false},  // G2139
    // The IGS's.
    {1244, 9003, false},  // IGS97
    {1245, 9006, false},  // IGS00
    {1246, 9009, false},  // IGb00
    {1247, 9012, false},  // IGS05
    {1141, 9014, false},  // IGS08
    {1248, 9017, false},  // IGb08
    {1191, 9019, false},  // IGS14
    {1272, 9380, false},  // IGb14
    // SIRGAS-CON's (DGF00P01 .. SIR15P01).
    {1227, 8972, false},
    {1228, 8973, false},
    {1229, 8974, false},
    {1230, 8975, false},
    {1231, 8976, false},
    {1232, 8977, false},
    {1233, 8978, false},
    {1234, 8979, false},
    {1235, 8980, false},
    {1236, 8981, false},
    {1237, 8982, false},
    {1238, 8983, false},
    {1239, 8984, false},
    {1240, 8985, false},
    {1241, 8986, false},
};

// Whether a datum (its EPSG code) realises the frame of WGS 84.
bool IsWgs84FrameDatum(int datum) {
  return std::any_of(std::begin(kWgs84FrameSystems), std::end(kWgs84FrameSystems),
                     [&](const Wgs84FrameSystem& f) { return f.datum == datum; });
}

// The time now as a decimal year (UTC): the time of the GPS positions
// placed on a chart, handed with them to a conversion that changes with
// time (between a datum fixed to its plate and an ITRF).
double DecimalYearNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const int year = utc.tm_year + 1900;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return year + (utc.tm_yday + (utc.tm_hour + utc.tm_min / 60.0) / 24.0) / (leap ? 366 : 365);
}

// Whether the ellipsoid of the record is GRS 1980 or WGS 84.
bool OnGrs80OrWgs84(const ChartTransform& t) {
  return std::fabs(t.a - 6378137.0) < 0.001 &&
         (std::fabs(t.b - 6356752.314140) < 0.001 || std::fabs(t.b - 6356752.314245) < 0.001);
}

// A grid list in words: "\"a.tif\"", "\"a.tif\" and \"b.tif\"".
std::string GridNamesText(const std::vector<std::string>& grids) {
  std::string text;
  for (size_t i = 0; i < grids.size(); ++i)
    text += (i == 0 ? "" : i + 1 == grids.size() ? " and " : ", ") + ("\"" + grids[i] + "\"");
  return text;
}

// Where PROJ knows no conversion of the chart's datum to WGS 84 on the
// chart, a conversion it knows into a datum of WGS 84's frame
// (kWgs84FrameSystems; IGD05 for IG05 Intermediate, ITRF2014 for
// NAD83(CSRS)v7) places it instead, that datum taken as WGS 84: the
// conversion, with the shift it knows on the chart found (FindCarriedShift),
// and the datum note into *note. Null when there is none; *refusal then
// says why when the database does know one: the grid it needs there is not
// installed, or it is known elsewhere only (with how far from WGS 84 it
// would put the chart). like makes a conversion of the chart's system as
// the first one; extent is the chart's, in degrees (west, south, east,
// north).
std::unique_ptr<DatumConversion> ChainThroughFrame(
    const ChartKeyHandle* keys, DatumConversion& first,
    const std::function<std::unique_ptr<DatumConversion>()>& like, const double extent[4],
    const std::string& shown, std::string* note, std::string* refusal) {
  const ChartTransform& t = keys->transform;
  double lon = keys->width / 2.0, lat = keys->length / 2.0;
  RawImageToGeo(keys, &lon, &lat);
  for (const Wgs84FrameSystem& frame : kWgs84FrameSystems) {
    const std::string target = "EPSG:" + std::to_string(frame.system);
    if (!frame.chain || !first.HasOwnConversionTo(target, -180, -90, 180, 90)) continue;
    // (PROJ would carry a conversion beyond its own area, when it has no
    // other: it is used only on a chart that reaches into that area.)
    const bool here = first.HasOwnConversionTo(target, extent[0], extent[1], extent[2], extent[3]);
    if (!here && !refusal->empty()) continue;
    std::unique_ptr<DatumConversion> chained = like();
    if (chained == nullptr) return nullptr;
    chained->RetargetToFrame(target, DecimalYearNow());
    if (!chained->Usable()) continue;
    const std::string name = chained->TargetDatumName();
    double own[4];
    if (here && FindCarriedShift(keys, *chained, own)) {
      *note = shown + ", moved to " + name + " and taken as WGS 84 to within 1 m";
      return chained;
    }
    // The first one known is the one named.
    if (!refusal->empty()) continue;
    std::vector<std::string> missing;
    chained->KnowsAnyShift(extent[0], extent[1], extent[2], extent[3], &missing);
    std::string area;
    const double metres = chained->MetresByAnyConversion(lon, lat, &area);
    if (!missing.empty())
      *refusal = DatumRefusal(
          t, Format(" where the chart lies: its conversion to %s there needs the grid%s %s, which "
                    "%s not installed",
                    name.c_str(), missing.size() > 1 ? "s" : "", GridNamesText(missing).c_str(),
                    missing.size() > 1 ? "are" : "is"));
    else if (metres >= 0)
      *refusal = Format(
          "its datum %s lies about %.0f m from WGS 84 where the chart lies (about %s) and cannot "
          "be converted to it there: its conversion to %s is known only in %s",
          (t.datumName.empty() ? std::string("of the chart") : t.datumName).c_str(), metres,
          PositionText(lon, lat).c_str(), name.c_str(),
          area.empty() ? "another area" : area.c_str());
  }
  return nullptr;
}

// Refuses a chart on whose datum PROJ knows no shift to WGS 84 anywhere on
// the chart (extent, in degrees: west, south, east, north), naming the grids
// its shift there needs that are not installed, or telling that its shift is
// known elsewhere only.
void RefuseUnshiftedDatum(ChartKeyHandle* keys, DatumConversion& conversion,
                          const double extent[4]) {
  ChartTransform& t = keys->transform;
  std::vector<std::string> missing;
  bool meets = false;
  const bool known =
      conversion.KnowsAnyShift(extent[0], extent[1], extent[2], extent[3], &missing, &meets);
  if (!missing.empty()) {
    t.datumError = DatumRefusal(
        t, Format(" where the chart lies without the grid%s %s, which %s not installed",
                  missing.size() > 1 ? "s" : "", GridNamesText(missing).c_str(),
                  missing.size() > 1 ? "are" : "is"));
    return;
  }
  if (known) {
    double lon = keys->width / 2.0, lat = keys->length / 2.0;
    RawImageToGeo(keys, &lon, &lat);
    // A conversion whose area holds the chart but that PROJ cannot carry
    // out (one it has no method for) is not a chart outside the area.
    t.datumError = DatumRefusal(t, " where the chart lies (about " + PositionText(lon, lat) +
                                       (meets ? "): PROJ knows its conversions there but cannot "
                                                "carry any of them out"
                                              : "), outside the area where its shift is known"));
    return;
  }
  t.datumError = DatumRefusal(t);
}

// How far apart (metres, at most) the chart's positions in WGS 84 lie when
// converted by its EPSG code (code) and by its TOWGS84 key (key), over the
// corners and centre of the image; -1 when either cannot be had.
double ShiftsApart(const ChartKeyHandle* keys, DatumConversion& code, DatumConversion& key) {
  const double w = keys->width, h = keys->length;
  double worst = -1;
  for (const auto& [x, y] :
       std::vector<std::pair<double, double>>{{w / 2, h / 2}, {0, 0}, {w, 0}, {0, h}, {w, h}}) {
    double lon = x, lat = y;
    if (RawImageToGeo(keys, &lon, &lat) != 1 || !std::isfinite(lon) || !(std::fabs(lat) <= 90))
      continue;
    double cLon = lon, cLat = lat, kLon = lon, kLat = lat;
    if (!code.ToWgs84(&cLon, &cLat) || !key.ToWgs84(&kLon, &kLat)) return -1;
    const double c = std::cos(cLat * CHART_DEG_TO_RAD);
    worst =
        std::max(worst, 111320 * std::hypot(std::remainder(kLon - cLon, 360.0) * c, kLat - cLat));
  }
  return worst;
}

}  // namespace

void SetUpChartTransform(ChartKeyHandle* keys) {
  if (keys == nullptr) return;
  SetUpParameters(keys);
  ChartTransform& t = keys->transform;
  if (t.kind == CHART_TRANSFORM_STANDARD && t.projection == CHART_CT_TRANSVERSE_MERCATOR)
    SetUpTransverseMercatorSeries(t);
  // The side of the globe the chart lies on, from its centre (or its first
  // pixel when the image's size is not known).
  double x = keys->width > 0 ? keys->width / 2.0 : 0;
  double y = keys->length > 0 ? keys->length / 2.0 : 0;
  if (RawImageToGeo(keys, &x, &y) != 1 || !std::isfinite(x)) return;
  t.centreLongitude = x;
  // A chart in another geographic system than WGS 84 (ED50, OSGB 1936,
  // NAD27, Tokyo...) is placed with the shift between the two, taken where
  // each position lies: a GPS position drawn on it then lies where the chart
  // shows the place.
  if (!GivesDegrees(t)) return;
  GTIFDefn defn;
  std::memset(&defn, 0, sizeof defn);
  if (keys->gtif == nullptr || !GTIFGetDefn(keys->gtif, &defn)) return;
  const std::string definition = GeographicSystemDefinition(defn);
  if (definition.empty()) {
    if (defn.GCS == kEpsgWgs84 || defn.Datum == kEpsgWgs84Datum)
      t.datumNote = "WGS 84";
    else if (KeysGiveEllipsoid(keys))
      t.datumNote = "datum not given";
    return;
  }
  // A chart in a projected system of an EPSG code is converted from its
  // own coordinates, as GDAL converts them.
  const bool codedProjection = IsProjected(t) && CodedSystem(defn) && defn.PCS > 0 &&
                               defn.PCS != KvUserDefined && !t.webMercator;
  // One of a projection of its own is converted likewise, in its system as
  // built from its keys.
  const bool ownProjection = IsConvertedProjection(t) && !codedProjection && !t.webMercator;
  auto conversion = std::make_unique<DatumConversion>(
      defn, definition, codedProjection || ownProjection ? &t : nullptr,
      codedProjection ? int(defn.PCS) : 0);
  t.datumName = conversion->DatumName();
  // A datum code PROJ does not know is named by its code.
  if (t.datumName.empty() && defn.Datum > 0 && defn.Datum != KvUserDefined)
    t.datumName = Format("of code %d", int(defn.Datum));
  if (!conversion->Usable()) {
    t.datumError = DatumRefusal(t);
    return;
  }
  const std::string shown = t.datumName.empty() ? std::string("its datum") : t.datumName;
  t.datumNote = shown + ", moved to WGS 84";
  double extent[4];
  if (!FindCarriedShift(keys, *conversion, extent)) {
    // PROJ knows no shift to WGS 84 anywhere on the chart. A datum that
    // realises WGS 84's frame (on its ellipsoid or GRS 1980) is the same to
    // within a metre (China 2000, GDM2000): placed unshifted.
    if (IsWgs84FrameDatum(int(defn.Datum)) && OnGrs80OrWgs84(t)) {
      t.datumNote = shown + ", taken as WGS 84 to within 1 m";
      return;
    }
    extent[0] = NormalLongitude(extent[0]);
    extent[2] = NormalLongitude(extent[2]);
    std::string chainNote, chainRefusal;
    auto like = [&] {
      return std::make_unique<DatumConversion>(defn, definition, &t,
                                               codedProjection ? int(defn.PCS) : 0);
    };
    if (auto chained =
            ChainThroughFrame(keys, *conversion, like, extent, shown, &chainNote, &chainRefusal)) {
      conversion = std::move(chained);
      t.datumNote = chainNote;
    } else if (!chainRefusal.empty()) {
      t.datumError = chainRefusal;
      return;
    } else {
      RefuseUnshiftedDatum(keys, *conversion, extent);
      return;
    }
  }
  // A TOWGS84 key beside the system's EPSG code is set aside; said so when
  // it would place the chart elsewhere.
  if (CodedSystem(defn) && HasTowgs84Key(defn)) {
    DatumConversion key(defn, OwnSystemDefinition(defn));
    const double apart = key.Usable() ? ShiftsApart(keys, *conversion, key) : -1;
    if (apart < 0 || apart > 1)
      t.datumNote += Format(
          "; its keys give two shifts for %s: it is placed by its EPSG code, and its TOWGS84 key "
          "(%s)%s is set aside",
          shown.c_str(),
          Format(defn.TOWGS84Count == 3 ? "%g, %g, %g" : "%g, %g, %g, %g, %g, %g, %g",
                 defn.TOWGS84[0], defn.TOWGS84[1], defn.TOWGS84[2], defn.TOWGS84[3],
                 defn.TOWGS84[4], defn.TOWGS84[5], defn.TOWGS84[6])
              .c_str(),
          apart < 0 ? "" : Format(", which would place it %.0f m away,", apart).c_str());
  }
  std::vector<ChartDatumDirect::AreaBand> bands = AreaBandsOnImage(keys, conversion->Areas());
  if (LayShiftGrid(keys, *conversion, bands)) {
    InterpolatedShift(t, keys->width / 2.0, keys->length / 2.0, &t.datumShiftLon, &t.datumShiftLat);
    if (!t.shiftDirect.empty()) {
      t.shiftConversion =
          std::make_shared<ChartDatumDirect>(std::move(conversion), t.shiftDirect.size());
      t.shiftConversion->bands = std::move(bands);
    }
    return;
  }
  t.shiftDirect.clear();
  if (!t.datumError.empty()) {
    t.shiftColumns = t.shiftRows = 0;
    t.shiftLon.clear();
    t.shiftLat.clear();
    return;
  }
  // Parts of the chart have no position: the shift at its centre only.
  double dLon = 0, dLat = 0;
  bool failed = false;
  t.shiftColumns = t.shiftRows = 0;
  if (ShiftOfPixel(keys, *conversion, keys->width / 2.0, keys->length / 2.0, &dLon, &dLat,
                   &failed)) {
    t.shiftColumns = t.shiftRows = 1;
    t.shiftLon = {dLon};
    t.shiftLat = {dLat};
    t.datumShiftLon = dLon;
    t.datumShiftLat = dLat;
  } else if (failed) {
    double lon = keys->width / 2.0, lat = keys->length / 2.0;
    RawImageToGeo(keys, &lon, &lat);
    t.datumError = DatumRefusal(t, " at " + PositionText(lon, lat));
  }
}

// ---------------------------------------------------------------------------
// Sanity of the georeferencing

namespace {

// Pixels and model values (metres or degrees) of any real chart lie far
// inside these bounds; beyond them a value cannot be converted to a pixel.
constexpr double kMaxPixel = 1e9;
constexpr double kMaxModelValue = 1e9;

bool Within(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

// A position in radians: a turn of longitude either way, latitude up to
// the poles.
bool UsablePosition(double lon, double lat) {
  return Within(lon, 2 * kPi) && Within(lat, kPi / 2 + 1e-9);
}

}  // namespace

bool ChartKeysAreUsable(const ChartKeyHandle* keys) {
  if (keys == nullptr) return false;
  const std::vector<double>& T = keys->tiepoints;
  for (size_t i = 0; i < T.size(); ++i) {
    size_t field = i % 6;  // pixel I, J, K, model X, Y, Z
    if (!Within(T[i], field < 3 ? kMaxPixel : kMaxModelValue)) return false;
  }
  for (double v : keys->pixelScale)
    if (!Within(v, kMaxModelValue)) return false;
  for (double v : keys->matrix)
    if (!Within(v, kMaxModelValue)) return false;

  const ChartTransform& t = keys->transform;
  for (double v : {t.a, t.b, t.falseEasting, t.falseNorthing, t.k0, t.M0, t.s})
    if (!Within(v, kMaxModelValue)) return false;
  if (!std::isfinite(t.e) || !UsablePosition(t.longOrigin, t.latOrigin)) return false;
  if (t.kind == CHART_TRANSFORM_THREE_TIEPOINT_MERCATOR) {
    // Degrees; the meridional parts of a pole are infinite.
    for (size_t k = 0; k < 3; ++k)
      if (!Within(T[6 * k + 3], 360) || !(std::fabs(T[6 * k + 4]) < 90)) return false;
  }

  auto boundary = keys->keys.find(ChartBoundaryGeoKey);
  if (boundary != keys->keys.end()) {
    const std::vector<double>& v = boundary->second.doubles;
    for (size_t i = 0; i + 3 < v.size(); i += 4)
      if (!Within(v[i], kMaxPixel) || !Within(v[i + 1], kMaxPixel) ||
          !UsablePosition(v[i + 2], v[i + 3]))
        return false;
  }
  double lon = 0, lat = 0;
  if (ChartKeyGetDouble(keys, GenInfoMarkLongGeoKey, &lon, 0, 1) == 1 &&
      ChartKeyGetDouble(keys, GenInfoMarkLatGeoKey, &lat, 0, 1) == 1 && !UsablePosition(lon, lat))
    return false;
  return true;
}

// ---------------------------------------------------------------------------
// Affine helpers

int TranslateByTiepoints(int count, const double* src, const double* dst, double x, double y,
                         double* outX, double* outY) {
  if (count != 3) return 0;
  int xi, yi;  // the tiepoints that span x and y
  if (src[0] == src[6] && src[1] == src[13]) {
    xi = 12;
    yi = 6;
  } else if (src[0] == src[12] && src[1] == src[7]) {
    xi = 6;
    yi = 12;
  } else {
    return 0;
  }
  double dx = src[xi] - src[0];
  double dy = src[yi + 1] - src[1];
  // Two tiepoints on one column (or row) span nothing.
  if (dx == 0 || dy == 0) return 0;
  *outX = dst[0] + (x - src[0]) / dx * (dst[xi] - dst[0]);
  *outY = dst[1] + (y - src[1]) / dy * (dst[yi + 1] - dst[1]);
  return 1;
}

int InvertGeoTransform(const double g[6], double out[6]) {
  double det = g[0] * g[4] - g[1] * g[3];
  if (std::fabs(det) < 1e-15) return 0;
  double r[6] = {g[4], -g[1], g[1] * g[5] - g[2] * g[4], -g[3], g[0], g[3] * g[2] - g[5] * g[0]};
  for (int i = 0; i < 6; ++i) out[i] = r[i] / det;
  return 1;
}

// ---------------------------------------------------------------------------
// Conversions

namespace {

// Mercator: the latitude whose isometric latitude is psi. Newton's method on
// psi(phi), started from the spherical inverse, converges at every latitude
// (a fixed half step diverges above about 72.6 degrees); it runs to full
// precision, so that the forward projection gives back the same pixel. 0
// when it does not settle within 0.001 second of arc.
int MercatorLatitude(double psi, double e, double* phi) {
  if (!std::isfinite(psi)) return 0;
  double e2 = e * e;
  double p = 2 * std::atan(std::exp(psi)) - kPi / 2;
  double f = IsometricLatitude(p, e) - psi;
  for (int round = 0; round < 100; ++round) {
    double s = std::sin(p);
    double c = std::cos(p);
    double slope = (1 - e2) / ((1 - e2 * s * s) * c);
    double next = p - f / slope;
    // Stay inside the open interval of latitudes.
    if (next >= kPi / 2) next = (p + kPi / 2) / 2;
    if (next <= -kPi / 2) next = (p - kPi / 2) / 2;
    double step = next - p;
    p = next;
    f = IsometricLatitude(p, e) - psi;
    if (std::fabs(step) <= 1e-15) break;
  }
  if (!(std::fabs(f) <= kArcTolerance)) return 0;
  *phi = p;
  return 1;
}

// Transverse Mercator after Krueger, with the coefficients to the sixth
// order in the third flattening n that Karney gives ("Transverse Mercator
// with an accuracy of a few nanometers", 2011): exact to well under a
// millimetre thousands of kilometres from the central meridian, and the
// forward and inverse series agree to the same.

// tan of the conformal latitude from tan of the geographic latitude.
double ConformalTan(double tau, double e) {
  const double tau1 = std::hypot(1.0, tau);
  const double sigma = std::sinh(e * std::atanh(e * tau / tau1));
  return std::hypot(1.0, sigma) * tau - sigma * tau1;
}

// Its inverse by Newton's method.
double GeographicTan(double taup, double e, double e2) {
  const double e2m = 1 - e2;
  double tau = taup / e2m;
  for (int round = 0; round < 10; ++round) {
    const double taupa = ConformalTan(tau, e);
    const double step = (taup - taupa) * (1 + e2m * tau * tau) /
                        (e2m * std::hypot(1.0, tau) * std::hypot(1.0, taupa));
    tau += step;
    if (!(std::fabs(step) >= 1e-15 * std::max(1.0, std::fabs(tau)))) break;
  }
  return tau;
}

void SetUpTransverseMercatorSeries(ChartTransform& t) {
  const double root = std::sqrt(1 - t.e2);
  const double n = (1 - root) / (1 + root);
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
  t.rectifyingRadius = t.a / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
  t.alpha[0] =
      n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800;
  t.alpha[1] =
      13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360;
  t.alpha[2] = 61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440;
  t.alpha[3] = 49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600;
  t.alpha[4] = 34729 * n5 / 80640 - 3418889 * n6 / 1995840;
  t.alpha[5] = 212378941 * n6 / 319334400;
  t.beta[0] = n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360 - 81 * n5 / 512 + 96199 * n6 / 604800;
  t.beta[1] = n2 / 48 + n3 / 15 - 437 * n4 / 1440 + 46 * n5 / 105 - 1118711 * n6 / 3870720;
  t.beta[2] = 17 * n3 / 480 - 37 * n4 / 840 - 209 * n5 / 4480 + 5569 * n6 / 90720;
  t.beta[3] = 4397 * n4 / 161280 - 11 * n5 / 504 - 830251 * n6 / 7257600;
  t.beta[4] = 4583 * n5 / 161280 - 108847 * n6 / 3991680;
  t.beta[5] = 20648693 * n6 / 638668800;
  // The northing of the latitude of origin, on the central meridian.
  const double xip = std::atan(ConformalTan(std::tan(t.latOrigin), t.e));
  double xi = xip;
  for (int j = 0; j < 6; ++j) xi += t.alpha[j] * std::sin(2 * (j + 1) * xip);
  t.xiOrigin = xi;
}

// lambda and phi in radians, lambda counted from the chart's prime meridian.
void TransverseMercatorForward(const ChartTransform& t, double lambda, double phi, double* X,
                               double* Y) {
  const double omega = std::remainder(lambda - t.longOrigin, 2 * kPi);
  const double taup = ConformalTan(std::tan(phi), t.e);
  const double c = std::cos(omega);
  const std::complex<double> zetap(std::atan2(taup, c),
                                   std::asinh(std::sin(omega) / std::hypot(taup, c)));
  std::complex<double> zeta = zetap;
  for (int j = 0; j < 6; ++j) zeta += t.alpha[j] * std::sin(double(2 * (j + 1)) * zetap);
  const double scale = t.k0 * t.rectifyingRadius;
  *X = scale * zeta.imag() + t.falseEasting;
  *Y = scale * (zeta.real() - t.xiOrigin) + t.falseNorthing;
}

int TransverseMercatorInverse(const ChartTransform& t, double easting, double northing, double* lon,
                              double* lat) {
  const double scale = t.k0 * t.rectifyingRadius;
  if (!(scale > 0)) return 0;
  const std::complex<double> zeta((northing - t.falseNorthing) / scale + t.xiOrigin,
                                  (easting - t.falseEasting) / scale);
  std::complex<double> zetap = zeta;
  for (int j = 0; j < 6; ++j) zetap -= t.beta[j] * std::sin(double(2 * (j + 1)) * zeta);
  const double sh = std::sinh(zetap.imag());
  const double c = std::cos(zetap.real());
  const double r = std::hypot(sh, c);
  const double phi = r == 0 ? std::copysign(kPi / 2, std::sin(zetap.real()))
                            : std::atan(GeographicTan(std::sin(zetap.real()) / r, t.e, t.e2));
  const double omega = std::atan2(sh, c);
  if (!std::isfinite(phi) || !std::isfinite(omega)) return 0;
  *lat = phi * CHART_RAD_TO_DEG;
  *lon = (t.longOrigin + omega) * CHART_RAD_TO_DEG;
  return 1;
}

int ThreeTiepointImageToGeo(const ChartTransform& t, double* x, double* y) {
  const ChartTransformPiece* piece;
  bool upper;
  if (t.upper.rowSpan > 0 && (*y <= t.refRow || t.lower.rowSpan == 0)) {
    piece = &t.upper;
    upper = true;
  } else if (t.lower.rowSpan > 0) {
    piece = &t.lower;
    upper = false;
  } else {
    return 0;
  }
  double longitude = (*x - t.refColumn) / t.columnSpan * t.longitudeSpan + t.refLongitude;
  double q, phi, parts;
  if (upper) {
    q = (t.refRow - *y) / piece->rowSpan;
    phi = t.refLatitude + q * piece->latitudeSpan;
    parts = t.refParts + q * piece->partsSpan;
  } else {
    q = (*y - t.refRow) / piece->rowSpan;
    phi = t.refLatitude - q * piece->latitudeSpan;
    parts = t.refParts - q * piece->partsSpan;
  }
  double h = parts - MeridionalParts(phi, t.e2);
  int corrections = 0;
  while (std::fabs(h) >= piece->tolerance) {
    phi += h / piece->partsSpan * piece->latitudeSpan;
    if (++corrections == 10) {
      *x = longitude;
      *y = phi * CHART_RAD_TO_DEG;
      return 0;
    }
    h = parts - MeridionalParts(phi, t.e2);
  }
  // Within the half-row tolerance; the same correction carries on to full
  // precision, so that the inverse gives back the same pixel.
  for (int round = 0; round < 50 && std::fabs(h) > 1e-12 * std::fabs(piece->partsSpan); ++round) {
    double before = phi;
    phi += h / piece->partsSpan * piece->latitudeSpan;
    h = parts - MeridionalParts(phi, t.e2);
    if (phi == before) break;
  }
  if (!std::isfinite(phi)) return 0;
  *x = longitude;
  *y = phi * CHART_RAD_TO_DEG;
  return 1;
}

int ThreeTiepointGeoToImage(const ChartTransform& t, double* x, double* y) {
  double parts = MeridionalParts(*y * CHART_DEG_TO_RAD, t.e2);
  double row;
  // The piece of the latitude's side, or the other one when the chart lacks
  // it (as ThreeTiepointImageToGeo extrapolates rows beyond a missing piece).
  if (t.upper.rowSpan > 0 && (*y >= t.refLatitudeDeg || t.lower.rowSpan <= 0))
    row = t.refRow - (parts - t.refParts) / t.upper.partsSpan * t.upper.rowSpan;
  else if (t.lower.rowSpan > 0)
    row = (t.refParts - parts) / t.lower.partsSpan * t.lower.rowSpan + t.refRow;
  else
    return 0;
  *x = (*x - t.refLongitude) / t.longitudeSpan * t.columnSpan + t.refColumn;
  *y = row;
  return 1;
}

}  // namespace

namespace {

// Chart pixel (raster space of the file) to model coordinates.
int ImageToModel(const ChartKeyHandle* keys, double x, double y, double* X, double* Y) {
  const std::vector<double>& T = keys->tiepoints;
  const std::vector<double>& S = keys->pixelScale;
  const std::vector<double>& M = keys->matrix;
  if (T.size() >= 7 && S.empty())
    return TranslateByTiepoints(int(T.size() / 6), T.data(), T.data() + 3, x, y, X, Y);
  if (M.size() == 16) {
    *X = x * M[0] + y * M[1] + M[3];
    *Y = x * M[4] + y * M[5] + M[7];
    return 1;
  }
  if (S.size() < 3 || T.size() < 6) return 0;
  *X = (x - T[0]) * S[0] + T[3];
  *Y = (y - T[1]) * (-S[1]) + T[4];
  return 1;
}

int ModelToImage(const ChartKeyHandle* keys, double X, double Y, double* x, double* y) {
  const std::vector<double>& T = keys->tiepoints;
  const std::vector<double>& S = keys->pixelScale;
  const std::vector<double>& M = keys->matrix;
  if (T.size() >= 7 && S.empty())
    return TranslateByTiepoints(int(T.size() / 6), T.data() + 3, T.data(), X, Y, x, y);
  if (M.size() == 16) {
    double g[6] = {M[0], M[1], M[3], M[4], M[5], M[7]};
    double inv[6];
    if (!InvertGeoTransform(g, inv)) return 0;
    *x = inv[0] * X + inv[1] * Y + inv[2];
    *y = inv[3] * X + inv[4] * Y + inv[5];
    return 1;
  }
  if (S.size() < 3 || T.size() < 6) return 0;
  if (S[0] == 0 || S[1] == 0) return 0;
  *x = (X - T[3]) / S[0] + T[0];
  *y = (Y - T[4]) / (-S[1]) + T[1];
  return 1;
}

bool IsProjected(const ChartTransform& t) { return t.modelType == CHART_MODEL_PROJECTED; }

// Whether the transform gives degrees of longitude and latitude (the
// projections converted, geographic models, and models that name no
// system, which are taken to be degrees); any other model is passed on.
bool GivesDegrees(const ChartTransform& t) {
  if (t.kind == CHART_TRANSFORM_THREE_TIEPOINT_MERCATOR) return true;
  if (IsProjected(t))
    return t.projection == CHART_CT_MERCATOR || t.projection == CHART_CT_TRANSVERSE_MERCATOR;
  return true;
}

bool IsConvertedProjection(const ChartTransform& t) {
  return IsProjected(t) &&
         (t.projection == CHART_CT_MERCATOR || t.projection == CHART_CT_TRANSVERSE_MERCATOR);
}

// Model coordinates to degrees of longitude and latitude. Longitudes are
// east of Greenwich, not brought into -180..180.
int ModelToGeo(const ChartTransform& t, double X, double Y, double* lon, double* lat) {
  if (IsProjected(t) && t.projection == CHART_CT_MERCATOR) {
    X *= t.linearUnit;
    Y *= t.linearUnit;
    if (t.s == 0) return 0;
    double phi;
    // The inverse must converge at every latitude, or say it did not.
    if (!MercatorLatitude((Y - t.falseNorthing) / t.s, t.e, &phi)) return 0;
    *lon = ((X - t.falseEasting) / t.s + t.longOrigin) * CHART_RAD_TO_DEG + t.primeMeridian;
    *lat = phi * CHART_RAD_TO_DEG;
    return 1;
  }
  if (IsProjected(t) && t.projection == CHART_CT_TRANSVERSE_MERCATOR) {
    if (!TransverseMercatorInverse(t, X * t.linearUnit, Y * t.linearUnit, lon, lat)) return 0;
    *lon += t.primeMeridian;
    return 1;
  }
  if (t.modelType == CHART_MODEL_GEOGRAPHIC) {
    *lon = X * t.angularUnit + t.primeMeridian;
    *lat = Y * t.angularUnit;
    return 1;
  }
  *lon = X;
  *lat = Y;
  return 1;
}

int GeoToModel(const ChartTransform& t, double lon, double lat, double* X, double* Y) {
  // The poles are the edge of both projections.
  if (IsConvertedProjection(t) && !(std::fabs(lat) <= 90)) return 0;
  if (IsProjected(t) && t.projection == CHART_CT_MERCATOR) {
    lon -= t.primeMeridian;
    *Y = (t.s * IsometricLatitude(lat * CHART_DEG_TO_RAD, t.e) + t.falseNorthing) / t.linearUnit;
    *X = ((lon * CHART_DEG_TO_RAD - t.longOrigin) * t.s + t.falseEasting) / t.linearUnit;
    return 1;
  }
  if (IsProjected(t) && t.projection == CHART_CT_TRANSVERSE_MERCATOR) {
    lon -= t.primeMeridian;
    TransverseMercatorForward(t, lon * CHART_DEG_TO_RAD, lat * CHART_DEG_TO_RAD, X, Y);
    *X /= t.linearUnit;
    *Y /= t.linearUnit;
    return 1;
  }
  if (t.modelType == CHART_MODEL_GEOGRAPHIC) {
    *X = (lon - t.primeMeridian) / t.angularUnit;
    *Y = lat / t.angularUnit;
    return 1;
  }
  *X = lon;
  *Y = lat;
  return 1;
}

int RawImageToGeo(const ChartKeyHandle* keys, double* x, double* y) {
  const ChartTransform& t = keys->transform;
  if (t.kind == CHART_TRANSFORM_THREE_TIEPOINT_MERCATOR) return ThreeTiepointImageToGeo(t, x, y);
  double X, Y;
  if (!ImageToModel(keys, *x, *y, &X, &Y)) return 0;
  return ModelToGeo(t, X, Y, x, y);
}

// The longitude brought into -180..180.
double NormalLongitude(double lon) {
  return lon >= -180 && lon <= 180 ? lon : std::remainder(lon, 360.0);
}

// The form of lon (a whole number of turns added) within half a turn of
// centre: -179.5 is 180.5 on a chart whose centre lies at 180.
double LongitudeNear(double lon, double centre) {
  const double d = lon - centre;
  return d >= -180 && d <= 180 ? lon : lon - 360 * std::round(d / 360);
}

}  // namespace

unsigned long long ChartDirectShiftCount(const ChartKeyHandle* keys) {
  if (keys == nullptr || keys->transform.shiftConversion == nullptr) return 0;
  return keys->transform.shiftConversion->directCount.load(std::memory_order_relaxed);
}

int ChartImageToGeo(const ChartKeyHandle* keys, double* x, double* y) {
  if (keys == nullptr || x == nullptr || y == nullptr) return 0;
  double lon = *x, lat = *y;
  const int result = RawImageToGeo(keys, &lon, &lat);
  if (result == 1 && GivesDegrees(keys->transform)) {
    if (!std::isfinite(lon) || !std::isfinite(lat)) return 0;
    double dLon, dLat;
    ShiftAt(keys, *x, *y, lon, lat, &dLon, &dLat);
    lon = NormalLongitude(lon + dLon);
    lat += dLat;
  }
  *x = lon;
  *y = lat;
  return result;
}

namespace {

// Position (degrees in the chart's own geographic system, longitudes east
// of Greenwich) to chart pixel.
int RawGeoToImage(const ChartKeyHandle* keys, double lon, double lat, double* x, double* y) {
  const ChartTransform& t = keys->transform;
  if (GivesDegrees(t)) lon = LongitudeNear(lon, t.centreLongitude);
  double px = lon, py = lat;
  if (t.kind == CHART_TRANSFORM_THREE_TIEPOINT_MERCATOR) {
    if (!ThreeTiepointGeoToImage(t, &px, &py)) return 0;
  } else {
    double X, Y;
    if (!GeoToModel(t, lon, lat, &X, &Y) || !ModelToImage(keys, X, Y, &px, &py)) return 0;
  }
  if (!std::isfinite(px) || !std::isfinite(py)) return 0;
  *x = px;
  *y = py;
  return 1;
}

// The place where the shift jumps on the way from pixel (x0, y0) to
// (*x, *y), found by halving: of the two pixels either side of it, the one
// whose position lies nearer lon, lat (WGS 84) into *x, *y.
void EdgeBetween(const ChartKeyHandle* keys, double lon, double lat, double x0, double y0,
                 double* x, double* y) {
  const auto shiftOf = [&](double px, double py, double* sLon, double* sLat) {
    double rawLon = px, rawLat = py;
    if (RawImageToGeo(keys, &rawLon, &rawLat) != 1) return false;
    ShiftAt(keys, px, py, rawLon, rawLat, sLon, sLat);
    return true;
  };
  const auto distance = [&](double px, double py) {
    double pLon = px, pLat = py, sLon, sLat;
    if (RawImageToGeo(keys, &pLon, &pLat) != 1 || !shiftOf(px, py, &sLon, &sLat)) return HUGE_VAL;
    return std::hypot(std::remainder(pLon + sLon - lon, 360.0) * std::cos(lat * CHART_DEG_TO_RAD),
                      pLat + sLat - lat);
  };
  double aLon, aLat, bLon, bLat;
  if (!shiftOf(x0, y0, &aLon, &aLat) || !shiftOf(*x, *y, &bLon, &bLat)) return;
  double lo = 0, hi = 1;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    double mLon, mLat;
    if (!shiftOf(x0 + mid * (*x - x0), y0 + mid * (*y - y0), &mLon, &mLat)) return;
    if (std::hypot(mLon - aLon, mLat - aLat) <= std::hypot(mLon - bLon, mLat - bLat))
      lo = mid;
    else
      hi = mid;
  }
  const double loX = x0 + lo * (*x - x0), loY = y0 + lo * (*y - y0);
  const double hiX = x0 + hi * (*x - x0), hiY = y0 + hi * (*y - y0);
  if (distance(loX, loY) <= distance(hiX, hiY)) {
    *x = loX;
    *y = loY;
  } else {
    *x = hiX;
    *y = hiY;
  }
}

}  // namespace

int ChartGeoToImage(const ChartKeyHandle* keys, double* x, double* y) {
  if (keys == nullptr || x == nullptr || y == nullptr) return 0;
  const ChartTransform& t = keys->transform;
  const double lon = *x, lat = *y;
  if (!GivesDegrees(t) || t.shiftColumns == 0) return RawGeoToImage(keys, lon, lat, x, y);
  if (!std::isfinite(lon) || !std::isfinite(lat)) return 0;
  // The shift belongs to the pixel sought: taken first at the centre's, then
  // at the pixel found, until it settles (shifts change by millimetres from
  // one pixel to the next, so once or twice).
  double dLon = t.datumShiftLon, dLat = t.datumShiftLat;
  double px = 0, py = 0, lastX = 0, lastY = 0, lastLon = dLon, lastLat = dLat;
  bool settled = false;
  for (int round = 0; round < 8 && !settled; ++round) {
    lastX = px;
    lastY = py;
    lastLon = dLon;
    lastLat = dLat;
    if (!RawGeoToImage(keys, lon - dLon, lat - dLat, &px, &py)) return 0;
    double nLon, nLat;
    ShiftAt(keys, px, py, lon - dLon, lat - dLat, &nLon, &nLat);
    settled = std::fabs(nLon - dLon) < 1e-9 && std::fabs(nLat - dLat) < 1e-9;
    dLon = nLon;
    dLat = nLat;
  }
  // Still going back and forth: the two pixels lie on either side of a line
  // where PROJ's shift jumps, and the position is that of the line itself
  // (or lies in the gap the jump leaves, which no pixel shows): the pixel on
  // the line.
  if (!settled && std::hypot(dLon - lastLon, dLat - lastLat) > 1e-7)
    EdgeBetween(keys, lon, lat, lastX, lastY, &px, &py);
  *x = px;
  *y = py;
  return 1;
}

// ---------------------------------------------------------------------------
// Whether a chart is placed right

std::string ChartProjectionName(int code) {
  static const char* const kNames[] = {
      "",
      "Transverse Mercator",
      "Transverse Mercator (Alaska modified)",
      "Oblique Mercator",
      "Oblique Mercator (Laborde)",
      "Oblique Mercator (Rosenmund)",
      "Oblique Mercator (spherical)",
      "Mercator",
      "Lambert Conformal Conic",
      "Lambert Conformal Conic (one standard parallel)",
      "Lambert Azimuthal Equal Area",
      "Albers Equal Area",
      "Azimuthal Equidistant",
      "Equidistant Conic",
      "Stereographic",
      "Polar Stereographic",
      "Oblique Stereographic",
      "Equidistant Cylindrical",
      "Cassini-Soldner",
      "Gnomonic",
      "Miller Cylindrical",
      "Orthographic",
      "Polyconic",
      "Robinson",
      "Sinusoidal",
      "Van der Grinten",
      "New Zealand Map Grid",
      "Transverse Mercator (South Orientated)",
      "Cylindrical Equal Area",
  };
  constexpr int kHotineAzimuthCentre = 9815;  // CT_HotineObliqueMercatorAzimuthCenter
  if (code == kHotineAzimuthCentre) return "Hotine Oblique Mercator (azimuth at centre)";
  if (code <= 0 || code >= int(sizeof kNames / sizeof kNames[0])) return {};
  return kNames[code];
}

namespace {

// The earth's ellipsoids (those of every geodetic datum in use, and the
// spheres of its mean radius) have semi-major axes of 6,371 to 6,380 km and
// flattenings below 1/290.
constexpr double kEarthSemiMajorMin = 6300000;
constexpr double kEarthSemiMajorMax = 6400000;
constexpr double kEarthFlatteningMax = 1.0 / 150;

}  // namespace

int ChartKeysCanPlace(const ChartKeyHandle* keys, std::string* reason) {
  auto refuse = [reason](const std::string& why) {
    if (reason) *reason = why;
    return 0;
  };
  if (keys == nullptr) return refuse("there is no georeferencing in it");
  const ChartTransform& t = keys->transform;
  // Placed only where its positions can be given in WGS 84.
  auto placed = [&]() { return t.datumError.empty() ? 1 : refuse(t.datumError); };
  // An ellipsoid the file gives must have a size.
  for (int key : {GeogSemiMajorAxisGeoKey, GeogSemiMinorAxisGeoKey}) {
    double axis = 0;
    if (ChartKeyGetDouble(keys, key, &axis, 0, 1) == 1 && !(axis > 0))
      return refuse(
          Format("the size of its ellipsoid is not one the earth can have (a semi-%s "
                 "axis of %g)",
                 key == GeogSemiMajorAxisGeoKey ? "major" : "minor", axis));
  }

  // And the earth's size and shape: an ellipsoid of another planet (or of
  // none) places the chart thousands of kilometres off, and GDAL and PROJ
  // refuse it too.
  if (!t.webMercator) {
    if (!(t.a >= kEarthSemiMajorMin && t.a <= kEarthSemiMajorMax))
      return refuse(
          Format("its ellipsoid is not the earth's: it has a semi-major axis of %.1f km (the "
                 "earth's is 6378.1 km)",
                 t.a / 1000));
    if (t.b != 0 && !((t.a - t.b) / t.a >= 0 && (t.a - t.b) / t.a <= kEarthFlatteningMax))
      return refuse(Format(
          "its ellipsoid is not the earth's: it has a semi-minor axis of %.1f km for a semi-major "
          "axis of %.1f km, a flattening of %s (the earth's is about 1/298)",
          t.b / 1000, t.a / 1000,
          t.a > t.b ? Format("1/%.1f", t.a / (t.a - t.b)).c_str() : "below 0"));
  }

  if (t.kind == CHART_TRANSFORM_THREE_TIEPOINT_MERCATOR) return placed();
  const std::vector<double>& T = keys->tiepoints;
  const std::vector<double>& S = keys->pixelScale;
  const std::vector<double>& M = keys->matrix;
  if (T.empty() && M.empty()) return refuse("there is no georeferencing in it");

  // How pixels are tied to the model.
  if (T.size() >= 7 && S.empty()) {
    const size_t n = T.size() / 6;
    double X, Y;
    if (n != 3 || TranslateByTiepoints(3, T.data(), T.data() + 3, 0, 0, &X, &Y) != 1)
      return refuse(
          Format("it is georeferenced by %zu control points, which this program cannot "
                 "turn into a north-up chart",
                 n));
  } else if (M.size() == 16) {
    const double scale = std::max(std::fabs(M[0]), std::fabs(M[5]));
    if (std::fabs(M[1]) > 1e-9 * scale || std::fabs(M[4]) > 1e-9 * scale)
      return refuse(
          "it is georeferenced by a rotated or sheared transformation; charts must be north up");
    if (!(M[0] > 0) || !(M[5] < 0))
      return refuse("its transformation turns the image over; charts must be north up");
  } else if (S.size() < 3 || T.size() < 6) {
    return refuse("its georeferencing is incomplete (a tiepoint and a pixel scale are needed)");
  } else if (!(S[0] > 0) || !(S[1] > 0)) {
    return refuse("its pixel scale turns the image over; charts must be north up");
  }

  // What the model is.
  if (t.modelType == CHART_MODEL_PROJECTED) {
    // A Mercator projection has its origin on the equator. PROJ reads a
    // latitude of origin only as the latitude of true scale, and only when
    // the file gives no standard parallel and no scale factor other than 1;
    // otherwise it refuses the definition, and so does this program.
    if (t.kind == CHART_TRANSFORM_STANDARD && t.projection == CHART_CT_MERCATOR && !t.webMercator &&
        t.latOrigin != 0 && (t.hasStandardParallel || (t.k0 != 0 && t.k0 != 1)))
      return refuse(Format(
          "its Mercator projection has a latitude of origin of %.6g degrees together with %s; a "
          "Mercator projection's origin lies on the equator",
          t.latOrigin * CHART_RAD_TO_DEG,
          t.hasStandardParallel ? "a standard parallel"
                                : Format("a scale factor of %g", t.k0).c_str()));
    if (t.projection == CHART_CT_MERCATOR || t.projection == CHART_CT_TRANSVERSE_MERCATOR) {
      // A scale factor the file gives must scale: 0 would put every
      // position at the origin, a negative one turn the chart over.
      double k = 0;
      if (ChartKeyGetDouble(keys, ProjScaleAtNatOriginGeoKey, &k, 0, 1) == 1 && !(k > 0))
        return refuse(
            Format("its %s projection has a scale factor of %g; a scale factor must be "
                   "above 0",
                   ChartProjectionName(t.projection).c_str(), k));
      if (t.projection == CHART_CT_TRANSVERSE_MERCATOR && !(t.k0 > 0))
        return refuse("its Transverse Mercator projection has no scale factor");
      return placed();
    }
    const std::string name = ChartProjectionName(t.projection);
    if (!name.empty()) return refuse(name + " is not a projection this program can place");
    // Named by the file's own description where it has one.
    for (int key : {PCSCitationGeoKey, GTCitationGeoKey}) {
      char citation[256] = {};
      if (ChartKeyGetAscii(keys, key, citation, 0, int(sizeof citation)) > 1 && citation[0])
        return refuse(Format("its projection (%s) is not one this program can place", citation));
    }
    return refuse("its projection is not one this program can place");
  }
  if (t.modelType == CHART_MODEL_GEOGRAPHIC) return placed();
  if (t.modelType != 0)
    return refuse("its coordinates are neither geographic nor projected (geocentric or other)");

  // No coordinate system named: the model must be degrees.
  std::vector<std::pair<double, double>> tied;
  for (size_t k = 0; k + 5 < T.size(); k += 6) tied.emplace_back(T[k + 3], T[k + 4]);
  if (M.size() == 16) tied.emplace_back(M[3], M[7]);
  for (const auto& [X, Y] : tied)
    if (!(std::fabs(X) <= 540) || !(std::fabs(Y) <= 90))
      return refuse(
          "its georeferencing names no coordinate system and its coordinates are not degrees");
  return 1;
}

namespace {

// How far north may turn from up the image anywhere on a chart, in degrees.
// Everything drawn over a chart (courses, headings, bearings, the north
// arrow) takes up to be north; a Transverse Mercator chart turns north by the
// grid convergence: a few degrees across a zone, some 27 degrees thirty
// degrees off its meridian at 60 N, which is still read right, and up to 90
// degrees where its top edge reaches the pole, which is not.
constexpr double kMaxNorthTurn = 45;

// The angle (degrees, clockwise) from up the image to north at pixel (x, y)
// of an image of w x h pixels: the image direction in which latitude grows
// while longitude stays, measured over a pixel inside the image. False when
// it cannot be measured there (no position, or none of the two directions).
bool NorthTurnAt(const ChartKeyHandle* keys, double x, double y, double w, double h,
                 double* angle) {
  constexpr double kStep = 1;
  const double dx = x + kStep <= w ? kStep : -kStep;
  const double dy = y + kStep <= h ? kStep : -kStep;
  double lon0 = x, lat0 = y, lonX = x + dx, latX = y, lonY = x, latY = y + dy;
  if (ChartImageToGeo(keys, &lon0, &lat0) != 1 || ChartImageToGeo(keys, &lonX, &latX) != 1 ||
      ChartImageToGeo(keys, &lonY, &latY) != 1)
    return false;
  // Changes per pixel along x and y (longitude across the 180th meridian
  // taken the short way).
  const double lonPerX = std::remainder(lonX - lon0, 360.0) / dx;
  const double latPerX = (latX - lat0) / dx;
  const double lonPerY = std::remainder(lonY - lon0, 360.0) / dy;
  const double latPerY = (latY - lat0) / dy;
  const double det = lonPerX * latPerY - lonPerY * latPerX;
  if (!std::isfinite(det) || det == 0) return false;
  // The image step (vx, vy) that keeps longitude and adds latitude.
  const double vx = -lonPerY / det, vy = lonPerX / det;
  *angle = std::atan2(vx, -vy) * CHART_RAD_TO_DEG;
  return std::isfinite(*angle);
}

}  // namespace

int ChartKeysNorthUp(const ChartKeyHandle* keys, std::string* reason) {
  if (keys == nullptr) {
    if (reason) *reason = "there is no georeferencing in it";
    return 0;
  }
  const double w = keys->width, h = keys->length;
  if (!(w > 0 && h > 0)) return 1;
  // North is measured over a grid of points on the image, its edges and
  // corners densely: a Transverse Mercator chart whose top edge reaches the
  // pole turns north towards the pole along that edge, and one whose
  // northing runs past the pole turns it down.
  auto check = [&](double x, double y) {
    double angle = 0;
    if (!NorthTurnAt(keys, x, y, w, h, &angle)) {
      if (reason)
        *reason = Format(
            "the chart is not north up: at pixel (%d, %d) of its image the direction of north "
            "cannot be found",
            int(x), int(y));
      return false;
    }
    if (std::fabs(angle) > kMaxNorthTurn) {
      if (reason)
        *reason = Format(
            "the chart is not north up: at pixel (%d, %d) of its image north points %.0f "
            "degrees %s of up, and a chart is drawn right only with north within %.0f degrees "
            "of up",
            int(x), int(y), std::fabs(angle), angle < 0 ? "left" : "right", kMaxNorthTurn);
      return false;
    }
    return true;
  };
  constexpr int kInner = 4, kEdge = 32;
  for (int j = 0; j <= kInner; ++j)
    for (int i = 0; i <= kInner; ++i)
      if (!check(w * i / kInner, h * j / kInner)) return 0;
  for (int i = 0; i <= kEdge; ++i) {
    const double x = w * i / kEdge, y = h * i / kEdge;
    if (!check(x, 0) || !check(x, h) || !check(0, y) || !check(w, y)) return 0;
  }
  return 1;
}

int ChartKeysPlaceOnGlobe(const ChartKeyHandle* keys, std::string* reason) {
  auto refuse = [reason](const std::string& why) {
    if (reason) *reason = why;
    return 0;
  };
  if (keys == nullptr) return refuse("there is no georeferencing in it");
  struct Point {
    const char* name;
    double x, y;
  };
  const double w = keys->width, h = keys->length;
  std::vector<Point> points = {{"top-left corner", 0, 0}};
  if (w > 0 && h > 0)
    points.insert(points.end(), {{"top-right corner", w, 0},
                                 {"bottom-left corner", 0, h},
                                 {"bottom-right corner", w, h},
                                 {"centre", w / 2, h / 2}});
  for (const Point& p : points) {
    double lon = p.x, lat = p.y;
    if (ChartImageToGeo(keys, &lon, &lat) != 1 || !std::isfinite(lon) || !std::isfinite(lat))
      return refuse(
          Format("its georeferencing places it outside the globe: its %s converts to no position",
                 p.name));
    if (!(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 180))
      return refuse(Format("its georeferencing places it outside the globe: its %s lies at %.6g %s",
                           p.name, std::fabs(lat), lat < 0 ? "S" : "N"));
    double x = lon, y = lat;
    const bool converted = ChartGeoToImage(keys, &x, &y) == 1;
    bool back = converted && std::fabs(x - p.x) <= 0.01 && std::fabs(y - p.y) <= 0.01;
    // Where PROJ's shift jumps (at the edge of the area of one of its
    // conversions) a position by the jump from it lies at two pixels, one
    // on either side: the other one will do.
    if (converted && !back && !keys->transform.shiftDirect.empty()) {
      double otherLon = x, otherLat = y;
      back = ChartImageToGeo(keys, &otherLon, &otherLat) == 1 &&
             std::fabs(std::remainder(otherLon - lon, 360.0)) < 1e-8 &&
             std::fabs(otherLat - lat) < 1e-8;
    }
    if (!back)
      return refuse(
          Format("its georeferencing places it outside the globe: its %s lies beyond the reach "
                 "of its projection (its position does not convert back to that pixel)",
                 p.name));
  }
  return 1;
}
