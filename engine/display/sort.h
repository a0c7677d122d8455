// Depth-sorted deferral of transparent objects: the eight layer buckets. Bucket b serves layer b - 4.
#pragma once

#include <cstdint>

inline constexpr int DISP_SORT_BUCKETS = 8;
// The bucket of layer 0, selected after each object.
inline constexpr int DISP_SORT_DEFAULT_BUCKET = 4;

// Bucket indices outside 0..7 are clamped into it.
void DISP_Sort_SelectBucket(int bucket);
int DISP_Sort_CurrentBucket();
// The bucket of a visual's layer byte: layers above 3 use bucket 7, layers below -4 bucket 0.
int DISP_Sort_BucketOfLayer(std::int8_t layer);
