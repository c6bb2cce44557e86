#pragma once
// CKeptLayerPicture: what a chart window keeps of its layers from one screen
// paint to the next, and the plan each paint follows.
//
// The window sums up, layer by layer of its layer table, what each would
// draw (ZARNViewLayers.cpp) and hands the sums in here; the plan follows from
// them alone:
// - reuse: nothing changed since the last picture, which stands as it is;
// - mend: only moving things (targets, the track, the vessel) changed: the
//   last picture is mended where they were and are;
// - draw over: the kept still picture (the chart with the layers that stay
//   put) is restored and what moves is drawn over it;
// - shift (a pan at 1:1, the vessel followed): the still picture kept at the
//   place before is moved with the chart once its layers sum up there as
//   when kept, the strips uncovered are drawn, and the paint draws over it;
//   the last picture, when drawn over it, moves too and is mended (the
//   strips, the things that read differently but for the place, the labels
//   placed elsewhere);
// - full: every layer is drawn; when the layers were summed the still
//   picture is kept again for the next paints.
// A layer between the lower and the upper still layers (the EBLs) that draws
// anything keeps the upper ones out of the still picture: they are drawn on
// every paint then, and nothing is reused or mended.
//
// Threads: user-interface thread only (the chart window's paints).
#include <QImage>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/PictureShift.h"
#include "foundation/LabelPlacer.h"
#include "platform/core/DC.h"

class CKeptLayerPicture {
 public:
  // Where a layer stands in the drawing order, and so how it is kept.
  enum class Stratum {
    kLower,    // stays put; always kept with the chart
    kBetween,  // drawn on every paint over the lower layers; while it draws
               // anything the upper layers are not kept
    kUpper,    // stays put; kept while nothing lies between
    kMoving,   // drawn over the kept picture thing by thing
  };
  enum class Plan { kFull, kDrawOver, kMend, kReuse };

  // A layer other than a moving one, as last summed.
  struct Layer {
    Stratum stratum = Stratum::kLower;
    uint64_t key = 0;                       // what it draws in this view and palette
    uint64_t provedFor = 0, provedSum = 0;  // the last proof: what was read, what was drawn
    bool handedKnown = false;
    CLabelPlacer::Handed handed;  // its symbols and labels as last drawn with key
    std::vector<std::string> names;
  };
  // One thing a moving layer draws (a target, the track, the vessel): what
  // it draws, summed up, where, and its labels.
  struct Moving {
    int layer = -1;     // the row of the layer table
    int index = 0;      // which of the layer's things
    uint64_t read = 0;  // what its drawing reads (0: summed by drawing it)
    // What its drawing reads but for where the chart is shown (0: summed by
    // drawing it): at 1:1 the same drawing moved with the chart.
    uint64_t content = 0;
    uint64_t key = 0;
    uint64_t provedFor = 0, provedSum = 0;
    CRect bounds;
    std::vector<CRect> parts;  // the same pixels in smaller boxes
    CLabelPlacer::Handed handed;
  };

  // A paint begins; screen: a screen paint into the window's off-screen
  // picture (only those are kept). The plan is full until Decide.
  void BeginPaint(bool screen);
  bool Active() const { return m_active; }
  // Whether what the layers read is proved by drawing them this paint (once
  // a second, or every paint when always).
  bool ProveNow(bool always);

  // Notes this paint's view (viewKey) and what of it a pan leaves as it is
  // (frameKey: everything but where the chart is shown). True while the view
  // pans paint after paint (this paint and the last each moved the chart
  // and nothing else: a drag, a run of scrolls): such a paint is not summed
  // and keeps nothing, as the next one will most likely move again; it draws
  // every layer, as a paint with nothing kept. The first paint of a pan, and
  // the first one after it stops, sum and keep as ever.
  bool Panning(uint64_t viewKey, uint64_t frameKey);
  // The layers are summed for a view (the chart's own key, the palette and
  // the picture's size), one slot a row of the layer table.
  void BeginSums(uint64_t viewKey, const std::vector<Stratum>& strata);
  uint64_t ViewKey() const { return m_viewKey; }
  Layer& LayerAt(size_t row) { return m_layers[row]; }
  const Layer& LayerAt(size_t row) const { return m_layers[row]; }
  // The moving things as summed at the last paint that summed them.
  std::vector<Moving>& MovingThings() { return m_moving; }
  const std::vector<Moving>& MovingThings() const { return m_moving; }
  // Nothing between the lower and the upper layers drew anything.
  void SetHoldsUpper(bool holds) { m_holdsUpper = holds; }
  bool HoldsUpper() const { return m_holdsUpper; }

  // Where this paint shows the chart (noted before its sums).
  void NotePlace(const pictureshift::Place& place) { m_paintPlace = place; }
  const pictureshift::Place& PaintPlace() const { return m_paintPlace; }
  // Where the moving things were last summed (noted as they are).
  void NoteMovingPlace() { m_movingPlace = m_paintPlace; }
  const pictureshift::Place& MovingPlace() const { return m_movingPlace; }
  // The move after which the still picture serves this paint, when one does.
  bool ShiftFor(QPoint* by) const;
  // The view the still picture was summed and kept for, and whether the
  // upper layers are in it.
  uint64_t StillViewKey() const { return m_key.view; }
  bool StillHoldsUpper() const { return m_key.holdsUpper; }
  // The layers as just summed are those of the still picture.
  bool StillStands() const;
  // Moves the still picture's pixels by -by to this paint's place and gives
  // them for the strips uncovered to be drawn; the paint's sums, taken next
  // at its place, then stand for it (their layers summed the same at the
  // place before).
  QImage& ShiftStill(QPoint by);
  // Right after ShiftStill: when the last picture was drawn over the still
  // picture as it stood before, moves offscreen (that picture) the same
  // way, with what is known of where its things and labels were; the next
  // paint may then mend it. True when it did.
  bool ShiftFrame(QImage& offscreen, QPoint by);
  // The last picture was moved by this paint (by as for ShiftStill).
  bool FrameShifted(QPoint* by) const;
  // A label the last picture shows: its group's identity (what it reads but
  // for the place; 0: none), its index, where it is drawn and the pixels it
  // may touch (with its leader).
  struct ShownLabel {
    uint64_t group = 0;
    int label = 0;
    CRect object, box, reach;
    bool background = false, leader = false;
  };
  void RecordLabels(std::vector<ShownLabel> labels) { m_frame.labels = std::move(labels); }
  const std::vector<ShownLabel>& LastLabels() const { return m_frame.labels; }
  bool Shifted() const { return m_shifted; }
  int Shifts() const { return m_shifts; }

  // Every layer was summed without a fault: the plan of this paint.
  Plan Decide(bool overview);
  Plan CurrentPlan() const { return m_plan; }
  // The layers were summed: the paint goes over (or keeps) the pictures.
  bool Prepared() const { return m_active && m_prepared; }
  // The layer at row is in the still picture as restored.
  bool Restored(size_t row) const;
  // The key a layer's labels are placed under (0: placed anew each time).
  uint64_t LabelKey(size_t row) const;

  // Keeps the off-screen picture as drawn so far (the chart and the lower
  // layers, with the upper ones when upper) for the next paints.
  void Keep(const QImage& offscreen, bool upper);
  const QImage& StillPixels() const { return m_pixels; }
  // The window's size changed: the still picture and the last one are of
  // the old size and serve no paint; their pixels are let go.
  void LetGo();
  // A paint drawn over the kept still picture in full: the last picture
  // with the moving things summed, named names.
  void RecordDrawnOver(const std::vector<std::string>& names);
  // A paint that mended the last picture (whole: every moving thing drawn).
  void RecordMended(bool whole);
  // The names of the layers the last picture shows.
  const std::vector<std::string>& LastPictureNames() const { return m_frame.names; }
  // Where each moving thing of the last picture was (its parts), and its key.
  const std::vector<uint64_t>& LastMovingKeys() const { return m_frame.moving; }
  const std::vector<std::vector<CRect>>& LastMovingParts() const { return m_frame.parts; }
  const std::vector<uint64_t>& LastMovingContents() const { return m_frame.contents; }

  int Builds() const { return m_builds; }
  int Uses() const { return m_uses; }
  int Reuses() const { return m_frameReuses; }
  int Mends() const { return m_mends; }

 private:
  struct Key {
    uint64_t view = 0;
    std::vector<uint64_t> layers;
    bool holdsUpper = false;
    bool operator==(const Key&) const = default;
  };
  Key Wanted() const;
  bool InStillPicture(const Layer& layer) const;
  bool MovingAsLast() const;
  // The last picture shows the moving things as summed now.
  void TakeMovingThings();

  // This paint.
  bool m_active = false;
  bool m_shifted = false;
  bool m_shiftPending = false;  // moved, and its key not yet this place's
  pictureshift::Place m_paintPlace;
  pictureshift::Place m_movingPlace;
  bool m_prepared = false;
  bool m_holdsUpper = false;
  bool m_frameWasValid = false;
  Plan m_plan = Plan::kFull;
  std::chrono::steady_clock::time_point m_lastProof;
  uint64_t m_viewKey = 0;
  uint64_t m_seenView = 0, m_seenFrame = 0;  // the last paint's view
  bool m_seenPanned = false;                 // the last paint panned
  std::vector<Layer> m_layers;
  std::vector<Moving> m_moving;

  // The kept still picture.
  bool m_valid = false;
  Key m_key;
  QImage m_pixels;
  pictureshift::Place m_stillPlace;

  // The last paint's whole picture (the off-screen image itself), with
  // every label and moving thing.
  struct Frame {
    bool valid = false;
    Key still;
    std::vector<uint64_t> moving;
    std::vector<std::vector<CRect>> parts;
    std::vector<uint64_t> contents;
    std::vector<ShownLabel> labels;
    bool shifted = false;  // by this paint
    QPoint shiftedBy;
    std::vector<std::string> names;
  } m_frame;

  int m_builds = 0;
  int m_uses = 0;
  int m_frameReuses = 0;
  int m_mends = 0;
  int m_shifts = 0;
};
