/*
 * Runs a search over a list of wrecks from a modal dialog and leaves the matches in a second list.
 * The base class owns the whole cycle: SetData stores both lists and a copy of the old result,
 * OnInitDialog fills the fields, a changed criterion sets the pending flag, and OnSearchButton
 * scans. The derived dialogs supply the criterion controls and the hooks FillCriterion,
 * TakeCriterion and Offer. The criterion travels inside the result list, so TakeCriterion must
 * have stored it before the first Offer. Whether OK may close the dialog is carried by
 * m_bCloseAllowed, and Cancel puts the saved copy back if a search ran.
 */
#include "wrecks/ui/WreckSearchDlg.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cfloat>

#include "controls/EditAngle.h"
#include "controls/EditReal.h"
#include "controls/MyButton.h"
#include "controls/ProgressBar.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"
#include "wrecks/Wreck.h"
#include "wrecks/WreckList.h"
#include "wrecks/ui/UKLocationComboBox.h"

namespace {

constexpr int kSearchIcon = 25529;
// The radius of a search by position, in nautical miles: what the field
// shows (six characters, two decimals) from the smallest step up.
constexpr double kMinRadiusNM = 0.01;
// The upper limit still fits the field: 500.00 takes exactly six characters, while 1000.00 would
// need seven.
constexpr double kMaxRadiusNM = 500.0;

// The id becomes the object name, so that findChild can reach the control by its number.
QLabel* Caption(QWidget* parent, int id, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::number(id));
  return label;
}

// The label stays empty until DisplayResult writes a count into it; the minimum width keeps the
// column from collapsing meanwhile.
QLabel* Value(QWidget* parent, int id) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::number(id));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(60);
  return label;
}

}  // namespace

// The shared dialog ------------------------------------------------------------

CWreckSearchDlg::CWreckSearchDlg(QWidget* parent, int templateId, const char* title, int limit)
    : CDialog(parent), m_nLimit(limit) {
  setObjectName(QString::number(templateId));
  setWindowTitle(QString::fromUtf8(title));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  // Added while still empty, to reserve the top of the dialog: the derived constructors run after
  // this one and put their fields into it.
  m_pCriterion = new QVBoxLayout;
  layout->addLayout(m_pCriterion);

  m_pSearch = new QPushButton(this);
  m_pSearch->setObjectName("1160");
  const QIcon icon = ControlsIcon(kSearchIcon);
  // Without the icon the button would be blank, so it falls back to a text.
  if (icon.isNull())
    m_pSearch->setText("Search");
  else
    m_pSearch->setIcon(icon);
  m_pSearch->setToolTip("Search");
  // Keeps Enter for OK, the default button, which runs a pending search itself before it closes.
  m_pSearch->setAutoDefault(false);
  layout->addWidget(m_pSearch, 0, Qt::AlignRight);

  m_pResults = new QGroupBox("Search Results", this);
  m_pResults->setObjectName("1271");
  auto* grid = new QGridLayout(m_pResults);
  grid->addWidget(Caption(m_pResults, 1273, "Total Wrecks"), 0, 0);
  grid->addWidget(m_pTotalWrecks = Value(m_pResults, 1158), 0, 1);
  grid->addWidget(Caption(m_pResults, 1274, "Total Obstructions"), 1, 0);
  grid->addWidget(m_pTotalObstructions = Value(m_pResults, 1157), 1, 1);
  grid->addWidget(Caption(m_pResults, 1326, "(Named)"), 2, 0);
  grid->addWidget(m_pNamed = Value(m_pResults, 1325), 2, 1);
  grid->addWidget(m_pFoundCaption = Caption(m_pResults, 1272, "Found"), 3, 0);
  grid->addWidget(m_pFound = Value(m_pResults, 1159), 3, 1);
  layout->addWidget(m_pResults);
  m_pScanBar = new CMyProgressBar(this, 1161);
  m_pFoundBar = new CMyProgressBar(this, 1173);
  layout->addWidget(m_pScanBar);
  layout->addWidget(m_pFoundBar);

  m_pWarning = new QLabel(this);
  m_pWarning->setObjectName("1002");
  m_pWarning->setWordWrap(true);
  m_pWarning->setMinimumHeight(2 * m_pWarning->fontMetrics().lineSpacing());
  // A label does not paint its own background by default; without this the red set in ShowWarning
  // would not appear.
  m_pWarning->setAutoFillBackground(true);
  layout->addWidget(m_pWarning);

  auto* buttons = new QHBoxLayout;
  m_pOk = new COk(this);
  m_pCancel = new CCancel(this);
  m_pOk->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(m_pOk);
  buttons->addWidget(m_pCancel);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  connect(m_pSearch, &QPushButton::clicked, this, [this] { OnSearchButton(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Defined here and not in the header, because destroying the saved vector of wrecks needs the
// complete CWreck, which the header only declares.
CWreckSearchDlg::~CWreckSearchDlg() = default;

// Takes the copy that OnCancel restores, so it must run before any search alters the result list.
// Resetting m_earlier also clears its searched flag, so a new pair of lists starts as not yet
// searched. A null result list leaves the copy empty.
void CWreckSearchDlg::SetData(CWreckList* source, CWreckList* result) {
  m_pSource = source;
  m_pResult = result;
  m_earlier = Earlier();
  if (!result) return;
  m_earlier.wrecks = result->GetData();
  m_earlier.latitude = result->GetLatitude();
  m_earlier.longitude = result->GetLongitude();
  m_earlier.radius = result->GetRadius();
  m_earlier.startYear = result->GetStartYear();
  m_earlier.stopYear = result->GetStopYear();
  m_earlier.name = result->GetName();
}

// Without a search the result list was not touched and there is nothing to restore. After one,
// both the wrecks and the criterion are put back, and the options are saved again because
// OnSearchButton had already saved the new ones.
void CWreckSearchDlg::OnCancel() {
  if (m_pResult && m_earlier.searched) {
    m_pResult->RemoveAll();
    m_pResult->Reserve(static_cast<int>(m_earlier.wrecks.size()));
    for (const CWreck& wreck : m_earlier.wrecks) m_pResult->Add(wreck);
    m_pResult->SetLatitude(m_earlier.latitude);
    m_pResult->SetLongitude(m_earlier.longitude);
    m_pResult->SetRadius(m_earlier.radius);
    m_pResult->SetStartYear(m_earlier.startYear);
    m_pResult->SetStopYear(m_earlier.stopYear);
    m_pResult->SetName(m_earlier.name.c_str());
    m_pResult->SaveSearchOptions();
  }
  CDialog::OnCancel();
}

void CWreckSearchDlg::WatchFocusOut(QWidget* control) {
  control->installEventFilter(this);
  // A criterion changes with the first key typed, not only when the field is
  // left: Enter in the field then searches anew instead of taking the result
  // of the criterion shown before.
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    connect(edit, &QLineEdit::textEdited, this, [this] { SetSearchFlag(); });
}

// Leaving a watched field marks a search pending even if its text is unchanged. The event is only
// observed: it goes on to the base class, so the control still handles its loss of focus.
bool CWreckSearchDlg::eventFilter(QObject* watched, QEvent* event) {
  // A criterion left for another control; not a switch to another window.
  if (event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
    SetSearchFlag();
  return CDialog::eventFilter(watched, event);
}

// The order matters: the fields are filled first, then the pending flag is cleared, so that
// whatever the filling set off does not count as a change. A derived dialog that wants a search
// pending from the start must set the flag after this returns.
bool CWreckSearchDlg::OnInitDialog() {
  m_pOk->SetIcon();
  m_pCancel->SetIcon();
  m_pSearch->hide();
  m_pScanBar->hide();
  m_pFoundBar->hide();
  if (m_pResult) FillCriterion();
  // Filling the fields is no change of the user's.
  m_bSearch = false;
  m_pSearch->hide();
  DisplayResult();
  ShowWarning(false);
  return true;
}

// Refreshes the four counts; a missing list counts as 0.
void CWreckSearchDlg::DisplayResult() {
  auto show = [](QLabel* label, int value) {
    label->setText(QString::fromStdString(Format("%d", value)));
  };
  show(m_pTotalWrecks, m_pSource ? m_pSource->GetTotalWrecks() : 0);
  show(m_pTotalObstructions, m_pSource ? m_pSource->GetTotalObstructions() : 0);
  show(m_pNamed, m_pSource ? m_pSource->GetNamedWrecks() : 0);
  // After a search the remembered count is shown, not the list's size: with 3001 hits and a limit
  // of 3000 the list has been emptied, yet the label must say 3001.
  show(m_pFound, m_earlier.searched ? m_nFound : (m_pResult ? m_pResult->GetSize() : 0));
  // The wrecks found are told once this dialog has searched: before that the
  // list holds whatever an earlier search (of any kind) left in it.
  m_pFoundCaption->setVisible(m_earlier.searched);
  m_pFound->setVisible(m_earlier.searched);
}

// Leaves m_bCloseAllowed and a warning on display as they are; both are settled by the next search
// that runs.
void CWreckSearchDlg::SetSearchFlag() {
  m_bSearch = true;
  m_pSearch->show();
  // The count found belongs to the criterion before the change.
  m_pFoundCaption->hide();
  m_pFound->hide();
}

std::string CWreckSearchDlg::WarningText(int count, int limit) {
  return Format(
      "%d wrecks found with search\nThe performance of the software will be affected\nPlease "
      "refine the search to reduce the wrecks to %d or fewer",
      count, limit);
}

void CWreckSearchDlg::ShowWarning(bool show) {
  // White on red while OK is refused.
  QPalette palette = m_pWarning->palette();
  // When the warning is off, the colours are taken from the dialog's own palette, which removes
  // the red and white of an earlier warning.
  palette.setColor(QPalette::Window,
                   show ? QColor(255, 0, 0) : this->palette().color(QPalette::Window));
  palette.setColor(QPalette::WindowText,
                   show ? QColor(255, 255, 255) : this->palette().color(QPalette::WindowText));
  m_pWarning->setPalette(palette);
  m_pWarning->setVisible(show);
}

// Does nothing but call OnNothingPending unless the criterion changed. Otherwise it takes the
// criterion, scans the source list, and then either keeps the result or, above the limit, empties
// it and forbids closing. The pending flag is cleared only at the end, so a refused criterion
// stays pending and the next press tries again.
void CWreckSearchDlg::OnSearchButton() {
  if (!m_bSearch) {
    OnNothingPending();
    return;
  }
  if (!m_pSource || !m_pResult) return;
  if (!TakeCriterion()) return;
  // Set before the result list is emptied, so that Cancel knows it has something to restore. A
  // criterion refused above does not get this far.
  m_earlier.searched = true;
  m_pResult->SaveSearchOptions();

  m_pResults->hide();
  m_pScanBar->show();
  m_pFoundBar->show();
  // Offer adds to whatever the list holds, so the hits of the previous search have to go first.
  m_pResult->RemoveAll();
  const int size = m_pSource->GetSize();
  m_pScanBar->setRange(0, size);
  // Both bars share the scale of the whole source list, so the second shows the hits as a part of
  // all records.
  m_pFoundBar->setRange(0, size);
  // The bars are repainted about a hundred times in a scan, not per record.
  const int step = size / 100 + 1;
  for (int i = 0; i < size; ++i) {
    Offer(m_pSource->ElementAt(i));
    // With 250 records the step is 3, and the bars move at 3, 6 and so on up to 249. The second
    // condition adds the last record, 250, so that the scan bar ends full.
    if ((i + 1) % step == 0 || i + 1 == size) {
      m_pScanBar->setValue(i + 1);
      m_pFoundBar->setValue(m_pResult->GetSize());
      // The loop does not return to the event loop, so an ordinary update would not be painted
      // before the scan ends; repaint draws at once.
      if (isVisible()) {
        m_pScanBar->repaint();
        m_pFoundBar->repaint();
      }
    }
  }
  m_pScanBar->hide();
  m_pFoundBar->hide();
  m_pResults->show();

  const int found = m_pResult->GetSize();
  m_nFound = found;
  // The limit itself is still accepted: with a limit of 1000, 1000 hits are kept and 1001 are
  // thrown away.
  if (found <= m_nLimit) {
    ShowWarning(false);
    m_bCloseAllowed = true;
  } else {
    m_bCloseAllowed = false;
    m_pWarning->setText(QString::fromStdString(WarningText(found, m_nLimit)));
    ShowWarning(true);
    // The count was copied to m_nFound above; after this line the list can no longer supply it.
    m_pResult->RemoveAll();
  }
  DisplayResult();
  m_bSearch = false;
  m_pSearch->hide();
}

// A pending search runs first, and its outcome decides whether the dialog closes. After too many
// hits the flag is false and the dialog stays open; a second OK finds nothing pending, and
// OnNothingPending then decides.
void CWreckSearchDlg::OnOK() {
  OnSearchButton();
  if (m_bCloseAllowed) EndDialog(IDOK);
}

// By date ----------------------------------------------------------------

CWreckSearchByDateDlg::CWreckSearchByDateDlg(QWidget* parent)
    : CWreckSearchDlg(parent, kTemplateId, "Search by Date", kLimit) {
  auto* grid = new QGridLayout;
  CriterionLayout()->addLayout(grid);
  grid->addWidget(new QLabel("Start", this), 0, 0);
  grid->addWidget(m_pStart = new CEditInt(this, 1155), 0, 1);
  grid->addWidget(new QLabel("Stop", this), 1, 0);
  grid->addWidget(m_pStop = new CEditInt(this, 1156), 1, 1);
  m_pWw1 = new QPushButton("WW1", this);
  m_pWw1->setObjectName("1177");
  m_pWw2 = new QPushButton("WW2", this);
  m_pWw2->setObjectName("1176");
  for (QPushButton* b : {m_pWw1, m_pWw2}) b->setAutoDefault(false);
  grid->addWidget(m_pWw1, 0, 2);
  grid->addWidget(m_pWw2, 1, 2);
  m_Font = QFont("DejaVu Sans");
  m_Font.setPixelSize(16);
  m_Font.setBold(true);
  // Watching covers typing and leaving the field. The two war buttons change the years from code,
  // so they set the pending flag themselves.
  WatchFocusOut(m_pStart);
  WatchFocusOut(m_pStop);
  connect(m_pWw1, &QPushButton::clicked, this, [this] { OnWw1Button(); });
  connect(m_pWw2, &QPushButton::clicked, this, [this] { OnWw2Button(); });
}

// Called by OnInitDialog only when there is a result list, so m_pResult is used here without a
// check.
void CWreckSearchByDateDlg::FillCriterion() {
  m_pStart->SetLength(4);
  m_pStop->SetLength(4);
  m_pStart->SetRange(0, 2999);
  m_pStop->SetRange(0, 2999);
  m_pStart->SetFieldName("Start Year");
  m_pStop->SetFieldName("Stop Year");
  m_pStart->SetInteger(m_pResult->GetStartYear());
  m_pStop->SetInteger(m_pResult->GetStopYear());
  m_pWw1->setFont(m_Font);
  m_pWw2->setFont(m_Font);
}

bool CWreckSearchByDateDlg::TakeCriterion() {
  // The Search button takes the years as OK does: typed text that is no
  // year is refused, never searched as year 0.
  if (!m_pStart->CheckValue(this) || !m_pStop->CheckValue(this)) return false;
  // Stored only once both years have passed, so a bad stop year does not leave a new start year
  // behind. The range of 0 to 2999 set in FillCriterion fits a short.
  m_pResult->SetStartYear(static_cast<short>(m_pStart->GetInteger()));
  m_pResult->SetStopYear(static_cast<short>(m_pStop->GetInteger()));
  return true;
}

void CWreckSearchByDateDlg::Offer(const CWreck& wreck) { m_pResult->AddByDate(wreck); }

// Fills in 1914 to 1918 and searches at once, leaving the dialog open. The flag has to be set
// before the call, since OnSearchButton without a pending search would only call OnNothingPending.
void CWreckSearchByDateDlg::OnWw1Button() {
  m_pStart->SetInteger(1914);
  m_pStop->SetInteger(1918);
  SetSearchFlag();
  OnSearchButton();
}

void CWreckSearchByDateDlg::OnWw2Button() {
  m_pStart->SetInteger(1939);
  m_pStop->SetInteger(1945);
  SetSearchFlag();
  OnSearchButton();
}

// By name ----------------------------------------------------------------

CWreckSearchByNameDlg::CWreckSearchByNameDlg(QWidget* parent)
    : CWreckSearchDlg(parent, kTemplateId, "Search By Name", kLimit) {
  auto* row = new QHBoxLayout;
  CriterionLayout()->addLayout(row);
  row->addWidget(new QLabel("Name", this));
  m_pName = new QLineEdit(this);
  m_pName->setObjectName("32155");
  row->addWidget(m_pName, 1);
  m_pHint = new QLabel("A name is searched from 3 characters on.", this);
  m_pHint->setObjectName("nameHint");
  m_pHint->hide();
  CriterionLayout()->addWidget(m_pHint);
  // One or two characters show the hint, three or more mark a search pending, and an empty field
  // does neither. Shortening the name does not withdraw the flag: after "abc" is cut to "ab" the
  // search is still pending, which is why TakeCriterion checks the length again.
  connect(m_pName, &QLineEdit::textChanged, this, [this](const QString& text) {
    const size_t length = text.toStdString().size();
    m_pHint->setVisible(length > 0 && length < 3);
    if (length > 2) SetSearchFlag();
  });
}

void CWreckSearchByNameDlg::TellNameTooShort(const std::string& name) {
  AppMessageBox(Format("Nothing was searched: the name \"%s\" is shorter than 3 characters.\n"
                       "The wrecks shown stay as they were.",
                       name.c_str()),
                this, MB_ICONINFORMATION);
}

void CWreckSearchByNameDlg::OnNothingPending() {
  // A short name typed since the last search is not searched: say so once
  // on OK, and close with the wrecks shown as they were.
  const std::string name = m_pName->text().toStdString();
  // A short name equal to the stored one is no change and is not reported. When the condition
  // fails, m_bCloseAllowed keeps its value, so after a result above the limit OK goes on being
  // refused here, unlike in the base class.
  if (!name.empty() && name.size() < 3 && m_pResult && name != m_pResult->GetName()) {
    TellNameTooShort(name);
    m_bCloseAllowed = true;
  }
}

void CWreckSearchByNameDlg::FillCriterion() {
  // Setting the text would otherwise run the textChanged handler, which could show the hint or
  // mark a search for a name the user did not type.
  const QSignalBlocker quiet(m_pName);
  m_pName->setText(QString::fromStdString(m_pResult->GetName()));
}

bool CWreckSearchByNameDlg::TakeCriterion() {
  const std::string name = m_pName->text().toStdString();
  if (name.size() < 3) {
    TellNameTooShort(name);
    // Nothing was searched and the list is unchanged, so OK may close the dialog with the wrecks
    // it already held.
    m_bCloseAllowed = true;
    return false;
  }
  m_pResult->SetName(name.c_str());
  return true;
}

void CWreckSearchByNameDlg::Offer(const CWreck& wreck) { m_pResult->AddByName(wreck); }

// By position ----------------------------------------------------------------

CWreckSearchByPositionDlg::CWreckSearchByPositionDlg(QWidget* parent)
    : CWreckSearchDlg(parent, kTemplateId, "Wreck Search By Position", kLimit) {
  auto* grid = new QGridLayout;
  CriterionLayout()->addLayout(grid);
  grid->addWidget(new QLabel("Latitude", this), 0, 0);
  grid->addWidget(m_pLatitude = new CEditLat(this, 1007), 0, 1);
  grid->addWidget(new QLabel("Longitude", this), 1, 0);
  grid->addWidget(m_pLongitude = new CEditLon(this, 1008), 1, 1);
  grid->addWidget(new QLabel("Radius", this), 2, 0);
  grid->addWidget(m_pRadius = new CEditReal(this, 1175), 2, 1);
  grid->addWidget(new QLabel("NM", this), 2, 2);
  grid->addWidget(new QLabel("Location", this), 3, 0);
  grid->addWidget(m_pLocation = new CUKLocationComboBox(this, 1229), 3, 1, 1, 2);
  m_pLocation->setPlaceholderText("(no place nearby)");
  // The location box is not watched; choosing a place sets the pending flag in
  // OnSelchangeLocationCombo.
  for (QWidget* w : {static_cast<QWidget*>(m_pLatitude), static_cast<QWidget*>(m_pLongitude),
                     static_cast<QWidget*>(m_pRadius)})
    WatchFocusOut(w);
  // Coordinates typed by the user are no longer the place's.
  for (CEditAngle* edit :
       {static_cast<CEditAngle*>(m_pLatitude), static_cast<CEditAngle*>(m_pLongitude)})
    connect(edit, &QLineEdit::textEdited, this, [this] { m_pLocation->setCurrentIndex(-1); });
  // The activated signal comes only from a choice by the user. Selecting or clearing a place from
  // code therefore does not write that place's position over the coordinates.
  connect(m_pLocation, qOverload<int>(&QComboBox::activated), this,
          [this](int) { OnSelchangeLocationCombo(); });
}

void CWreckSearchByPositionDlg::FillCriterion() {
  // In a tagXY, x is the longitude and y the latitude. A start position replaces only the centre;
  // the radius still comes from the last search.
  const tagXY centre =
      m_start ? *m_start : tagXY{m_pResult->GetLongitude(), m_pResult->GetLatitude()};
  m_pLatitude->SetAngle(centre.y);
  m_pLongitude->SetAngle(centre.x);
  m_pRadius->SetFormat(6, 2);
  m_pRadius->SetRange(kMinRadiusNM, kMaxRadiusNM, "NM");
  m_pRadius->SetReal(m_pResult->GetRadius());
  ShowNearbyPlace(centre.y, centre.x);
}

bool CWreckSearchByPositionDlg::OnInitDialog() {
  // Must come first, because the base class clears the pending flag; set earlier, it would be
  // lost. The comparison below is exact, so any difference in either coordinate counts as a new
  // centre.
  const bool ok = CWreckSearchDlg::OnInitDialog();
  if (m_start && m_pResult &&
      (m_start->y != m_pResult->GetLatitude() || m_start->x != m_pResult->GetLongitude()))
    SetSearchFlag();
  return ok;
}

void CWreckSearchByPositionDlg::ShowNearbyPlace(double latitude, double longitude) {
  // Starts at the largest distance, so that if no distance is reported the box is left empty. The
  // limit is 60 * 1852 = 111120 metres: a place 100 km away is selected, one 120 km away is not.
  double metres = DBL_MAX;
  CUKLocationComboBox::NearestPlace(latitude, longitude, &metres);
  if (metres <= kNearbyPlaceMetres)
    m_pLocation->SetPosition(latitude, longitude);
  else
    m_pLocation->SetCurSel(-1);
}

void CWreckSearchByPositionDlg::OnSelchangeLocationCombo() {
  if (m_pLocation->currentIndex() < 0) return;  // no place, no position
  const tagXY place = m_pLocation->GetPosition();
  m_pLatitude->SetAngle(place.y);
  m_pLongitude->SetAngle(place.x);
  // The coordinates were set from code and not typed, so the search has to be marked pending here.
  SetSearchFlag();
}

// All checks come before the first store, so a refused entry leaves the result list's criterion
// untouched.
bool CWreckSearchByPositionDlg::TakeCriterion() {
  if (!CheckPositionEntry(m_pLatitude, m_pLongitude, this)) return false;
  // A search needs a radius: text that is no radius, or an empty field, is
  // refused, never searched as "no radius", the whole database.
  if (!m_pRadius->CheckValue(this)) return false;
  // DBL_MAX stands for a field without a value; it must not reach SetRadius as a distance.
  if (m_pRadius->GetReal() == DBL_MAX) {
    m_pRadius->RefuseEntry(this);
    return false;
  }
  m_pResult->SetLatitude(m_pLatitude->GetAngle());
  m_pResult->SetLongitude(m_pLongitude->GetAngle());
  m_pResult->SetRadius(m_pRadius->GetReal());
  return true;
}

// TakeCriterion checks the position too, but it is not called when no search is pending; the check
// here covers that case as well.
void CWreckSearchByPositionDlg::OnOK() {
  if (!CheckPositionEntry(m_pLatitude, m_pLongitude, this)) return;
  CWreckSearchDlg::OnOK();
}

void CWreckSearchByPositionDlg::Offer(const CWreck& wreck) { m_pResult->AddByPosition(wreck); }
