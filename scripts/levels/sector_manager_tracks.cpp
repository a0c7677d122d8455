// The sector manager's registered functions: set-up, start, the detection pass and the removal.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sector_manager_vars.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::Sector_Manager
{
namespace
{
void SetReady(std::int32_t ready)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    Set(GameStateOf(keys[0]), kUniverseReady, ready);
}

// The first of the first n watched actors that the mask lets through and that stands in the sector's
// bounding volume; null when none.
OBJ_GameObject* ActorInside(const AI_Instance* self, OBJ_GameObject* sector, std::int32_t mask, int n)
{
    for (int j = 0; j < n; ++j)
    {
        OBJ_GameObject* actor = ObjectOf(GetAt(self, mao_Watched, j));
        // The mask bits shut actors out: 1 skips global object 0, 2 skips global object 1, 3 skips
        // both and 0 skips neither. Empty slots are passed over, so a hole does not end the
        // search.
        if (!actor || ((mask & 1) && actor == AI_Glob_GetObject(0)) || ((mask & 2) && actor == AI_Glob_GetObject(1)))
        {
            continue;
        }
        if (AI_Col_IsObjectInBV(sector, actor))
        {
            return actor;
        }
    }
    return nullptr;
}
} // namespace

ObjRef Object()
{
    static KeyCache keys({KeySpec{type::Object, kObjectKey}});
    keys.Refresh();
    return keys[0];
}

int bhv_Messages()
{
    ForEachMessage(AI_CurObject, [](const AI_Message&) {});
    return kGoOn;
}

// Runs as a one-time choice, replacing itself on its track with the detection pass or stopping the
// track. bhv_Detect does not look at mi_DetectionOn, so clearing the switch later does not end a
// running pass.
int bhv_DetectStart()
{
    static KeyCache keys({KeySpec{type::Function, kDetectKey}});
    keys.Refresh();
    if (Get(AI_CurInstance, mi_DetectionOn))
    {
        AI_Flow_SwitchCurrentTrack(keys.Function(0));
    }
    else
    {
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

// Compares where the actors stand now with the inside flag kept from earlier passes and sends
// messages only on a change, so an actor that stays in a sector causes one switch-on and not one
// per frame.
int bhv_Detect()
{
    static KeyCache keys({KeySpec{type::Model, Sector::kModelKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    const AI_Model* sectorModel = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    // The number of watched slots tested from the front: two while global object 1 exists,
    // otherwise only slot 0.
    const int n = AI_Glob_GetObject(1) ? 2 : 1;
    const std::int32_t count = Bounded(Get(self, mi_SectorCount), kSectors);
    for (std::int32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* sector = ObjectOf(GetAt(self, mao_Sectors, i));
        if (!sector)
        {
            continue;
        }
        OBJ_GameObject* found = nullptr;
        if (sectorModel && AI_Inst_IsModel(sector, sectorModel))
        {
            const std::int32_t mask = Get(InstanceOf(RefOf(sector)), Sector::mi_ActorMask);
            // A mask outside 1 to 3, such as 4 or -1, becomes 0 and shuts no actor out.
            found = ActorInside(self, sector, mask >= 1 && mask <= 3 ? mask : 0, n);
            if (found && !GetAt(self, mai_Inside, i))
            {
                AI_Msg_SendFull(sector, objects::kMsgSwitchOn, AI_CurObject, found, {}, {}, 0, 0, 0, 0);
                SetAt(self, mai_Inside, i, 1);
                fn_NotifyGates(manager, i, objects::kEventSectorOn);
            }
        }
        // found also stays null for an entry that is not of the sector model, so such an entry can
        // only be switched off here. One actor leaving while another tested one remains inside
        // changes nothing.
        if (!found && GetAt(self, mai_Inside, i))
        {
            AI_Msg_SendFull(sector, objects::kMsgSwitchOff, AI_CurObject, nullptr, {}, {}, 0, 0, 0, 0);
            SetAt(self, mai_Inside, i, 0);
            fn_NotifyGates(manager, i, objects::kEventSectorOff);
        }
    }
    return kGoOn;
}

int bhv_Setup()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Inst_SetStateByte(AI_CurObject, 0);
    for (std::uint32_t i = 0; i < kSectors; ++i)
    {
        SetAt(self, mao_Sectors, i, kNoObject);
        SetAt(self, mai_Inside, i, 0);
    }
    for (std::uint32_t j = 0; j < kWatched; ++j)
    {
        SetAt(self, mao_Watched, j, kNoObject);
    }
    for (std::uint32_t g = 0; g < kGates; ++g)
    {
        SetAt(self, mao_Gates, g, kNoObject);
    }
    // Raised last: the gates test this flag before they register, and a gate entered before the
    // loop above would be wiped by it.
    SetReady(1);
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kRemoveKey}});
    keys.Refresh();
    AI_Flow_SwitchTrack(0, keys.Function(0));
    // The manager listens to its own removal, which runs bhv_Remove and so lowers the flag that
    // bhv_Setup raised.
    AI_Flow_SetEventListener(AI_CurObject, AI_CurObject, kEventRemoval, keys.Function(1));
    return kGoOn;
}

int bhv_Remove()
{
    SetReady(0);
    return kGoOn;
}

} // namespace scripts::Sector_Manager
