#pragma once
// One charted wreck or obstruction of the wreck database: a flat value record
// decoded from its tagged record text (Decode), copied freely between the
// wreck lists and the windows, and shown through the text getters whose names
// end in Str.
//
// A record text is a byte string of fields, each ended by the separator byte
// 0x0F; a field is a two-character tag and its value; the first field is
// "FE" with the object number and the word "Wreck" or "Obstn". Texts in the
// record are Windows-1252 and become UTF-8 here.
//
// Angles are radians (a position keeps the longitude in x, the latitude in y);
// lengths and depths are metres. 8-bit codes are signed bytes: the two
// category fields hold -1 (255) when the record gave none.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Geometry.h"  // tagXY

enum WRECK_UPDATE {
  WRECK_AS_LOADED = 0,
  WRECK_REPLACED = 1,  // replaced by a monthly update record
};

enum WRECK_STATE {
  WRECK_STATE_NONE = 0,
  WRECK_STATE_ABEY = 1,
  WRECK_STATE_DEAD = 2,
  WRECK_STATE_LIFT = 3,
  WRECK_STATE_LIVE = 4,
};

enum WRECK_POSITION {
  WRECK_POSITION_GPS = 1,
  WRECK_POSITION_DGPS = 2,
  WRECK_POSITION_OTHER = 3,
};

enum WRECK_SUBMERGED {
  WRECK_SUBMERGED_UNKNOWN = 0,
  WRECK_ALWAYS_DRY = 1,
  WRECK_PARTLY_COVERED = 2,
  WRECK_ALWAYS_SUBMERGED = 3,
};

// The position-quality symbol a record is drawn with.
enum WRECK_POSITION_QUALITY {
  WRECK_POSITION_QUALITY_0 = 0,
  WRECK_POSITION_QUALITY_1 = 1,
  WRECK_POSITION_QUALITY_2 = 2,
  WRECK_POSITION_QUALITY_3 = 3,
};

// The separator byte that ends every field of a record text.
constexpr unsigned char kWreckFieldSeparator = 0x0F;

class CWreck {
 public:
  CWreck();
  // A record for DecodeDeferred to fill, for the lists (not cleared first).
  class DeferredTag {
    friend class CWreckList;
    DeferredTag() = default;
  };
  explicit CWreck(DeferredTag) {}
  // Member-wise, both position lists element by element.
  CWreck(const CWreck& other) = default;
  CWreck& operator=(const CWreck& other) = default;
  CWreck(CWreck&& other) noexcept = default;
  CWreck& operator=(CWreck&& other) noexcept = default;
  ~CWreck();

  // Every field to its empty value; the located, examined and depth dates
  // become today, the time of depth the current time of day.
  void Clear();

  // Fills the record from a record text of at most length bytes (a zero byte
  // ends it earlier). False, with the record untouched, when the text does
  // not begin with "FE". Nothing outside text[0 .. length) is read.
  bool Decode(const unsigned char* text, size_t length);
  // The same in two steps, for loading a whole database: at once only the
  // values a list needs while it loads and filters (object ID, wreck flag,
  // both positions, whether the record is named); the rest is decoded from
  // the text, which the record shares and keeps unchanged, when any other
  // value is first read or set. Both ways give the same record. Like every
  // read of a record, that first read must not race with another thread's
  // use of the same record.
  bool DecodeDeferred(std::shared_ptr<const char> text, size_t length);
  // True while the rest of the record waits in its text.
  bool IsDeferred() const { return m_pDeferred != nullptr; }

  // Plain values.
  bool GetWreckFlag() const { return m_bWreck; }
  int GetObjectID() const { return m_nObjectID; }
  std::string GetObjectIDStr() const;
  WRECK_UPDATE GetUpdate() const { return m_eUpdate; }
  void SetUpdate(WRECK_UPDATE update) { m_eUpdate = update; }
  // 1..5 wreck categories, 6..9 the named obstruction categories, else -1.
  int8_t GetCategory() const;
  int8_t GetWreckCategory() const { return Full().m_d->m_nWreckCategory; }
  int8_t GetObstructionCategory() const { return Full().m_d->m_nObstructionCategory; }
  WRECK_STATE GetState() const { return Full().m_d->m_eState; }
  int GetStatus() const { return Full().m_d->m_nStatus; }
  int8_t GetClassification() const { return Full().m_d->m_nClassification; }

  const tagXY& GetGeog() const { return m_Position; }
  double GetPositionLatitude() const { return m_Position.y; }
  double GetPositionLongitude() const { return m_Position.x; }
  void SetPositionLatitude(double radians) { Full().m_Position.y = radians; }
  void SetPositionLongitude(double radians) { Full().m_Position.x = radians; }
  const tagXY& GetWgs84Position() const { return m_Wgs84Position; }
  double GetWgs84PositionLatitude() const { return m_Wgs84Position.y; }
  double GetWgs84PositionLongitude() const { return m_Wgs84Position.x; }
  void SetWgs84PositionLatitude(double radians) { Full().m_Wgs84Position.y = radians; }
  void SetWgs84PositionLongitude(double radians) { Full().m_Wgs84Position.x = radians; }
  bool GetWgs84Flag() const { return m_bWgs84; }
  void SetWgs84Flag(bool flag) { Full().m_bWgs84 = flag; }
  int8_t GetWgs84Origin() const { return Full().m_d->m_nWgs84Origin; }
  bool GetAgreeWithChart() const { return Full().m_bAgreeWithChart; }
  void SetAgreeWithChart(bool flag) { Full().m_bAgreeWithChart = flag; }
  const std::vector<tagXY>& GetPositionList1() const { return Full().m_d->m_PositionList1; }
  const std::vector<tagXY>& GetPositionList2() const { return Full().m_d->m_PositionList2; }
  double GetPreviousPositionLatitude() const { return Full().m_d->m_PreviousPosition.y; }
  double GetPreviousPositionLongitude() const { return Full().m_d->m_PreviousPosition.x; }

  // 1 "GPS", 2 "DGPS", 3 "OTHER", anything else an empty code (and 3).
  void SetPositionMethod(WRECK_POSITION method);
  WRECK_POSITION GetPositionMethod() const { return Full().m_d->m_ePositionMethod; }
  std::string GetPositionMethodCode() const { return Full().Text(kTextPositionMethodCode); }
  // The symbol class of the position quality code.
  WRECK_POSITION_QUALITY GetPositionQuality() const;
  int8_t GetPositionQualityCode() const { return Full().m_d->m_nPositionQuality; }
  float GetPositionAccuracy() const { return Full().m_d->m_fPositionAccuracy; }

  float GetDepth() const { return Full().m_d->m_fDepth; }
  void SetDepth(float depth) { Full().m_d->m_fDepth = depth; }
  // The depth truncated toward zero when above 0, else the water depth.
  int FindDepth() const;
  bool GetTideCorrected() const { return Full().m_d->m_bTideCorrected; }
  void SetTideCorrected(bool flag) { Full().m_d->m_bTideCorrected = flag; }
  float GetDryingHeight() const { return Full().m_d->m_fDryingHeight; }
  float GetHeight() const { return Full().m_d->m_fHeight; }
  void SetHeight(float height) { Full().m_d->m_fHeight = height; }
  int8_t GetDepthMethod() const { return Full().m_d->m_nDepthMethod; }
  void SetDepthMethod(int8_t method) { Full().m_d->m_nDepthMethod = method; }
  int8_t GetDepthQuality() const { return Full().m_d->m_nDepthQuality; }
  float GetDepthAccuracy() const { return Full().m_d->m_fDepthAccuracy; }
  short GetWaterDepth() const { return Full().m_d->m_nWaterDepth; }
  void SetWaterDepth(short depth) { Full().m_d->m_nWaterDepth = depth; }
  int8_t GetWaterLevelEffect() const { return Full().m_d->m_nWaterLevelEffect; }
  WRECK_SUBMERGED GetSubmerged() const { return Full().m_d->m_eSubmerged; }
  int8_t GetVerticalDatum() const { return Full().m_d->m_nVerticalDatum; }
  short GetYearReported() const { return Full().m_d->m_nYearReported; }

  std::string GetName() const { return Full().Text(kTextName); }
  bool HasName() const { return m_pDeferred ? m_bDeferredNamed : !TextView(kTextName).empty(); }
  void SetName(const char* name) { Full().SetText(kTextName, name ? name : ""); }
  // The name, or "WID <object ID>" for a record without one.
  std::string GetPlotName() const;
  std::string GetType() const { return Full().Text(kTextType); }
  std::string GetFlag() const { return Full().Text(kTextFlag); }
  int GetCountryCode() const { return Full().m_d->m_nCountryCode; }
  float GetLength() const { return Full().m_d->m_fLength; }
  float GetBeam() const { return Full().m_d->m_fBeam; }
  float GetDraft() const { return Full().m_d->m_fDraft; }
  bool GetExactLength() const { return Full().m_d->m_bExactLength; }
  void SetExactLength(bool flag) { Full().m_d->m_bExactLength = flag; }
  bool GetExactWidth() const { return Full().m_d->m_bExactWidth; }
  void SetExactWidth(bool flag) { Full().m_d->m_bExactWidth = flag; }
  bool GetExactHeight() const { return Full().m_d->m_bExactHeight; }
  void SetExactHeight(bool flag) { Full().m_d->m_bExactHeight = flag; }
  float GetSonarLength() const { return Full().m_d->m_fSonarLength; }
  void SetSonarLength(float v) { Full().m_d->m_fSonarLength = v; }
  float GetSonarWidth() const { return Full().m_d->m_fSonarWidth; }
  void SetSonarWidth(float v) { Full().m_d->m_fSonarWidth = v; }
  float GetShadowHeight() const { return Full().m_d->m_fShadowHeight; }
  void SetShadowHeight(float v) { Full().m_d->m_fShadowHeight = v; }
  float GetOrientation() const { return Full().m_d->m_fOrientation; }
  void SetOrientation(float degrees) { Full().m_d->m_fOrientation = degrees; }
  uint16_t GetTonnage() const { return Full().m_d->m_nTonnage; }
  int8_t GetTonnageType() const { return Full().m_d->m_nTonnageType; }
  std::string GetCargo() const { return Full().Text(kTextCargo); }
  bool GetConspicVisual() const { return Full().m_d->m_bConspicVisual; }
  bool GetConspicRadar() const { return Full().m_d->m_bConspicRadar; }
  short GetYearSunk() const { return Full().m_d->m_nYearSunk; }
  bool GetNonSubContact() const { return Full().m_d->m_bNonSubContact; }
  int8_t GetBottomTexture() const { return Full().m_d->m_nBottomTexture; }
  void SetBottomTexture(int8_t v) { Full().m_d->m_nBottomTexture = v; }
  int8_t GetMagneticAnomaly() const { return Full().m_d->m_nMagneticAnomaly; }
  void SetMagneticAnomaly(int8_t v) { Full().m_d->m_nMagneticAnomaly = v; }
  int8_t GetSonarSignalStrength() const { return Full().m_d->m_nSonarSignalStrength; }
  void SetSonarSignalStrength(int8_t v) { Full().m_d->m_nSonarSignalStrength = v; }
  float GetScourDepth() const { return Full().m_d->m_fScourDepth; }
  void SetScourDepth(float v) { Full().m_d->m_fScourDepth = v; }
  float GetScourLength() const { return Full().m_d->m_fScourLength; }
  void SetScourLength(float v) { Full().m_d->m_fScourLength = v; }
  float GetScourOrientation() const { return Full().m_d->m_fScourOrientation; }
  void SetScourOrientation(float degrees) { Full().m_d->m_fScourOrientation = degrees; }
  bool GetDived() const { return Full().m_d->m_bDived; }
  void SetDived(bool flag) { Full().m_d->m_bDived = flag; }
  void SetMarkersStr(const char* s) { Full().SetText(kTextMarkers, s ? s : ""); }
  void SetCircumstancesOfLossStr(const char* s) {
    Full().SetText(kTextCircumstancesOfLoss, s ? s : "");
  }
  void SetGeneralCommentsStr(const char* s) { Full().SetText(kTextGeneralComments, s ? s : ""); }
  std::string GetChartSymbols() const { return Full().Text(kTextChartSymbols); }

  short GetJulianDayLocated() const { return Full().m_d->m_nDayLocated; }
  short GetYearLocated() const { return Full().m_d->m_nYearLocated; }
  void SetLocatedDate(short dayOfYear, short year) {
    Complete();
    m_d->m_nDayLocated = dayOfYear;
    m_d->m_nYearLocated = year;
  }
  short GetJulianDayExamined() const { return Full().m_d->m_nDayExamined; }
  short GetYearExamined() const { return Full().m_d->m_nYearExamined; }
  void SetExaminedDate(short dayOfYear, short year) {
    Complete();
    m_d->m_nDayExamined = dayOfYear;
    m_d->m_nYearExamined = year;
  }
  std::string GetGeneralArea() const { return Full().Text(kTextGeneralArea); }
  void SetGeneralArea(const char* s) { Full().SetText(kTextGeneralArea, s ? s : ""); }
  float GetDebrisLength() const { return Full().m_d->m_fDebrisLength; }
  void SetDebrisLength(float v) { Full().m_d->m_fDebrisLength = v; }
  float GetDebrisDirection() const { return Full().m_d->m_fDebrisDirection; }
  void SetDebrisDirection(float degrees) { Full().m_d->m_fDebrisDirection = degrees; }
  short GetJulianDayDepth() const { return Full().m_d->m_nDayDepth; }
  short GetYearDepth() const { return Full().m_d->m_nYearDepth; }
  void SetDepthDate(short dayOfYear, short year) {
    Complete();
    m_d->m_nDayDepth = dayOfYear;
    m_d->m_nYearDepth = year;
  }
  // Seconds since midnight (0..86399).
  int GetTimeDepth() const { return Full().m_d->m_nTimeDepth; }
  void SetTimeDepth(int seconds) { Full().m_d->m_nTimeDepth = seconds; }

  // Texts; each is empty when the value has none.
  std::string GetCategoryStr() const;
  std::string GetStateStr() const { return Full().Text(kTextStateText); }
  std::string GetStatusStr() const;
  std::string GetClassificationStr() const;
  std::string GetPositionLatitudeStr() const;
  std::string GetPositionLongitudeStr() const;
  std::string GetHorizontalDatumStr() const;
  std::string GetHorizontalDatumCode() const { return Full().Text(kTextHorizontalDatum); }
  std::string GetWgs84PositionLatitudeStr() const;
  std::string GetWgs84PositionLongitudeStr() const;
  std::string GetWgs84OriginStr() const;
  std::string GetPreviousPositionLatitudeStr() const;
  std::string GetPreviousPositionLongitudeStr() const;
  std::string GetPositionMethodStr() const;
  std::string GetPositionQualityStr() const;
  std::string GetPositionAccuracyStr() const;
  std::string GetDepthStr() const;
  std::string GetDryingHeightStr() const;
  std::string GetHeightStr() const;
  std::string GetDepthMethodStr() const;
  std::string GetDepthQualityStr() const;
  std::string GetDepthAccuracyStr() const;
  std::string GetWaterDepthStr() const;
  std::string GetWaterLevelEffectStr() const;
  std::string GetVerticalDatumStr() const;
  std::string GetYearReportedStr() const;
  std::string GetLengthStr() const;
  std::string GetBeamStr() const;
  std::string GetDraftStr() const;
  std::string GetSonarLengthStr() const;
  std::string GetSonarWidthStr() const;
  std::string GetShadowHeightStr() const;
  std::string GetOrientationStr() const;
  std::string GetTonnageStr() const;
  std::string GetDateSunkStr() const { return Full().Text(kTextDateSunk); }
  std::string GetBottomTextureStr() const;
  std::string GetMagneticAnomalyStr() const;
  std::string GetSonarSignalStrengthStr() const;
  std::string GetScourDepthStr() const;
  std::string GetScourLengthStr() const;
  std::string GetScourOrientationStr() const;
  std::string GetDebrisFieldStr() const { return Full().Text(kTextDebrisField); }
  std::string GetMarkersStr() const { return Full().Text(kTextMarkers); }
  std::string GetCircumstancesOfLossStr() const { return Full().Text(kTextCircumstancesOfLoss); }
  std::string GetSurveyingDetailsStr() const { return Full().Text(kTextSurveyingDetails); }
  std::string GetGeneralCommentsStr() const { return Full().Text(kTextGeneralComments); }
  std::string GetChartSymbolStr() const;
  std::string GetChartingCommentsStr() const { return Full().Text(kTextChartingComments); }
  std::string GetDateLastAmendedStr() const { return Full().Text(kTextDateLastAmended); }
  std::string GetDatePositionAmendedStr() const { return Full().Text(kTextDatePositionAmended); }
  std::string GetLocatedDateStr() const;
  std::string GetExaminedDateStr() const;
  std::string GetDepthDateStr() const;
  std::string GetDepthTimeStr() const;

  // Helpers of the decoding and the texts, public for their tests.
  // A dd/mm/yyyy text as its display text; the outs (each may be null)
  // receive the day of year and the year read.
  static std::string DecodeDate(const std::string& text, short* dayOfYear, short* year);
  // "lat,lon" in decimal degrees to radians; (0, 0) without a comma.
  static tagXY DecodePosition(const std::string& text);
  // "%.5f" without trailing zeros, then the unit; empty for 0 or below.
  static std::string MakeFloatStr(float value, const char* unit);
  static std::string GetMagneticQualityStr(int8_t code);
  // The description of the chart symbol code at the front of text (its
  // table index in *index), or null when no code begins the text.
  static const char* GetChartSymbol(const char* text, int* index);
  // -1 (255) for a text beginning with 'X', else its integer value.
  static int8_t DecodeInteger(const char* text);

 private:
  // The texts of a record, kept one after the other in one string: a record
  // is copied and stored with one allocation for all of them.
  enum TextSlot {
    kTextStateText,
    kTextHorizontalDatum,
    kTextPositionMethodCode,
    kTextName,
    kTextType,
    kTextFlag,
    kTextCargo,
    kTextDateSunk,
    kTextDebrisField,
    kTextMarkers,
    kTextCircumstancesOfLoss,
    kTextSurveyingDetails,
    kTextGeneralComments,
    kTextChartSymbols,
    kTextChartingComments,
    kTextDateLastAmended,
    kTextDatePositionAmended,
    kTextGeneralArea,
    kTextSlots
  };
  std::string_view TextView(int slot) const {
    const uint32_t begin = slot == 0 ? 0u : m_d->m_TextEnds[slot - 1];
    return std::string_view(m_d->m_Texts).substr(begin, m_d->m_TextEnds[slot] - begin);
  }
  std::string Text(int slot) const { return std::string(TextView(slot)); }
  void SetText(int slot, std::string_view value);

  // Decodes the rest of a deferred record (no-op for a complete one). The
  // getters are const; a deferred record is never an object defined const
  // (only DecodeDeferred, on a writable record, makes one).
  void Complete() const {
    if (!m_d) const_cast<CWreck*>(this)->MakeDetails();
  }
  // The details of a deferred record from its text; those of a record moved
  // from, cleared.
  void MakeDetails();
  // The record complete, for the getters and setters.
  const CWreck& Full() const {
    Complete();
    return *this;
  }
  CWreck& Full() {
    Complete();
    return *this;
  }
  void DecodeDeferredRest();
  // Clear in two: the values of the first step (and no deferred text), then
  // the details, the dates taking the local date and time of second.
  void ClearCore();
  void ClearDetails(time_t second);
  // Applies the fields of a record text in order over the current values.
  void ApplyFields(const char* text, size_t length);
  void ApplyField(int tag, const std::string& value);
  void ApplyObjectField(std::string_view value);  // the "FE" field
  // One field of the first step of DecodeDeferred: "FE" (number 0), 06, 08
  // or 26 (which only decides whether the record is named).
  void ApplyLoadField(const char* field, size_t size, int number, bool* named);
  void ApplyNameRule();

  bool m_bWreck;
  int m_nObjectID;
  WRECK_UPDATE m_eUpdate;
  tagXY m_Position;
  tagXY m_Wgs84Position;
  bool m_bWgs84;
  bool m_bAgreeWithChart;
  // The values beyond those of the first step of DecodeDeferred, with the
  // texts: made by Clear and by the second step, copied with the record.
  struct Details {
    int8_t m_nWreckCategory;
    int8_t m_nObstructionCategory;
    WRECK_STATE m_eState;
    int m_nStatus;
    int8_t m_nClassification;
    int8_t m_nWgs84Origin;
    std::vector<tagXY> m_PositionList1;
    std::vector<tagXY> m_PositionList2;
    tagXY m_PreviousPosition;
    WRECK_POSITION m_ePositionMethod;
    int8_t m_nPositionQuality;
    float m_fPositionAccuracy;
    float m_fDepth;
    bool m_bTideCorrected;
    float m_fDryingHeight;
    float m_fHeight;
    int8_t m_nDepthMethod;
    int8_t m_nDepthQuality;
    float m_fDepthAccuracy;
    short m_nWaterDepth;
    int8_t m_nWaterLevelEffect;
    WRECK_SUBMERGED m_eSubmerged;
    int8_t m_nVerticalDatum;
    short m_nYearReported;
    int m_nCountryCode;
    float m_fLength;
    float m_fBeam;
    float m_fDraft;
    bool m_bExactLength;
    bool m_bExactWidth;
    bool m_bExactHeight;
    float m_fSonarLength;
    float m_fSonarWidth;
    float m_fShadowHeight;
    float m_fOrientation;
    uint16_t m_nTonnage;  // up to 65535 tons
    int8_t m_nTonnageType;
    bool m_bConspicVisual;
    bool m_bConspicRadar;
    short m_nYearSunk;
    bool m_bNonSubContact;
    int8_t m_nBottomTexture;
    int8_t m_nMagneticAnomaly;
    int8_t m_nSonarSignalStrength;
    float m_fScourDepth;
    float m_fScourLength;
    float m_fScourOrientation;
    bool m_bDived;
    short m_nDayLocated;
    short m_nYearLocated;
    short m_nDayExamined;
    short m_nYearExamined;
    float m_fDebrisLength;
    float m_fDebrisDirection;
    short m_nDayDepth;
    short m_nYearDepth;
    int m_nTimeDepth;                 // seconds since midnight; 16 bits would wrap after 09:06:07
    std::string m_Texts;              // the texts of the slots in slot order
    uint32_t m_TextEnds[kTextSlots];  // where each slot's text ends in m_Texts
  };
  // A pointer that copies what it points to (a record is a value).
  class DetailsPtr {
   public:
    DetailsPtr() = default;
    DetailsPtr(const DetailsPtr& other) : m_p(other.m_p ? new Details(*other.m_p) : nullptr) {}
    DetailsPtr& operator=(const DetailsPtr& other) {
      if (this == &other) return *this;
      if (!other.m_p)
        m_p.reset();
      else if (m_p)
        *m_p = *other.m_p;
      else
        m_p.reset(new Details(*other.m_p));
      return *this;
    }
    DetailsPtr(DetailsPtr&&) noexcept = default;
    DetailsPtr& operator=(DetailsPtr&&) noexcept = default;
    Details* operator->() const { return m_p.get(); }
    explicit operator bool() const { return m_p != nullptr; }
    void Make() {
      if (!m_p) m_p.reset(new Details);
    }
    void Reset() { m_p.reset(); }

   private:
    std::unique_ptr<Details> m_p;
  };
  DetailsPtr m_d;  // null only while the record is deferred
  // A deferred record: its record text (null once complete), its length and
  // whether the record is named.
  std::shared_ptr<const char> m_pDeferred;
  uint32_t m_nDeferredLength = 0;
  bool m_bDeferredNamed = false;
  // When the first step ran: the dates the text does not give are its.
  time_t m_nDecodedAt = 0;
};

// The country code (1..96) a flag text names, 0 when none. A name counts only
// where it begins a word; among the names found the longest wins.
int GetCountryCodeFromFlag(const char* flag);
// The first place in text where word occurs, letters compared without regard
// to case; text itself for an empty word; null when it does not occur.
const char* FindNoCase(const char* text, const char* word);
// A number text without its trailing zeros (and without a point left last),
// when it holds a decimal point.
std::string TrimTrailingZeros(std::string number);

// Value tables, indexed by the stored code (null where a code has no name).
extern const char* const m_WreckCategoryTxt[6];
extern const char* const m_ObstructionCategoryTxt[10];
extern const char* const m_ClassificationTxt[4];
extern const char* const m_PositionQualityTxt[12];
extern const char* const m_DepthMethodTxt[15];
extern const char* const m_DepthQualityTxt[10];
extern const char* const m_WaterLevelEffectTxt[7];
extern const char* const m_ContactQualityTxt[5];
extern const char* const m_TonnageTypeTxt[5];
extern const char* const m_BottomTextureTxt[15];
extern const char* const m_MagneticQualityTxt[5];
extern const char* const m_WreckStatusTxt[5];
// Chart symbol codes and their descriptions, 1..26 (0 empty; a null entry
// after 26 ends the codes).
extern const char* const ChartSymbolIDTxt[28];
extern const char* const ChartSymbolTxt[27];
// The units of the number texts: metres and degrees.
extern const char* const m_MetresUnitTxt;   // "m."
extern const char* const m_DegreesUnitTxt;  // "°"
