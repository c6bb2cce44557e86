/*
 * Shows one wreck record on read-only property pages in a modal sheet. Each page's constructor
 * creates its rows, groups and icons under numeric ids, which Register keeps in a map;
 * UpdateDisplay later finds the same controls by those ids and fills them from the record.
 * Activating a page triggers UpdateDisplay, so SetData has to come first, or the page stays
 * unfilled. Show reports a result for each value, and these results decide whether the surrounding
 * group is visible. Ids are unique only within a page: 1017 is a length on one and a latitude on
 * another.
 */
#include "wrecks/ui/WreckPropertyPages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>
#include <initializer_list>
#include <tuple>

#include "controls/MyPropertySheet.h"
#include "wrecks/Wreck.h"
#include "wrecks/ui/WreckValueStatic.h"

namespace {

// Texts of the record are taken as UTF-8, which is how fromStdString reads them.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Shared page machinery ------------------------------------------------------

CWreckPage::CWreckPage(const std::string& caption, int templateId)
    : CPropertyPage(caption), m_nTemplateId(templateId), m_pLayout(new QVBoxLayout(this)) {
  setObjectName(QString::number(templateId));
}

CWreckPage::~CWreckPage() = default;

// The page is refilled on each activation, before the base class goes on, so it reflects the
// record as it is at that moment.
bool CWreckPage::OnSetActive() {
  UpdateDisplay();
  return CPropertyPage::OnSetActive();
}

// An id that was not registered gives null. Show, ShowIcon and SetVisible use the result without a
// test, so each id they are given must have been created in the page's constructor.
QWidget* CWreckPage::Control(int id) const {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

// Id 0 marks a control that is never looked up, so several rows and groups may use it. Registering
// an id twice on one page makes the map point to the later control.
void CWreckPage::Register(QWidget* widget, int id) {
  if (id == 0) return;
  widget->setObjectName(QString::number(id));
  m_controls[id] = widget;
}

// Creates the group with a grid already installed: captions go in column 0, values in the
// stretching column 1, icons in column 2. Callers cast layout() back to QGridLayout, or delete it
// when they need another arrangement.
QGroupBox* CWreckPage::AddGroup(QVBoxLayout* into, int id, const char* title) {
  auto* group = new QGroupBox(title ? QString::fromUtf8(title) : QString(), this);
  Register(group, id);
  auto* grid = new QGridLayout(group);
  grid->setColumnStretch(1, 1);
  into->addWidget(group);
  return group;
}

CWreckValueStatic* CWreckPage::AddRow(QGridLayout* grid, int captionId, const char* caption,
                                      int valueId) {
  // An empty QGridLayout already reports a rowCount of 1, so the first row has to be recognised by
  // its item count. From then on rowCount is the next free row.
  const int row = grid->count() == 0 ? 0 : grid->rowCount();
  auto* value = new CWreckValueStatic(this);
  Register(value, valueId);
  if (captionId != 0 || caption) {
    auto* label = new QLabel(QString::fromUtf8(caption ? caption : ""), this);
    Register(label, captionId);
    label->setBuddy(value);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
  } else {
    // Without a caption the value spans the caption and value columns; column 2 stays free for an
    // icon.
    grid->addWidget(value, row, 0, 1, 2);
  }
  return value;
}

// The icon goes into an existing row, which the caller names. The fixed size keeps its cell the
// same whether or not a picture is set.
QLabel* CWreckPage::AddIcon(QGridLayout* grid, int row, int id) {
  auto* icon = new QLabel(this);
  Register(icon, id);
  icon->setAlignment(Qt::AlignCenter);
  icon->setFixedSize(20, 20);
  grid->addWidget(icon, row, 2);
  return icon;
}

QTextEdit* CWreckPage::AddRichEdit(QVBoxLayout* into, int id) {
  auto* edit = new QTextEdit(this);
  Register(edit, id);
  edit->setReadOnly(true);
  // The field holds plain text; the pages fill it with setPlainText, so characters that look like
  // markup appear as they are.
  edit->setAcceptRichText(false);
  into->addWidget(edit, 1);
  return edit;
}

QCheckBox* CWreckPage::AddCheck(QVBoxLayout* into, int id, const char* text) {
  auto* box = new QCheckBox(QString::fromUtf8(text), this);
  Register(box, id);
  into->addWidget(box);
  return box;
}

// The cast is unchecked, so valueId must belong to a CWreckValueStatic and not to a text field or
// check box. A captionId of 0 means there is no caption to handle along with the value.
bool CWreckPage::Show(int valueId, const std::string& text, int captionId) {
  auto* value = static_cast<CWreckValueStatic*>(Control(valueId));
  return ShowWreckValue(value, text, captionId ? Control(captionId) : nullptr);
}

void CWreckPage::ShowIcon(int id, const CImageList& images, int index, bool show) {
  auto* icon = static_cast<QLabel*>(Control(id));
  // An index outside the list clears the label, so a refilled page can't keep the previous
  // record's picture. Visibility follows show alone: with index -1 and show true, an empty label
  // remains.
  if (show && index >= 0 && index < images.GetImageCount())
    icon->setPixmap(images.GetImage(index));
  else
    icon->clear();
  icon->setVisible(show);
}

void CWreckPage::SetVisible(int id, bool show) { Control(id)->setVisible(show); }

// General ----------------------------------------------------------------

CWreckGeneralPP::CWreckGeneralPP() : CWreckPage("General", kTemplateId) {
  QVBoxLayout* page = PageLayout();
  auto* top = new QGridLayout;
  top->setColumnStretch(1, 1);
  page->addLayout(top);
  AddRow(top, 1090, "Name", 32155);
  AddRow(top, 1083, "Type", 1013);
  AddRow(top, 1081, "Flag", 1072);
  // rowCount() - 1 is the row AddRow has just made, so each AddIcon must directly follow the row
  // it belongs to.
  AddIcon(top, top->rowCount() - 1, 1073);
  AddRow(top, 1084, "Cargo", 1030);
  AddRow(top, 1085, "Tonnage", 1048);

  auto* kind = static_cast<QGridLayout*>(AddGroup(page, 1141, nullptr)->layout());
  AddRow(kind, 1086, "Category", 1003);
  AddIcon(kind, kind->rowCount() - 1, 1280);
  AddRow(kind, 1087, "State", 1007);
  AddIcon(kind, kind->rowCount() - 1, 1279);
  AddRow(kind, 1089, "Classification", 1009);
  AddRow(kind, 1088, "Status", 32288);
  AddIcon(kind, kind->rowCount() - 1, 1281);

  auto* dims = static_cast<QGridLayout*>(AddGroup(page, 1076, "Dimensions")->layout());
  AddRow(dims, 1077, "Length", 1017);
  AddRow(dims, 1079, "Draft", 1019);
  AddRow(dims, 1078, "Beam", 1032);
  AddRow(dims, 1080, "Orientation", 24182);

  auto* markers = static_cast<QGridLayout*>(AddGroup(page, 1075, nullptr)->layout());
  AddRow(markers, 1074, "Marker", 1070);
  page->addStretch();
}

void CWreckGeneralPP::UpdateDisplay() {
  if (!m_pWreck) return;
  const CWreck& w = *m_pWreck;
  Show(32155, w.GetName(), 1090);
  Show(1013, w.GetType(), 1083);
  const std::string flag = w.GetFlag();
  Show(1072, flag, 1081);
  // An empty flag is not looked up in the country list; index 0 is a mere filler, as the icon is
  // hidden in that case.
  ShowIcon(1073, m_CountryImages, flag.empty() ? 0 : m_CountryImages.GetImage(flag), !flag.empty());
  Show(1030, w.GetCargo(), 1084);
  Show(1048, w.GetTonnageStr(), 1085);

  // Each result is kept for two uses: it shows or hides the icon next to the value, and it counts
  // towards the visibility of the whole group below.
  const bool category = Show(1003, w.GetCategoryStr(), 1086);
  ShowIcon(1280, m_ObstructionImages, w.GetCategory(), category);
  const bool state = Show(1007, w.GetStateStr(), 1087);
  // Picks the picture for the state. Any state other than the four listed keeps index 7, and the
  // icon is hidden altogether if Show reported nothing for the state.
  int flagIndex = 7;
  switch (w.GetState()) {
    case WRECK_STATE_ABEY:
      flagIndex = 2;
      break;
    case WRECK_STATE_DEAD:
      flagIndex = 1;
      break;
    case WRECK_STATE_LIFT:
      flagIndex = 5;
      break;
    case WRECK_STATE_LIVE:
      flagIndex = 3;
      break;
    default:
      break;
  }
  ShowIcon(1279, m_FlagImages, flagIndex, state);
  const bool classification = Show(1009, w.GetClassificationStr(), 1089);
  const bool status = Show(32288, w.GetStatusStr(), 1088);
  ShowIcon(1281, m_StatusImages, w.GetStatus(), status);
  // The group stays as long as one of its four values is shown.
  SetVisible(1141, category || state || classification || status);

  bool dims = Show(1017, w.GetLengthStr(), 1077);
  // Show must stand to the left of ||. The other way round, a first value that is shown would
  // short-circuit the rest, and the draft, beam and orientation rows would never be filled. The
  // same form recurs on the pages below.
  dims = Show(1019, w.GetDraftStr(), 1079) || dims;
  dims = Show(1032, w.GetBeamStr(), 1078) || dims;
  dims = Show(24182, w.GetOrientationStr(), 1080) || dims;
  SetVisible(1076, dims);

  // A group with a single row takes its visibility straight from that row.
  SetVisible(1075, Show(1070, w.GetMarkersStr(), 1074));
}

// Position ------------------------------------------------------------------

CWreckPositionPP::CWreckPositionPP() : CWreckPage("Position", kTemplateId) {
  QVBoxLayout* page = PageLayout();
  auto* amended = static_cast<QGridLayout*>(AddGroup(page, 1102, nullptr)->layout());
  AddRow(amended, 1103, "Date Position Last Amended", 32154);

  auto* chart = static_cast<QGridLayout*>(AddGroup(page, 1010, nullptr)->layout());
  AddRow(chart, 1091, "Latitude", 1011);
  AddRow(chart, 1092, "Longitude", 1012);

  auto* previous = static_cast<QGridLayout*>(AddGroup(page, 1093, "Previous Position")->layout());
  // These ids also occur on the General page with another meaning. That works because every page
  // keeps its own map.
  AddRow(previous, 1094, "Latitude", 1017);
  AddRow(previous, 1095, "Longitude", 1018);

  auto* wgs = static_cast<QGridLayout*>(AddGroup(page, 1013, nullptr)->layout());
  AddRow(wgs, 1096, "Latitude", 1014);
  AddRow(wgs, 1097, "Longitude", 1015);

  auto* quality = static_cast<QGridLayout*>(AddGroup(page, 1104, nullptr)->layout());
  AddRow(quality, 1100, "Quality", 1019);
  AddIcon(quality, quality->rowCount() - 1, 1277);

  auto* method = static_cast<QGridLayout*>(AddGroup(page, 1174, "Position")->layout());
  AddRow(method, 1099, "Method", 1016);
  AddRow(method, 1101, "Accuracy", 1020);

  auto* boxes = AddGroup(page, 1075, nullptr);
  // A widget can hold only one layout, so the grid from AddGroup has to go before the vertical one
  // for the check boxes is installed.
  delete boxes->layout();
  auto* checks = new QVBoxLayout(boxes);
  boxes->setLayout(checks);
  // Boxes of a read-only page: they show the record, clicks change nothing.
  for (QCheckBox* box : {AddCheck(checks, 1052, "Non-Sub Contact"),
                         AddCheck(checks, 1050, "Visual"), AddCheck(checks, 1051, "Radar")})
    box->setAttribute(Qt::WA_TransparentForMouseEvents), box->setFocusPolicy(Qt::NoFocus);
  page->addStretch();
}

void CWreckPositionPP::UpdateDisplay() {
  if (!m_pWreck) return;
  const CWreck& w = *m_pWreck;
  SetVisible(1102, Show(32154, w.GetDatePositionAmendedStr(), 1103));

  // A position group is shown whole or not at all.
  auto showPosition = [this](bool has, int group, int lat, int latCaption,
                             const std::string& latText, int lon, int lonCaption,
                             const std::string& lonText) {
    // Visibility is set after Show and so overrides whatever Show decided for a single value: both
    // coordinates with their captions appear together, even if one text is empty.
    if (has) {
      Show(lat, latText, latCaption);
      Show(lon, lonText, lonCaption);
      for (int id : {lat, latCaption, lon, lonCaption}) SetVisible(id, true);
    } else {
      for (int id : {lat, latCaption, lon, lonCaption}) SetVisible(id, false);
    }
    SetVisible(group, has);
  };
  // A position counts as recorded when either coordinate differs from zero. Latitude 0 with
  // longitude 5 is shown; 0 / 0 is taken as no position. The previous and WGS84 positions use the
  // same test.
  const bool chart = w.GetPositionLatitude() != 0 || w.GetPositionLongitude() != 0;
  // The group is titled with the datum of the record, which is only needed when the group is going
  // to be visible.
  if (chart) static_cast<QGroupBox*>(Control(1010))->setTitle(Q(w.GetHorizontalDatumStr()));
  showPosition(chart, 1010, 1011, 1091, w.GetPositionLatitudeStr(), 1012, 1092,
               w.GetPositionLongitudeStr());
  const bool previous =
      w.GetPreviousPositionLatitude() != 0 || w.GetPreviousPositionLongitude() != 0;
  showPosition(previous, 1093, 1017, 1094, w.GetPreviousPositionLatitudeStr(), 1018, 1095,
               w.GetPreviousPositionLongitudeStr());
  const bool wgs = w.GetWgs84PositionLatitude() != 0 || w.GetWgs84PositionLongitude() != 0;
  if (wgs) static_cast<QGroupBox*>(Control(1013))->setTitle(Q(w.GetWgs84OriginStr()));
  showPosition(wgs, 1013, 1014, 1096, w.GetWgs84PositionLatitudeStr(), 1015, 1097,
               w.GetWgs84PositionLongitudeStr());

  const bool quality = Show(1019, w.GetPositionQualityStr(), 1100);
  SetVisible(1104, quality);
  // The quality code itself serves as the picture index; ShowIcon clears the label for a code
  // outside the list.
  ShowIcon(1277, m_StatusImages, w.GetPositionQuality(), quality);

  bool method = Show(1016, w.GetPositionMethodStr(), 1099);
  method = Show(1020, w.GetPositionAccuracyStr(), 1101) || method;
  SetVisible(1174, method);

  auto* nonSub = static_cast<QCheckBox*>(Control(1052));
  auto* visual = static_cast<QCheckBox*>(Control(1050));
  auto* radar = static_cast<QCheckBox*>(Control(1051));
  // Each box is set both ways, so that a page refilled for another record
  // never keeps a tick of the previous one.
  nonSub->setChecked(w.GetNonSubContact());
  nonSub->setVisible(w.GetNonSubContact());
  // Visual and radar appear as a pair when either applies: a wreck conspicuous only by radar shows
  // a ticked Radar box beside an unticked Visual one.
  const bool conspicuous = w.GetConspicVisual() || w.GetConspicRadar();
  visual->setChecked(w.GetConspicVisual());
  radar->setChecked(w.GetConspicRadar());
  visual->setVisible(conspicuous);
  radar->setVisible(conspicuous);
  // The group is hidden when none of the three marks applies, which avoids an empty frame.
  SetVisible(1075, w.GetNonSubContact() || conspicuous);
}

// Seabed ------------------------------------------------------------------

CWreckSeabedPP::CWreckSeabedPP() : CWreckPage("Seabed", kTemplateId) {
  QVBoxLayout* page = PageLayout();
  // The group gets id 0 and is therefore not in the map; an object name is set instead. The bottom
  // group further down does the same, and UpdateDisplay finds it by that name.
  auto* water = static_cast<QGridLayout*>(AddGroup(page, 0, nullptr)->layout());
  water->parentWidget()->setObjectName("waterGroup");
  AddRow(water, 0, nullptr, 1024);
  AddRow(water, 1110, "Depth", 1027);
  // Row 0 is the row without a caption above, whose value leaves column 2 free for the symbol.
  AddIcon(water, 0, 1278);

  auto* depth = static_cast<QGridLayout*>(AddGroup(page, 1028, nullptr)->layout());
  AddRow(depth, 1100, "Quality", 1026);
  AddRow(depth, 1099, "Method", 1025);
  AddRow(depth, 1106, "Drying Height", 1022);
  AddRow(depth, 1105, "Depth", 19423);
  AddRow(depth, 1101, "Accuracy", 1015);

  auto* bottom = static_cast<QGridLayout*>(AddGroup(page, 0, nullptr)->layout());
  bottom->parentWidget()->setObjectName("bottomGroup");
  AddRow(bottom, 1111, "Bottom Texture", 1054);
  AddRow(bottom, 1112, "Sediment Thickness", 1055);
  // Kept for the layout of the page; the record has no such value.
  SetVisible(1112, false);
  SetVisible(1055, false);

  auto* height =
      static_cast<QGridLayout*>(AddGroup(page, 1108, "Mean High Water Springs")->layout());
  auto* heightCaption =
      new QLabel("The height of the highest point of the wreck/obstruction", this);
  heightCaption->setWordWrap(true);
  Register(heightCaption, 1109);
  // The long caption stands above its value instead of beside it, so this pair is placed by hand.
  // Both parts are registered as AddRow would do it, which lets Show treat them like any other
  // row.
  auto* heightValue = new CWreckValueStatic(this);
  Register(heightValue, 32387);
  height->addWidget(heightCaption, 0, 0, 1, 2);
  height->addWidget(heightValue, 1, 0, 1, 2);
  page->addStretch();
}

void CWreckSeabedPP::UpdateDisplay() {
  if (!m_pWreck) return;
  const CWreck& w = *m_pWreck;
  bool water = Show(1024, w.GetWaterLevelEffectStr());
  // The calls are needed for filling the rows, even though their combined result does not hide the
  // water group.
  water = Show(1027, w.GetWaterDepthStr(), 1110) || water;
  bool depth = Show(1026, w.GetDepthQualityStr(), 1100);
  depth = Show(1025, w.GetDepthMethodStr(), 1099) || depth;
  depth = Show(1022, w.GetDryingHeightStr(), 1106) || depth;
  depth = Show(19423, w.GetDepthStr(), 1105) || depth;
  depth = Show(1015, w.GetDepthAccuracyStr(), 1101) || depth;
  const bool bottom = Show(1054, w.GetBottomTextureStr(), 1111);
  const bool height = Show(32387, w.GetHeightStr(), 1109);
  SetVisible(1108, height);

  // The submerged symbol always shows; it keeps the water group in view.
  const int submerged = static_cast<int>(w.GetSubmerged());
  // The symbol is requested with show set to true for every record; a value without a picture
  // leaves an empty label.
  ShowIcon(1278, m_SubmergedImages, submerged, true);
  (void)water;
  // The frame is titled with the vertical datum to which the depth values in it refer.
  static_cast<QGroupBox*>(Control(1028))->setTitle(Q(w.GetVerticalDatumStr()));
  SetVisible(1028, depth);
  // The name must match the one set in the constructor, since findChild returns null for a name it
  // can't find and the result is used at once.
  findChild<QGroupBox*>("bottomGroup")->setVisible(bottom);
}

// Survey ------------------------------------------------------------------

CWreckSurveyPP::CWreckSurveyPP() : CWreckPage("Survey", kTemplateId) {
  QVBoxLayout* page = PageLayout();
  auto* sonar = static_cast<QGridLayout*>(AddGroup(page, 1131, "Sonar Contact")->layout());
  AddRow(sonar, 1135, "Signal Strength", 1041);
  AddRow(sonar, 1132, "Length", 1034);
  AddRow(sonar, 1133, "Width", 1035);
  AddRow(sonar, 1134, "Shadow Height", 1036);
  auto* scour = static_cast<QGridLayout*>(AddGroup(page, 1136, "Scour")->layout());
  AddRow(scour, 1139, "Orientation", 1039);
  AddRow(scour, 1137, "Length", 1037);
  AddRow(scour, 1138, "Depth", 1038);
  auto* debris = static_cast<QGridLayout*>(AddGroup(page, 1140, "Debris")->layout());
  // The debris text stands without a caption of its own, as the group title already names it. Id
  // 1066 is a value label here but a text field on the History page, so casts must follow the
  // page.
  AddRow(debris, 0, nullptr, 1066);
  // The surveying details take the room the groups above leave.
  AddRichEdit(page, 1058);
}

void CWreckSurveyPP::UpdateDisplay() {
  if (!m_pWreck) return;
  const CWreck& w = *m_pWreck;
  SetVisible(1140, Show(1066, w.GetDebrisFieldStr()));
  // All three scour rows are filled before the group is shown or hidden; the sonar group below
  // works the same way.
  bool scour = Show(1039, w.GetScourOrientationStr(), 1139);
  scour = Show(1037, w.GetScourLengthStr(), 1137) || scour;
  scour = Show(1038, w.GetScourDepthStr(), 1138) || scour;
  SetVisible(1136, scour);
  bool sonar = Show(1041, w.GetSonarSignalStrengthStr(), 1135);
  sonar = Show(1034, w.GetSonarLengthStr(), 1132) || sonar;
  sonar = Show(1035, w.GetSonarWidthStr(), 1133) || sonar;
  sonar = Show(1036, w.GetShadowHeightStr(), 1134) || sonar;
  SetVisible(1131, sonar);
  // This field is always visible and always set, so an empty text also removes the details of a
  // record shown before.
  static_cast<QTextEdit*>(Control(1058))->setPlainText(Q(w.GetSurveyingDetailsStr()));
}

// History -----------------------------------------------------------------

CWreckHistoryPP::CWreckHistoryPP() : CWreckPage("History", kTemplateId) {
  QVBoxLayout* page = PageLayout();
  auto* top = new QGridLayout;
  top->setColumnStretch(1, 1);
  page->addLayout(top);
  CWreckValueStatic* comments = AddRow(top, 0, nullptr, 1045);
  // Comments may be long, so this value wraps and takes the available width, unlike the one-line
  // rows below it.
  comments->setWordWrap(true);
  comments->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  AddRow(top, 1113, "Sunk", 1042);
  AddRow(top, 1114, "Reported", 1063);
  AddRow(top, 1115, "Amended", 1043);
  AddRichEdit(page, 1066);
  // The text field above has the stretch, so this spacer matters when UpdateDisplay hides that
  // field: it then takes up the free height and keeps the rows at the top.
  page->addStretch(0);
}

void CWreckHistoryPP::UpdateDisplay() {
  if (!m_pWreck) return;
  const CWreck& w = *m_pWreck;
  Show(1045, w.GetGeneralCommentsStr());
  Show(1042, w.GetDateSunkStr(), 1113);
  Show(1063, w.GetYearReportedStr(), 1114);
  Show(1043, w.GetDateLastAmendedStr(), 1115);
  const std::string circumstances = w.GetCircumstancesOfLossStr();
  auto* edit = static_cast<QTextEdit*>(Control(1066));
  edit->setPlainText(Q(circumstances));
  // Without a text on the circumstances the whole field disappears instead of leaving an empty
  // box.
  edit->setVisible(!circumstances.empty());
}

// Charting ----------------------------------------------------------------

CWreckChartingPP::CWreckChartingPP() : CWreckPage("Charting", kTemplateId) {
  QVBoxLayout* page = PageLayout();
  // Both boxes are built alike from a group id, a title and the id of the text field inside;
  // UpdateDisplay addresses them by these ids.
  for (auto [group, title, edit] :
       {std::tuple{1117, "Symbol", 1068}, std::tuple{1116, "Comment", 1069}}) {
    QGroupBox* box = AddGroup(page, group, title);
    // The default grid is removed first, because the box can't take a second layout while it has
    // one.
    delete box->layout();
    auto* inside = new QVBoxLayout(box);
    AddRichEdit(inside, edit);
    // Equal stretch gives both boxes the same share of the height, and a box left alone by
    // UpdateDisplay gets all of it.
    page->setStretchFactor(box, 1);
  }
}

// Show works on value labels only, so the text fields are filled and hidden by hand. Field and
// group follow the same test on the text.
void CWreckChartingPP::UpdateDisplay() {
  if (!m_pWreck) return;
  const CWreck& w = *m_pWreck;
  const std::string symbols = w.GetChartSymbolStr();
  static_cast<QTextEdit*>(Control(1068))->setPlainText(Q(symbols));
  SetVisible(1068, !symbols.empty());
  SetVisible(1117, !symbols.empty());
  const std::string comments = w.GetChartingCommentsStr();
  static_cast<QTextEdit*>(Control(1069))->setPlainText(Q(comments));
  SetVisible(1069, !comments.empty());
  SetVisible(1116, !comments.empty());
}

// The sheet -----------------------------------------------------------------

bool WreckHasChartingPage(const CWreck& wreck) {
  // Tests the same two texts that decide the visibility of the groups on the Charting page, so
  // that page is not offered with both groups hidden. Keep the two places in step.
  return !wreck.GetChartSymbolStr().empty() || !wreck.GetChartingCommentsStr().empty();
}

void DisplayWreckProperties(CWreck* wreck) {
  if (!wreck) return;
  // Declared before the pages, so it is destroyed after them. If the sheet became the Qt parent of
  // the pages, the opposite order would make it delete objects that live on the stack.
  CMyPropertySheet sheet(wreck->GetObjectIDStr(), MPS_OK, nullptr, 0);
  sheet.setAccessibleName("Wreck Properties");
  sheet.setMinimumWidth(480);
  CWreckGeneralPP general;
  CWreckPositionPP position;
  CWreckSeabedPP seabed;
  CWreckSurveyPP survey;
  CWreckHistoryPP history;
  CWreckChartingPP charting;
  // The list type is spelled out because the pages are of different classes and no common type
  // could be deduced. The order here is the order in which the pages are added, each with its
  // record already set.
  for (CWreckPage* page :
       std::initializer_list<CWreckPage*>{&general, &position, &seabed, &survey, &history}) {
    page->SetData(wreck);
    sheet.AddPage(page);
  }
  // The charting page is always constructed but joins the sheet only if it has something to show.
  // As a local object it is cleaned up either way.
  if (WreckHasChartingPage(*wreck)) {
    charting.SetData(wreck);
    sheet.AddPage(&charting);
  }
  // Runs until the sheet is closed, which keeps the local pages alive while they are in use. The
  // wreck must exist that long too, since pages read it again on activation.
  sheet.DoModal();
}
