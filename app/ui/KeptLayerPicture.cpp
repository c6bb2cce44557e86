#include "app/ui/KeptLayerPicture.h"

#include <algorithm>

#include "foundation/Room.h"
#include "platform/qt/QtDC.h"

void CKeptLayerPicture::BeginPaint(bool screen) {
  m_active = screen;
  m_prepared = false;
  m_plan = Plan::kFull;
  m_holdsUpper = false;
  m_shifted = false;
  m_paintPlace = pictureshift::Place();
  // A picture moved by a paint that ended before its sums stands for no key.
  if (m_shiftPending) m_valid = false;
  m_shiftPending = false;
  // The off-screen picture holds the last paint only until this one draws.
  m_frameWasValid = m_frame.valid;
  m_frame.valid = false;
  m_frame.shifted = false;
}

bool CKeptLayerPicture::ProveNow(bool always) {
  const auto now = std::chrono::steady_clock::now();
  const bool prove = always || now - m_lastProof >= std::chrono::seconds(1);
  if (prove) m_lastProof = now;
  return prove;
}

void CKeptLayerPicture::BeginSums(uint64_t viewKey, const std::vector<Stratum>& strata) {
  m_prepared = false;
  m_plan = Plan::kFull;
  m_viewKey = viewKey;
  // Another table: nothing summed before stands for its layers.
  bool same = m_layers.size() == strata.size();
  for (size_t row = 0; same && row < strata.size(); ++row)
    same = m_layers[row].stratum == strata[row];
  if (same) return;
  m_layers.assign(strata.size(), Layer());
  for (size_t row = 0; row < strata.size(); ++row) m_layers[row].stratum = strata[row];
  m_moving.clear();
}

bool CKeptLayerPicture::InStillPicture(const Layer& layer) const {
  return layer.stratum == Stratum::kLower || (layer.stratum == Stratum::kUpper && m_holdsUpper);
}

CKeptLayerPicture::Key CKeptLayerPicture::Wanted() const {
  Key k;
  k.view = m_viewKey;
  // Without a layer the picture does not depend on it.
  k.layers.reserve(m_layers.size());
  for (const Layer& layer : m_layers) k.layers.push_back(InStillPicture(layer) ? layer.key : 0);
  k.holdsUpper = m_holdsUpper;
  return k;
}

bool CKeptLayerPicture::MovingAsLast() const {
  return m_frame.moving.size() == m_moving.size() &&
         std::equal(m_moving.begin(), m_moving.end(), m_frame.moving.begin(),
                    [](const Moving& m, uint64_t key) { return m.key == key; });
}

bool CKeptLayerPicture::ShiftFor(QPoint* by) const {
  return m_active && m_valid && pictureshift::Move(m_stillPlace, m_paintPlace, m_pixels.size(), by);
}

bool CKeptLayerPicture::StillStands() const { return m_valid && m_key == Wanted(); }

QImage& CKeptLayerPicture::ShiftStill(QPoint by) {
  pictureshift::MoveImage(m_pixels, by);
  m_stillPlace = m_paintPlace;
  m_shifted = true;
  m_shiftPending = true;
  ++m_shifts;
  return m_pixels;
}

bool CKeptLayerPicture::ShiftFrame(QImage& offscreen, QPoint by) {
  // (m_key is still the still picture's key at the place before.)
  if (!m_shiftPending || !m_frameWasValid || !(m_frame.still == m_key) ||
      !m_frame.still.holdsUpper || offscreen.size() != m_pixels.size())
    return false;
  pictureshift::MoveImage(offscreen, by);
  for (std::vector<CRect>& parts : m_frame.parts)
    for (CRect& r : parts) r.OffsetRect(-by.x(), -by.y());
  for (ShownLabel& label : m_frame.labels) {
    label.object.OffsetRect(-by.x(), -by.y());
    label.box.OffsetRect(-by.x(), -by.y());
    label.reach.OffsetRect(-by.x(), -by.y());
  }
  m_frame.shifted = true;
  m_frame.shiftedBy = by;
  return true;
}

bool CKeptLayerPicture::FrameShifted(QPoint* by) const {
  if (m_frame.shifted && by) *by = m_frame.shiftedBy;
  return m_frame.shifted;
}

CKeptLayerPicture::Plan CKeptLayerPicture::Decide(bool overview) {
  m_prepared = true;
  const Key wanted = Wanted();
  // Moved to this place: the still picture stands for the layers as summed
  // here, as long as the same layers are in it.
  if (m_shiftPending) {
    m_shiftPending = false;
    if (wanted.holdsUpper == m_key.holdsUpper) {
      // The last picture moved with it stands here as well.
      if (m_frame.shifted && m_frame.still == m_key) m_frame.still = wanted;
      m_key = wanted;
    } else {
      m_valid = false;
    }
  }
  // The last picture stands for this paint only when everything in it was
  // summed: the upper layers too.
  const bool lastStill = m_holdsUpper && m_frameWasValid && m_frame.still == wanted;
  if (lastStill && MovingAsLast()) {
    m_frame.valid = true;
    ++m_frameReuses;
    return m_plan = Plan::kReuse;
  }
  if (!m_valid || !(m_key == wanted)) return m_plan = Plan::kFull;
  if (lastStill && !overview) return m_plan = Plan::kMend;
  ++m_uses;
  return m_plan = Plan::kDrawOver;
}

bool CKeptLayerPicture::Restored(size_t row) const {
  const Layer& layer = m_layers[row];
  return m_plan == Plan::kDrawOver && layer.handedKnown && InStillPicture(layer);
}

uint64_t CKeptLayerPicture::LabelKey(size_t row) const {
  const Layer& layer = m_layers[row];
  return layer.stratum == Stratum::kLower || m_holdsUpper ? layer.key : 0;
}

bool CKeptLayerPicture::Panning(uint64_t viewKey, uint64_t frameKey) {
  const bool panned = viewKey != m_seenView && frameKey == m_seenFrame;
  const bool panning = panned && m_seenPanned;
  m_seenView = viewKey;
  m_seenFrame = frameKey;
  m_seenPanned = panned;
  return panning;
}

void CKeptLayerPicture::Keep(const QImage& offscreen, bool upper) {
  if (!m_active) return;
  m_valid = false;
  if (!m_prepared || upper != m_holdsUpper || offscreen.isNull()) return;
  KeepImagePart(m_pixels, offscreen, offscreen.rect());
  m_key = Wanted();
  m_stillPlace = m_paintPlace;
  m_valid = !m_pixels.isNull();
  ++m_builds;
}

void CKeptLayerPicture::LetGo() {
  m_pixels = QImage();
  m_valid = false;
  m_stillPlace = pictureshift::Place();
  m_frame.valid = false;
}

void CKeptLayerPicture::TakeMovingThings() {
  // When most of the moving things have gone (targets timed out), so goes
  // the room kept for them.
  GiveBackRoom(m_moving);
  ClearGivingBackRoom(m_frame.moving);
  ClearGivingBackRoom(m_frame.parts);
  ClearGivingBackRoom(m_frame.contents);
  for (const Moving& m : m_moving) {
    m_frame.moving.push_back(m.key);
    m_frame.parts.push_back(m.parts);
    m_frame.contents.push_back(m.content);
  }
}

void CKeptLayerPicture::RecordDrawnOver(const std::vector<std::string>& names) {
  // Only a picture over a kept still picture, with every moving thing
  // summed, can stand for a later paint.
  if (!m_holdsUpper || !m_valid || !(m_key == Wanted())) return;
  m_frame.valid = true;
  m_frame.still = m_key;
  TakeMovingThings();
  m_frame.names = names;
}

void CKeptLayerPicture::RecordMended(bool whole) {
  ++m_mends;
  if (!whole) return;
  m_frame.valid = true;
  TakeMovingThings();
}
