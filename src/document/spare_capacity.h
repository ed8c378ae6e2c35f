// Giving back the room a container kept from a larger past: after a large document, the layout
// of a small one would otherwise hold on to the large one's memory for as long as it is shown.
// Only a container that holds far less than its room is shrunk, so a relayout of a similar size
// keeps its room instead of reallocating it.
#pragma once

#include <cstddef>
#include <iterator>

constexpr size_t spareCapacitySlack = 1024;

// A vector whose capacity is more than twice its size plus the slack; true when it shrank.
template <class Vector>
bool releaseSpareCapacity(Vector& vector) {
    if (vector.capacity() <= 2 * vector.size() + spareCapacitySlack) return false;
    // Built anew rather than shrink_to_fit, which need not give anything back.
    Vector(std::make_move_iterator(vector.begin()), std::make_move_iterator(vector.end())).swap(vector);
    return true;
}

// A hash map with far more buckets than entries; true when it shrank.
template <class Map>
bool releaseSpareBuckets(Map& map) {
    if (map.bucket_count() <= 4 * map.size() + spareCapacitySlack) return false;
    map.rehash(0);
    return true;
}
