// The camera manager's list of camera zone volumes.
#include "scripts/camera/cam_manager.h"

#include "scripts/camera/cam_manager_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::CAM_Manager
{
namespace
{
// The count as the list can hold it: a count from data past the list's size reads as full.
std::int32_t Count(AI_Instance* self)
{
    // A stored 300 reads as 200 and a negative count as 0, so the index stays within the array.
    return std::clamp(Get(self, mi_ZoneVolumeCount), 0, static_cast<std::int32_t>(mao_ZoneVolumes.count));
}

std::int32_t IndexOf(AI_Instance* self, ObjRef volume)
{
    const std::int32_t count = Count(self);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Volumes are matched through Designates and not by comparing references directly, as the
        // zone registry does.
        if (Designates(GetAt(self, mao_ZoneVolumes, i), volume))
        {
            return i;
        }
    }
    return -1;
}
} // namespace

void fn_AddZoneVolume(ObjRef manager, ObjRef volume)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // The search comes before the append, so a volume already listed is ignored and a later
    // removal has just one entry to clear.
    if (!self || volume == kNoObject || IndexOf(self, volume) != -1)
    {
        return;
    }
    const std::int32_t count = Count(self);
    if (count == static_cast<std::int32_t>(mao_ZoneVolumes.count))
    {
        Diag_Hook("Zone array is full. Resize the array for more zones, and set the mi_RestrictZoneUsedAs to "
                  "'Alternative' for zones used as alternative cams");
        return;
    }
    // The count is also the first free index: with 3 volumes the new one goes to index 3.
    SetAt(self, mao_ZoneVolumes, count, volume);
    Set(self, mi_ZoneVolumeCount, count + 1);
}

void fn_RemoveZoneVolume(ObjRef manager, ObjRef volume)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t i = self ? IndexOf(self, volume) : -1;
    if (i == -1)
    {
        return;
    }
    const std::int32_t last = Count(self) - 1;
    // With 5 volumes and i at 1, entry 4 moves to index 1, then index 4 is cleared. If i is
    // already the last, the copy changes nothing.
    SetAt(self, mao_ZoneVolumes, i, GetAt(self, mao_ZoneVolumes, last));
    SetAt(self, mao_ZoneVolumes, last, kNoObject);
    Set(self, mi_ZoneVolumeCount, last);
}

} // namespace scripts::CAM_Manager
