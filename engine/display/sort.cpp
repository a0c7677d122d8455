#include "engine/display/sort.h"

#include <algorithm>

namespace
{
int g_currentBucket = DISP_SORT_DEFAULT_BUCKET;
} // namespace

void DISP_Sort_SelectBucket(int bucket)
{
    g_currentBucket = std::clamp(bucket, 0, DISP_SORT_BUCKETS - 1);
}

int DISP_Sort_CurrentBucket()
{
    return g_currentBucket;
}

int DISP_Sort_BucketOfLayer(std::int8_t layer)
{
    return std::clamp(layer + DISP_SORT_DEFAULT_BUCKET, 0, DISP_SORT_BUCKETS - 1);
}
