#pragma once
// Room given back by lists that once held far more than they hold now (the
// labels, boxes and names of a crowd of ships that has gone). A list filled
// anew for every picture keeps its room while what it holds stays about the
// same, so that nothing is allocated again under way; it gives its room back
// only when it holds less than a quarter of it.
#include <cstddef>
#include <iterator>

// The room (in entries) a list keeps however little it holds.
constexpr std::size_t kFewEntries = 16;

// True when v holds less than a quarter of its room, and its room is more
// than `few` entries.
template <class V>
bool HasSpareRoom(const V& v, std::size_t few = kFewEntries) {
  return v.capacity() > few && v.size() < v.capacity() / 4;
}

// Cuts v's room to what it holds when it holds less than a quarter of it
// (keeping what it holds); true when it did.
template <class V>
bool GiveBackRoom(V& v, std::size_t few = kFewEntries) {
  if (!HasSpareRoom(v, few)) return false;
  V(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end())).swap(v);
  return true;
}

// Empties v, giving back its room when it held less than a quarter of it.
template <class V>
void ClearGivingBackRoom(V& v, std::size_t few = kFewEntries) {
  if (HasSpareRoom(v, few))
    V().swap(v);
  else
    v.clear();
}
