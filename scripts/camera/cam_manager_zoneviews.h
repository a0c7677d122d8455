// What the camera manager's zone refresh reads of each zone of row 0, every turn: the zone's object and its
// block. Resolving a zone's object, extension, AI instance and model anew each turn costs more than the
// zone's own collision test, so the views keep what their zones resolved to until the world generation
// moves or an AI instance is freed or copied onto an object (the only ways a resolved instance stops being
// its object's); a slot that holds another zone is resolved again.
#pragma once

#include "engine/ai/aiinstance.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

namespace scripts::CAM_Manager
{

struct ZoneView
{
    ObjRef zone = kNoObject;
    // Whether the view may be kept: a zone given by a global slot's number designates whatever that slot
    // holds at the time.
    bool kept = false;
    // Null when the zone designates no object running `Cam_Zone`.
    OBJ_GameObject* object = nullptr;
    BlockView block;
};

class ZoneViews
{
public:
    // Drops every view once the world generation or the instances moved on. A caller that runs other
    // scripts between two zones asks again before the next.
    void Check()
    {
        if (generation_ != ENG_WorldGeneration || epoch_ != AI_InstanceEpoch())
        {
            Drop();
        }
    }
    // The view of the zone in a slot (below 200) of row 0.
    const ZoneView& At(std::size_t slot, ObjRef zone)
    {
        const ZoneView& view = slots_[slot];
        return view.zone == zone && view.kept ? view : Resolve(slot, zone);
    }

private:
    void Drop();
    const ZoneView& Resolve(std::size_t slot, ObjRef zone);

    // Slots start unkept, as Drop leaves them.
    std::array<ZoneView, kSlots> slots_{};
    std::uint32_t generation_ = 0;
    std::uint32_t epoch_ = 0;
};

// The manager's views (there is one camera manager).
ZoneViews& TheZoneViews();

} // namespace scripts::CAM_Manager
