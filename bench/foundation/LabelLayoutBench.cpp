// The time to place a busy chart window's labels: about 3,200 that stay put
// (waypoints, route points, route legs, marks) and 200 AIS targets, each
// target a group of its own, over 1920 x 1080 pixels. Placed afresh, placed
// again with reuse after one target moved a few pixels, and placed again
// with reuse after nothing changed; the still labels come in 4 big groups,
// or (the second figure of each) as 1,000 waypoints of a group each and 3
// big groups.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/LabelPlacer.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct SceneGroup {
  uint64_t key = 0;
  std::vector<CLabelPlacer::Symbol> symbols;
  std::vector<CLabelPlacer::Label> labels;
};

class Scene {
 public:
  explicit Scene(bool waypointGroups) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // A label of w x h pixels: centred below its object, or centred on it
    // (a leg's label on the leg's middle), or to its right (a target's).
    enum Where { kBelow, kOn, kRight };
    auto label = [&](int priority, const CRect& object, std::string text, Where where) {
      CLabelPlacer::Label l;
      l.priority = priority;
      l.object = object;
      const int w = pick(30, 70), h = pick(12, 30);
      const int cx = (object.left + object.right) / 2, cy = (object.top + object.bottom) / 2;
      const int x = where == kRight ? object.right + 2 : cx - w / 2;
      const int y = where == kBelow ? object.bottom : cy - h / 2;
      l.preferred = CRect(x, y, x + w, y + h);
      l.draw = [](CDC*, const CRect&) {};
      l.text = std::move(text);
      return l;
    };
    auto point = [&](int size) {
      const int x = pick(0, kWidth - size), y = pick(0, kHeight - size);
      return CRect(x, y, x + size, y + size);
    };
    SceneGroup waypoints, routePoints, legs, marks;
    std::vector<CRect> waypointAt;
    for (int i = 0; i < 1000; ++i) {
      const CRect at = point(16);
      waypointAt.push_back(at);
      SceneGroup one;
      SceneGroup& g = waypointGroups ? one : waypoints;
      g.symbols.push_back({at, true});
      g.labels.push_back(label(LABEL_PRIORITY_WAYPOINT, at, "WP" + std::to_string(i), kBelow));
      if (waypointGroups) Add(std::move(one));
    }
    for (int i = 0; i < 1000; ++i) {
      // One route point in five is a waypoint of the list, named once.
      const bool listed = i % 5 == 0;
      const CRect at = listed ? waypointAt[size_t(i)] : point(16);
      routePoints.symbols.push_back({at, true});
      routePoints.labels.push_back(
          label(LABEL_PRIORITY_WAYPOINT, at, (listed ? "WP" : "RP") + std::to_string(i), kBelow));
    }
    for (int i = 0; i < 1000; ++i) {
      // A leg's label: its object is the leg's middle, no symbol.
      legs.labels.push_back(label(LABEL_PRIORITY_LEG, point(1), "", kOn));
    }
    for (int i = 0; i < 200; ++i) {
      // A boundary's mark: labels on a background may cover it.
      const CRect at = point(16);
      marks.symbols.push_back({at, false});
      marks.labels.push_back(label(LABEL_PRIORITY_MARK, at, "", kBelow));
    }
    if (!waypointGroups) Add(std::move(waypoints));
    Add(std::move(routePoints));
    Add(std::move(legs));
    Add(std::move(marks));
    for (int i = 0; i < 200; ++i) {
      SceneGroup target;
      const CRect at = point(20);
      target.symbols.push_back({at, true});
      target.labels.push_back(label(LABEL_PRIORITY_TARGET, at, "T" + std::to_string(i), kRight));
      m_targets.push_back(m_scene.size());
      Add(std::move(target));
    }
    m_groups.clear();
    for (const SceneGroup& g : m_scene) m_groups.push_back({g.key, &g.symbols, &g.labels});
  }
  const std::vector<CLabelLayout::Group>& Groups() const { return m_groups; }
  // Moves target i by a few pixels (back and forth), as a target moves
  // from one picture to the next.
  void MoveTarget(size_t i, int dx, int dy) {
    const size_t at = m_targets[i % m_targets.size()];
    SceneGroup& g = m_scene[at];
    g.symbols[0].box.OffsetRect(dx, dy);
    g.labels[0].object.OffsetRect(dx, dy);
    g.labels[0].preferred.OffsetRect(dx, dy);
    g.key = ++m_key;
    m_groups[at].key = g.key;
  }
  size_t Labels() const {
    size_t n = 0;
    for (const SceneGroup& g : m_scene) n += g.labels.size();
    return n;
  }

 private:
  void Add(SceneGroup&& g) {
    g.key = ++m_key;
    m_scene.push_back(std::move(g));
  }
  std::vector<SceneGroup> m_scene;
  std::vector<CLabelLayout::Group> m_groups;
  std::vector<size_t> m_targets;
  uint64_t m_key = 0;
};

void Report(benchmark::State& state, const CLabelLayout& layout, const Scene& scene) {
  size_t behind = 0;
  for (const CLabelLayout::Placed& p : layout.Result()) behind += p.background ? 1 : 0;
  state.counters["labels"] = double(scene.Labels());
  state.counters["groups"] = double(scene.Groups().size());
  state.counters["free"] = double(layout.Result().size() - behind);
  state.counters["behind"] = double(behind);
  state.counters["out"] = double(layout.LeftOut());
}

void BM_FullPlace(benchmark::State& state) {
  Scene scene(state.range(0) != 0);
  CLabelLayout layout;
  for (auto _ : state) {
    layout.Place(scene.Groups(), false);
    benchmark::DoNotOptimize(layout.Result().data());
  }
  Report(state, layout, scene);
}

void BM_ReuseOneTargetMoved(benchmark::State& state) {
  Scene scene(state.range(0) != 0);
  CLabelLayout layout;
  layout.Place(scene.Groups(), false);
  size_t i = 0;
  size_t changed = 0;
  for (auto _ : state) {
    // A different target each time, moved 3 pixels and back the next round.
    const int step = (i / 200) % 2 == 0 ? 3 : -3;
    scene.MoveTarget(i++, step, -step);
    layout.Place(scene.Groups(), true);
    changed += layout.Changed().size();
    benchmark::DoNotOptimize(layout.Result().data());
  }
  Report(state, layout, scene);
  state.counters["changed boxes"] = double(changed) / double(std::max<size_t>(1, i));
}

void BM_ReuseNothingChanged(benchmark::State& state) {
  Scene scene(state.range(0) != 0);
  CLabelLayout layout;
  layout.Place(scene.Groups(), false);
  for (auto _ : state) {
    layout.Place(scene.Groups(), true);
    benchmark::DoNotOptimize(layout.Result().data());
  }
  Report(state, layout, scene);
}

BENCHMARK(BM_FullPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReuseOneTargetMoved)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReuseNothingChanged)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Console output plus the time of every benchmark, kept by name (the
// median when it runs repeatedly).
class TimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        micros[name] = run.GetAdjustedRealTime();
    }
  }
  double Of(const std::string& name) { return medians.count(name) ? medians[name] : micros[name]; }
  std::map<std::string, double> micros, medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* arg : {"0", "1"}) {
    const double full = reporter.Of(std::string("BM_FullPlace/") + arg);
    const double moved = reporter.Of(std::string("BM_ReuseOneTargetMoved/") + arg);
    const double still = reporter.Of(std::string("BM_ReuseNothingChanged/") + arg);
    if (full > 0 && moved > 0 && still > 0)
      std::printf("%s: full %.0f us, one target moved %.0f us (%.1fx), nothing changed %.0f us\n",
                  *arg == '0' ? "4 still groups" : "1003 still groups", full, moved, full / moved,
                  still);
  }
  benchmark::Shutdown();
  return 0;
}
