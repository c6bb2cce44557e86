// The chart window's paint over the pictures it keeps (ZARNViewLayers.cpp
// sums the layers up and plans the paint): the layers that stay put drawn
// over the kept still picture or taken from it, the things that move drawn
// over them, every label placed and drawn; a paint where only things that
// move changed mends the last picture where they were and are.
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "app/ui/KeptLayerPicture.h"
#include "app/ui/PictureShift.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/ZARNViewLayers.h"
#include "foundation/ColourPalette.h"
#include "foundation/InputSum.h"
#include "foundation/LabelPlacer.h"
#include "platform/qt/QtDC.h"

namespace {

using Stratum = CKeptLayerPicture::Stratum;
using Plan = CKeptLayerPicture::Plan;

// How far a label's drawing may reach out of its box (smoothed text).
constexpr int kLabelInk = 3;
// The most separate parts a picture is mended in.
constexpr size_t kMostParts = 400;
// The pixels a box round two parts may add for them to be mended as one
// (what drawing one more box costs, about).
constexpr int64_t kPartSlack = 24 * 24;

bool Meets(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CRect Grown(CRect r, int by) {
  r.InflateRect(by, by);
  return r;
}

int64_t Area(const QRect& r) { return r.isEmpty() ? 0 : int64_t(r.width()) * r.height(); }

// The parts within the picture, two boxes made one box round both wherever
// that box is hardly larger than the parts in them (they overlap, or lie
// side by side), until no two are worth making one. Boxes that cover much
// more than their parts would draw what did not change.
std::vector<QRect> MergedParts(const std::vector<QRect>& parts, const QRect& picture) {
  struct Box {
    QRect box;
    int64_t parts;  // the pixels of its parts (those overlapping counted once each)
  };
  std::vector<Box> boxes;
  boxes.reserve(parts.size());
  for (const QRect& q : parts)
    if (const QRect r = q & picture; !r.isEmpty()) boxes.push_back({r, Area(r)});
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const QRect both = boxes[i].box | boxes[j].box;
        const int64_t inParts = boxes[i].parts + boxes[j].parts;
        if (Area(both) * 4 > inParts * 5 + kPartSlack) continue;
        boxes[i] = {both, std::min(inParts, Area(both))};
        boxes[j] = boxes.back();
        boxes.pop_back();
        merged = true;
        j = i;  // boxes[i] grew: look at every other one again
      }
  }
  std::vector<QRect> out;
  out.reserve(boxes.size());
  for (const Box& b : boxes) out.push_back(b.box);
  return out;
}

// The identity of a still layer's labels in the label groups.
uint64_t StillGroupId(size_t row) {
  CInputSum id;
  id.Value(uint64_t(0x5717));
  id.Value(row);
  return id.Get();
}

// The pixels a placed label may touch: its box with the ink round it, and
// the leader to its object.
CRect LabelReach(const CLabelLayout::Placed& p, const CLabelPlacer::Label& label) {
  CRect reach = Grown(p.box, kLabelInk);
  if (p.leader) {
    const CRect o = Grown(label.object, kLabelInk);
    reach = CRect(std::min(reach.left, o.left), std::min(reach.top, o.top),
                  std::max(reach.right, o.right), std::max(reach.bottom, o.bottom));
  }
  return reach;
}

// The labels a layout placed, with their groups' identities (ids, one a
// group).
std::vector<CKeptLayerPicture::ShownLabel> ShownLabels(
    const CLabelLayout& layout, const std::vector<CLabelLayout::Group>& groups,
    const std::vector<uint64_t>& ids) {
  std::vector<CKeptLayerPicture::ShownLabel> shown;
  shown.reserve(layout.Result().size());
  for (const CLabelLayout::Placed& p : layout.Result()) {
    const CLabelPlacer::Label& label = (*groups[size_t(p.group)].labels)[size_t(p.label)];
    shown.push_back({.group = size_t(p.group) < ids.size() ? ids[size_t(p.group)] : 0,
                     .label = p.label,
                     .object = label.object,
                     .box = p.box,
                     .reach = LabelReach(p, label),
                     .background = p.background,
                     .leader = p.leader});
  }
  return shown;
}

// The pixels where the labels placed now may differ from those of the last
// picture moved with the chart (before): a label of a group the same but for
// the place, at the same place in the picture, drawn alike, is as it was.
std::vector<CRect> MovedLabelChanges(const std::vector<CKeptLayerPicture::ShownLabel>& before,
                                     const std::vector<CKeptLayerPicture::ShownLabel>& now) {
  const auto same = [](const CKeptLayerPicture::ShownLabel& a,
                       const CKeptLayerPicture::ShownLabel& b) {
    return a.group != 0 && a.group == b.group && a.label == b.label && a.object == b.object &&
           a.box == b.box && a.reach == b.reach && a.background == b.background &&
           a.leader == b.leader;
  };
  // Each label of before at most once; a group seen twice matches nothing.
  std::unordered_map<uint64_t, size_t> at;
  std::vector<bool> matched(before.size(), false);
  for (size_t k = 0; k < before.size(); ++k) {
    CInputSum key;
    key.Value(before[k].group);
    key.Value(before[k].label);
    if (!at.emplace(key.Get(), k).second) at[key.Get()] = SIZE_MAX;
  }
  std::vector<CRect> changes;
  for (const CKeptLayerPicture::ShownLabel& label : now) {
    CInputSum key;
    key.Value(label.group);
    key.Value(label.label);
    const auto found = at.find(key.Get());
    const size_t k = found == at.end() ? SIZE_MAX : found->second;
    if (k != SIZE_MAX && !matched[k] && same(before[k], label)) {
      matched[k] = true;
      continue;
    }
    changes.push_back(label.reach);
  }
  for (size_t k = 0; k < before.size(); ++k)
    if (!matched[k]) changes.push_back(before[k].reach);
  return changes;
}

}  // namespace

void CZARNView::DrawPlacedLabels(CDC* dc, const std::vector<CLabelLayout::Group>& groups,
                                 const CRect* within) {
  const COLORREF background = MapPaletteColour(RGB(255, 255, 255));
  CRect visible;
  const bool anyVisible = dc->GetClipBox(&visible) != NULLREGION;
  if (!anyVisible) return;
  std::vector<CLabelPlacer::Shade> shades;
  for (const CLabelLayout::Group& g : groups)
    if (g.shades) shades.insert(shades.end(), g.shades->begin(), g.shades->end());
  for (const CLabelLayout::Placed& p : m_labelLayout->Result()) {
    const CLabelPlacer::Label& label = (*groups[size_t(p.group)].labels)[size_t(p.label)];
    // A figure placed further out inks the leader to its object too.
    const CRect reach = LabelReach(p, label);
    if (!Meets(reach, visible) || (within && !Meets(reach, *within))) continue;
    if (p.leader) DrawLabelLeader(dc, label.object, p.box, label.leader);
    if (p.background || CLabelPlacer::OnShade(p.box, shades)) dc->FillSolidRect(p.box, background);
    label.draw(dc, p.box);
  }
}

void CZARNView::PlaceLabels(CDC* dc, const std::vector<CLabelLayout::Group>& groups) {
  m_labelLayout->Place(groups, true);
  DrawPlacedLabels(dc, groups, nullptr);
  m_labelLayout->Tell(*m_labelPlacer, groups);
}

// A layer that stays put drawn over the kept picture: taken from it as it
// stands when restored, else drawn, with its symbols and labels kept.
bool CZARNView::DrawOverKeptLayer(CDC* dc, size_t row, int& result) {
  CKeptLayerPicture& kept = *m_keptPicture;
  CKeptLayerPicture::Layer& layer = kept.LayerAt(row);
  if (!kept.Restored(row)) {
    CLabelPlacer placer;
    bool drawn;
    layer.names.clear();
    {
      CLabelPlacer::Scope scope(&placer);
      drawn = DrawLayer(dc, row, layer.names, result);
    }
    layer.handed = placer.TakeHanded();
    layer.handedKnown = drawn;
    if (!drawn) {
      m_drawnLayers.insert(m_drawnLayers.end(), layer.names.begin(), layer.names.end());
      return false;
    }
  }
  m_drawnLayers.insert(m_drawnLayers.end(), layer.names.begin(), layer.names.end());
  return true;
}

// The screen paint over the kept pictures: the layers that stay put drawn
// (or restored), their symbols and labels kept with them, the still
// picture kept as soon as it is drawn; the things that move drawn over them;
// then every label placed and drawn.
int CZARNView::DrawOverKeptPicture(CDC* dc) {
  CKeptLayerPicture& kept = *m_keptPicture;
  if (kept.CurrentPlan() == Plan::kMend) return RepaintChanged(dc);
  const bool restored = kept.CurrentPlan() == Plan::kDrawOver;
  const bool overview = GetDocument()->IsOverviewChart();
  const std::vector<ChartLayer>& table = Layers();
  std::vector<CLabelLayout::Group> groups;
  std::vector<uint64_t> ids;  // each group's identity but for the place
  int result = 1;
  bool pastLower = false;
  // Past the lower layers: the still picture is kept without the upper ones
  // when they are not summed into it; an overview chart ends there.
  auto leaveLower = [&] {
    pastLower = true;
    if (!restored && (overview || !kept.HoldsUpper())) kept.Keep(m_offscreen, false);
    if (!overview) return false;
    PlaceLabels(dc, groups);
    return true;
  };
  for (size_t row = 0; row < table.size(); ++row) {
    const Stratum stratum = table[row].stratum;
    if (stratum == Stratum::kMoving) continue;
    if (stratum != Stratum::kLower && !pastLower && leaveLower()) return 1;
    if (!DrawOverKeptLayer(dc, row, result)) return result;
    const CKeptLayerPicture::Layer& layer = kept.LayerAt(row);
    groups.push_back(
        {kept.LabelKey(row), &layer.handed.symbols, &layer.handed.labels, &layer.handed.shades});
    ids.push_back(StillGroupId(row));
  }
  if (!pastLower && leaveLower()) return 1;
  if (!restored && kept.HoldsUpper()) kept.Keep(m_offscreen, true);

  // What moves, over the still picture: its labels are those summed up.
  const std::vector<MovingThing> things = MovingThings();
  const std::vector<CKeptLayerPicture::Moving>& moving = kept.MovingThings();
  const bool summedThings = kept.HoldsUpper() && moving.size() == things.size();
  std::vector<CLabelPlacer::Handed> movingHanded(summedThings ? 0 : things.size());
  NameMovingLayers(things, m_drawnLayers);
  for (size_t i = 0; i < things.size(); ++i) {
    CLabelPlacer placer;
    {
      CLabelPlacer::Scope scope(&placer);
      result = DrawMovingThing(dc, things[i]);
    }
    if (summedThings) {
      groups.push_back({moving[i].key, &moving[i].handed.symbols, &moving[i].handed.labels,
                        &moving[i].handed.shades});
      ids.push_back(moving[i].content);
    } else {
      movingHanded[i] = placer.TakeHanded();
      groups.push_back(
          {0, &movingHanded[i].symbols, &movingHanded[i].labels, &movingHanded[i].shades});
    }
  }
  PlaceLabels(dc, groups);
  if (result == 1 && summedThings) {
    kept.RecordDrawnOver(m_drawnLayers);
    kept.RecordLabels(ShownLabels(*m_labelLayout, groups, ids));
  }
  return result;
}

// A paint where only things that move changed: the last picture is mended
// where they were and are, and where labels moved, from the still picture.
int CZARNView::RepaintChanged(CDC* dc) {
  CKeptLayerPicture& kept = *m_keptPicture;
  m_drawnLayers = kept.LastPictureNames();
  // The labels placed again, the still ones mostly where they were.
  const std::vector<ChartLayer>& table = Layers();
  const std::vector<CKeptLayerPicture::Moving>& moving = kept.MovingThings();
  std::vector<CLabelLayout::Group> groups;
  std::vector<uint64_t> ids;
  for (size_t row = 0; row < table.size(); ++row) {
    if (table[row].stratum == Stratum::kMoving) continue;
    const CKeptLayerPicture::Layer& layer = kept.LayerAt(row);
    groups.push_back(
        {kept.LabelKey(row), &layer.handed.symbols, &layer.handed.labels, &layer.handed.shades});
    ids.push_back(StillGroupId(row));
  }
  for (const CKeptLayerPicture::Moving& m : moving) {
    groups.push_back({m.key, &m.handed.symbols, &m.handed.labels, &m.handed.shades});
    ids.push_back(m.content);
  }
  // The last picture moved with the chart (Vessel Fixed): its strips
  // uncovered, the things that read differently but for the place, and the
  // labels that stand elsewhere in the picture or are drawn otherwise. Every
  // group stands elsewhere: the labels are placed anew.
  QPoint shiftedBy;
  const bool shifted = kept.FrameShifted(&shiftedBy);
  m_labelLayout->Place(groups, !shifted);
  m_labelLayout->Tell(*m_labelPlacer, groups);
  std::vector<CKeptLayerPicture::ShownLabel> labels = ShownLabels(*m_labelLayout, groups, ids);

  // What differs: the things that changed (where they were and are) and the
  // labels that moved, came or went.
  std::vector<QRect> parts;
  auto add = [&](const CRect& r) {
    if (!r.IsRectEmpty()) parts.emplace_back(r.left, r.top, r.Width(), r.Height());
  };
  const std::vector<uint64_t>& lastKeys = kept.LastMovingKeys();
  const std::vector<uint64_t>& lastContents = kept.LastMovingContents();
  const std::vector<std::vector<CRect>>& lastParts = kept.LastMovingParts();
  const size_t before = lastKeys.size(), now = moving.size();
  for (size_t i = 0; i < std::max(before, now); ++i) {
    if (i < before && i < now && lastKeys[i] == moving[i].key) continue;
    if (shifted && i < before && i < now && lastContents[i] != 0 &&
        lastContents[i] == moving[i].content)
      continue;
    if (i < before)
      for (const CRect& r : lastParts[i]) add(r);
    if (i < now)
      for (const CRect& r : moving[i].parts) add(r);
  }
  if (shifted) {
    for (const CRect& r : MovedLabelChanges(kept.LastLabels(), labels)) add(r);
    const QSize size(m_offscreen.width(), m_offscreen.height());
    for (const QRect& q : pictureshift::Uncovered(size, shiftedBy))
      add(CRect(q.left(), q.top(), q.left() + q.width(), q.top() + q.height()));
  } else {
    for (const CRect& box : m_labelLayout->Changed()) add(Grown(box, kLabelInk));
  }
  // The parts are mended box by box, parts that overlap or lie side by side
  // in one box round them: scattered moves mend their own small parts
  // however many there are. Only when the boxes cover most of the picture
  // is it mended as one box round them all: never more work than drawing
  // over the still picture in full.
  const QRect picture(0, 0, m_offscreen.width(), m_offscreen.height());
  // (So many parts, as when most targets moved, are not worth sorting out.)
  std::vector<QRect> damage =
      parts.size() > 4 * kMostParts ? std::vector<QRect>(1, picture) : MergedParts(parts, picture);
  QRegion changed;
  int64_t area = 0;
  for (const QRect& q : damage) {
    changed += q;
    area += int64_t(q.width()) * q.height();
  }
  // (The box outside the boxes comes out as it was: the window is sent the
  // boxes alone.)
  if (area * 2 > int64_t(picture.width()) * picture.height() || damage.size() > kMostParts)
    damage.assign(1, std::accumulate(damage.begin(), damage.end(), QRect(), std::bit_or<>()));

  const CDCImage still = DCImageOf(kept.StillPixels());
  const std::vector<MovingThing> things = MovingThings();
  int result = 1;
  for (const QRect& q : damage) {
    const CRect r(q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
    const int level = dc->SaveDC();
    // The still picture under it (outside the chart's outline too), then
    // what is drawn over it, within the outline.
    dc->SelectClipRect(&r);
    dc->DrawImage(r, still, r);
    ClipToChartOutline(dc);
    for (size_t i = 0; i < things.size() && i < now; ++i) {
      if (!Meets(moving[i].bounds, r) ||
          std::none_of(moving[i].parts.begin(), moving[i].parts.end(),
                       [&](const CRect& part) { return Meets(part, r); }))
        continue;
      CLabelPlacer placer;
      CLabelPlacer::Scope scope(&placer);
      const int drawn = DrawMovingThing(dc, things[i]);
      // (The vessel comes last: its result is the paint's.)
      if (i + 1 == things.size()) result = drawn;
    }
    DrawPlacedLabels(dc, groups, &r);
    dc->RestoreDC(level);
  }
  kept.RecordMended(result == 1);
  kept.RecordLabels(std::move(labels));
  // The window is sent the parts that changed, nothing else; when the
  // picture moved, the window's pixels move with it where they can (else
  // it is sent all of it).
  m_pictureChanged = changed;
  if (shifted) m_pictureMoved = shiftedBy;
  return result;
}
