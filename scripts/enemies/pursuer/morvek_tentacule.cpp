// The tentacles' tracks and procedures: the attacks their owner orders, the modes that find their bones
// and make their segment boxes, the placing of the boxes along the bones and their hits.
#include "scripts/enemies/pursuer/morvek_tentacule.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_hits.h"
#include "scripts/enemies/pursuer/morvek_messages.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cmath>

namespace scripts::Morvek_Tentacule
{
namespace
{
constexpr std::int32_t kModeOffline = 1;
constexpr std::int32_t kModeDeactivated = 2;
constexpr std::int32_t kModeOnline = 4;
constexpr std::int32_t kModeDestroyed = 5;
constexpr std::int32_t kAttacking = 2;
constexpr std::int32_t kEnded = 3;
// The segment state of a box whose hits are off. State 0 marks an entry without a box in use,
// which fn_Segments_Disable passes over.
constexpr std::int32_t kHitsOff = 2;
constexpr std::int32_t kHitZoneBit = 8;
constexpr std::int32_t kSegmentZone = 3;
constexpr std::int32_t kDestroyed = 1000;
// Tells Begin to leave the current action playing.
constexpr std::int32_t kNoAction = -1;

// The bones in the order the chain runs: root, length, curve A, curve C, tip.
constexpr Var<std::uint32_t> kBones[] = {
    mo_Bone_Root, VarOf<std::uint32_t>(kVars, "mo_Bone_Length"), VarOf<std::uint32_t>(kVars, "mo_Bone_CurveA"),
    VarOf<std::uint32_t>(kVars, "mo_Bone_CurveC"), VarOf<std::uint32_t>(kVars, "mo_Bone_Tip")};

// bhv_Init picks these by number: 0 is the hit test, 1 the placing of the segments. The specs must
// keep this order.
KeyCache<2>& Keys()
{
    static KeyCache<2> keys({KeySpec{type::Function, kHitTestKey}, KeySpec{type::Function, kPlaceSegmentsKey}});
    keys.Refresh();
    return keys;
}

// IDs 5 to 8 are the body tentacles. Every other value, the 0 of bhv_Init included, is treated as
// a ground tentacle.
bool OnBody(std::int32_t id)
{
    return id >= 5 && id <= 8;
}

// The action of a body tentacle by its ID (5 to 8) from the first of four; none for a ground tentacle.
std::int32_t BodyAction(std::int32_t id, std::int32_t first)
{
    // With first 64, ID 7 gives 66.
    return OnBody(id) ? first + id - 5 : kNoAction;
}

// The flag and the history are emptied together. Owns skips the objects in the history, so
// emptying it lets the next attack hit them again.
void ClearHits(AI_Instance* self)
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Hit_History.count); ++i)
    {
        SetAt(self, mao_Hit_History, i, kNoObject);
    }
    Set(self, mb_Hit, 0);
}

// Plays the action (none: keeps the current one) and starts the attack.
void Begin(OBJ_GameObject* object, AI_Instance* self, std::int32_t action)
{
    if (action != kNoAction)
    {
        AI_Act_SetAction(object, action);
    }
    // bhv_Attack disables the update at the end of an attack, so it is enabled again for this one.
    // mb_Active then lets bhv_HitTest work.
    AI_Obj_SetUpdateDisabled(object, 0);
    Set(self, mb_Active, 1);
    ClearHits(self);
    Set(self, mi_Attack_State, kAttacking);
}

// Reports the wrong value first and the caller's text after it.
bool ValidType(std::int32_t type, const char* invalid)
{
    if (type >= 1 && type <= 5)
    {
        return true;
    }
    Diag_Hook("_i_AttackType ", {static_cast<float>(type)});
    Diag_Hook(invalid);
    return false;
}

// The action by attack type and ID. Types 1 and 2 leave a ground tentacle on its current action.
// Type 3 gives a body tentacle 53 to 56, for example 54 for ID 6. Type 5 passes ValidType and ends
// at the default, 61.
std::int32_t BossFightAction(std::int32_t id, std::int32_t type)
{
    switch (type)
    {
    case 1:
        return BodyAction(id, 64);
    case 2:
        return BodyAction(id, 69);
    case 3:
        return OnBody(id) ? 53 + id - 5 : 61;
    case 4:
        return OnBody(id) ? 59 : 61;
    default:
        return 61;
    }
}

// The far kills: a body tentacle plays the first action of four by its ID; only switch 1 is valid.
void FarKill(ObjRef tentacle, std::int32_t on, std::int32_t firstAction, const char* invalid)
{
    Procedure frame(tentacle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (on != 1)
    {
        Diag_Hook("_i_AttackType ", {static_cast<float>(on)});
        Diag_Hook(invalid);
        return;
    }
    // ID 6 with a first action of 17 plays 18, and with 77 plays 78. A ground tentacle keeps its
    // current action, but its attack still begins.
    Begin(frame.object(), self, BodyAction(Get(self, mi_TentaculeID), firstAction));
}

// What a hit test must pass over: the tentacle itself, its own boxes and the objects already in
// the hit history. The object must not be null, since a null one would match an empty entry.
bool Owns(const AI_Instance* self, OBJ_GameObject* object, OBJ_GameObject* tentacle)
{
    if (object == tentacle)
    {
        return true;
    }
    for (Var<std::uint32_t> segment : kSegments)
    {
        if (ObjectOf(Get(self, segment)) == object)
        {
            return true;
        }
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Hit_History.count); ++i)
    {
        if (ObjectOf(GetAt(self, mao_Hit_History, i)) == object)
        {
            return true;
        }
    }
    return false;
}
} // namespace

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    Set(self, mi_TentaculeID, 0);
    Set(self, mb_Active, 0);
    Set(self, mb_Hit, 0);
    Set(self, mi_AttackType, 0);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Segments.count); ++i)
    {
        SetAt(self, mao_Segments, i, kNoObject);
    }
    // Hits are tested on track 0 and the boxes placed on track 4, apart from the behaviour on
    // track 2, so both go on whichever behaviour runs.
    AI_Flow_SwitchTrack(0, Keys().Function(0));
    AI_Flow_SwitchTrack(4, Keys().Function(1));
    return kGoOn;
}

int bhv_Offline()
{
    AI_Obj_SetUpdateDisabled(AI_CurObject, 1);
    fn_SetActorMode(RefOf(AI_CurObject), kModeOffline);
    return kGoOn;
}

int bhv_Destroy()
{
    fn_SetActorMode(RefOf(AI_CurObject), kModeDestroyed);
    return kGoOn;
}

// Follows an attack that Begin started until its action ends, then puts the tentacle to rest. An
// offline tentacle is first taken online.
int bhv_Attack()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    switch (Get(self, mi_ActorMode))
    {
    case kModeOffline:
        fn_SetActorMode(me, kModeOnline);
        break;
    case kModeDeactivated:
        Diag_Hook("Morvek_Tentacule::bhv_Attack");
        break;
    default:
        break;
    }
    // Nothing to follow without an owner or an attack type; the type is set back to 0 below when
    // an attack closes.
    if (Get(self, mo_Owner) == kNoObject || Get(self, mi_AttackType) == 0)
    {
        return kGoOn;
    }
    if (Get(self, mi_Attack_State) == kAttacking)
    {
        if (AI_Act_IsActionEnded(object) != 0)
        {
            Set(self, mi_Attack_State, kEnded);
        }
        else if (AI_Act_GetAction(object) == 61)
        {
            // Action 61 loses its hits for its last quarter, while the rest of the movement plays
            // on.
            if (Morvek::ActionRatio(object) > 0.75f)
            {
                fn_Segments_Disable(me, -1);
            }
        }
    }
    // A second test and not an else, so an action that ended just above is cleaned up in the same
    // frame.
    if (Get(self, mi_Attack_State) == kEnded)
    {
        // The tentacle stays without updates until Begin enables them for the next attack.
        AI_Obj_SetUpdateDisabled(object, 1);
        fn_Segments_Disable(me, -1);
        Set(self, mb_Hit, 0);
        Set(self, mb_Active, 0);
        Set(self, mi_AttackType, 0);
    }
    return kGoOn;
}

int bhv_PlaceSegments()
{
    const AI_Instance* self = AI_CurInstance;
    // Box i spans bones i and i + 1, so there must be one bone more than there are boxes. A
    // missing box or bone skips that stretch alone.
    for (std::size_t i = 0; i < std::size(kSegments); ++i)
    {
        OBJ_GameObject* box = ObjectOf(Get(self, kSegments[i]));
        OBJ_GameObject* from = ObjectOf(Get(self, kBones[i]));
        OBJ_GameObject* to = ObjectOf(Get(self, kBones[i + 1]));
        if (!box || !from || !to)
        {
            continue;
        }
        const MATH_Vector a = PositionOf(RefOf(from));
        const MATH_Vector b = PositionOf(RefOf(to));
        // Half the way between the two bones. For (0, 0, 0) and (0, 0, 4) it is (0, 0, 2): the box
        // sits at (0, 0, 2), its zone gets the size 0.25, 0.25, 2 and its up vector is (0, 0, 1).
        const MATH_Vector h{(b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f, (b.z - a.z) * 0.5f};
        const float half = std::sqrt(COL_LengthSq(h));
        // Bones at one point would make the division below fail. Written this way round, the test
        // also turns away a length that is not a number.
        if (!(half > 0.0f))
        {
            continue;
        }
        AI_Obj_SetPosition(box, {a.x + h.x, a.y + h.y, a.z + h.z});
        AI_Col_SetZoneCenter(box, kSegmentZone, {0.0f, 0.0f, 0.0f});
        AI_Col_SetZoneSize(box, kSegmentZone, {0.25f, 0.25f, half});
        // The long side of the zone is its third one, so the up axis is turned along the bones.
        AI_Obj_SetUp(box, {h.x / half, h.y / half, h.z / half});
    }
    return kGoOn;
}

int bhv_HitTest()
{
    const AI_Instance* self = AI_CurInstance;
    // Between attacks the boxes are still placed along the bones but not tested.
    if (Get(self, mb_Active) == 0)
    {
        return kGoOn;
    }
    const ObjRef me = RefOf(AI_CurObject);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Segments.count); ++i)
    {
        // Not used here; the hits themselves are recorded by fn_Segment_HitTest.
        std::int32_t touched = 0;
        fn_Segment_HitTest(me, &touched, GetAt(self, mao_Segments, i));
    }
    return kGoOn;
}

void fn_SetOwner(ObjRef tentacle, ObjRef owner, std::int32_t id)
{
    Procedure frame(tentacle, kModel);
    AI_Instance* self = frame.instance();
    // An empty owner is reported but still stored, and bhv_Attack then follows no attack.
    if (owner == kNoObject)
    {
        Diag_Hook("Morvek tentacule:: SetOwner : invalid _o_Owner!");
    }
    Set(self, mo_Owner, owner);
    // A wrong ID is reported and the former one kept, while the owner set above stays.
    if (id < 1 || id > 8)
    {
        Diag_Hook("Morvek tentacule:: SetOwner : invalid tentacule ID", {static_cast<float>(id)});
        return;
    }
    Set(self, mi_TentaculeID, id);
}

void fn_ToggleAttack(ObjRef tentacle, std::int32_t type)
{
    Procedure frame(tentacle, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !ValidType(type, "Morvek Tentacule::fn_ToggleAttack : AttackType is invalid"))
    {
        return;
    }
    Set(self, mi_AttackType, type);
    const std::int32_t id = Get(self, mi_TentaculeID);
    // Types 1 to 4 play actions 5 to 8 on either kind of tentacle. Type 5 plays 11 to 14 on the
    // body by ID, and a ground tentacle keeps its action.
    Begin(frame.object(), self, type < 5 ? 4 + type : BodyAction(id, 11));
    if (!OnBody(id))
    {
        AI_Mdf_TriggerType47Entry(ObjectOf(Get(self, mo_Bone_Root)), 1);
    }
}

void fn_ToggleCloseKillAttack(ObjRef tentacle)
{
    Procedure frame(tentacle, kModel);
    if (AI_Instance* self = frame.instance())
    {
        // Action 5 for every ID, the same one type 1 of fn_ToggleAttack plays.
        Begin(frame.object(), self, 5);
    }
}

void fn_ToggleFarKillAttack(ObjRef tentacle, std::int32_t on)
{
    FarKill(tentacle, on, 17, "Morvek Tentacule::fn_ToggleFarKillAttack: AttackType is invalid");
}

void fn_ToggleBossFightAttack(ObjRef tentacle, std::int32_t type)
{
    Procedure frame(tentacle, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !ValidType(type, "Morvek Tentacule::fn_ToggleBossFightAttack : AttackType is invalid"))
    {
        return;
    }
    Set(self, mi_AttackType, type);
    const std::int32_t id = Get(self, mi_TentaculeID);
    Begin(frame.object(), self, BossFightAction(id, type));
    // Here both kinds trigger an entry on the root bone, 0 for the body and 1 for the ground;
    // fn_ToggleAttack does so for ground tentacles alone.
    AI_Mdf_TriggerType47Entry(ObjectOf(Get(self, mo_Bone_Root)), OnBody(id) ? 0 : 1);
    fn_Zone_Toggle(tentacle, -1);
}

void fn_ToggleBossFightFarKillAttack(ObjRef tentacle, std::int32_t on)
{
    FarKill(tentacle, on, 77, "Morvek Tentacule::fn_ToggleBossFightFarKillAttack: AttackType is invalid");
}

void fn_Setup_Online(ObjRef tentacle)
{
    Procedure frame(tentacle, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // Makes one box from each template. A template that is not set is reported and leaves its
    // entry without a box, and the others are still made.
    for (std::size_t i = 0; i < std::size(kSegments); ++i)
    {
        OBJ_GameObject* templ = ObjectOf(Get(self, kSegmentTemplates[i]));
        OBJ_GameObject* copy = nullptr;
        if (!templ)
        {
            Diag_Hook("Enemies::Morvek : Tentacule template not set");
        }
        else if ((copy = AI_Obj_Duplicate(templ, PositionOf(tentacle), object)))
        {
            AI_Obj_SetWorldToMain(copy);
        }
        // Each box is kept twice: the single variables serve the placing, Owns and fn_Destroy, the
        // array serves the hit test and fn_Segments_Disable. The two must stay in step.
        Set(self, kSegments[i], RefOf(copy));
        SetAt(self, mao_Segments, static_cast<std::int64_t>(i), RefOf(copy));
        // Must not be 0, or the call after the loop would skip the box and leave its hit zone on.
        SetAt(self, mai_Segment_State, static_cast<std::int64_t>(i), kHitsOff);
    }
    fn_Segments_Disable(tentacle, -1);
    ClearHits(self);
}

// Takes the boxes out of the hit test but does not destroy them. The single segment variables are
// left alone, so fn_Destroy can still find and remove them.
void fn_Deactivate(ObjRef tentacle)
{
    Procedure frame(tentacle, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Segments.count); ++i)
    {
        SetAt(self, mai_Segment_State, i, 0);
        SetAt(self, mao_Segments, i, kNoObject);
    }
    if (OBJ_GameObject* root = ObjectOf(Get(self, mo_Bone_Root)))
    {
        AI_Mdf_ResetType47(root, 0);
        AI_Mdf_ResetType47(root, 1);
    }
    // Track 2 is missing on purpose from this list: the behaviour runs there, and fn_Destroy stops
    // it at its end.
    for (int track : {0, 1, 3, 4})
    {
        AI_Flow_StopTrack(track);
    }
}

void fn_Destroy(ObjRef tentacle)
{
    Procedure frame(tentacle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // A world that closes may have removed the boxes or the owner already.
    for (Var<std::uint32_t> segment : kSegments)
    {
        OBJ_GameObject* box = ObjectOf(Get(self, segment));
        // Any answer but kDestroyed ends the call here. The boxes already gone have been cleared,
        // so a later call goes on from this one.
        if (box && AI_Obj_Destroy(box) != kDestroyed)
        {
            return;
        }
        Set(self, segment, kNoObject);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Segments.count); ++i)
    {
        SetAt(self, mao_Segments, i, kNoObject);
    }
    // The owner is told while mo_Owner and the ID can still be read, and only once all the boxes
    // are gone.
    if (const ObjRef owner = Get(self, mo_Owner); ObjectOf(owner))
    {
        Morvek::fn_Setup_OnTentaculeDestroy(owner, Get(self, mi_TentaculeID));
    }
    Set(self, mo_Owner, kNoObject);
    AI_Flow_StopTrack(2);
}

// Index -1 takes all the segments, another value just that one. The hit bit is removed from the
// zone mask and the box itself remains.
void fn_Segments_Disable(ObjRef tentacle, std::int32_t index)
{
    Procedure frame(tentacle, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Segments.count); ++i)
    {
        if ((index != -1 && index != i) || GetAt(self, mai_Segment_State, i) == 0)
        {
            continue;
        }
        SetAt(self, mai_Segment_State, i, kHitsOff);
        if (OBJ_GameObject* box = ObjectOf(GetAt(self, mao_Segments, i)))
        {
            AI_Col_ChangeZoneMaskA(box, 0, kHitZoneBit);
        }
    }
}

// Looks at everything one box touches, notes a hit on the main actor and hands new objects on to
// the hurt history. touched tells of any contact, even with the tentacle's own boxes.
void fn_Segment_HitTest(ObjRef tentacle, std::int32_t* touched, ObjRef segment)
{
    Procedure frame(tentacle, kModel);
    AI_Instance* self = frame.instance();
    *touched = 0;
    OBJ_GameObject* box = ObjectOf(segment);
    if (!self || !box)
    {
        return;
    }
    std::uint32_t found[Morvek::kTouchingMost] = {};
    const std::int32_t count = Morvek::CollectTouching(box, found);
    *touched = count > 0 ? 1 : 0;
    OBJ_GameObject* main = ObjectOf(kMainActor);
    for (std::int32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* object = ObjectOf(found[i]);
        // The null test comes first because Owns cannot take a null object.
        if (!object || Owns(self, object, frame.object()))
        {
            continue;
        }
        if (object == main)
        {
            // Set before the guard is looked at, so a contact that does no harm still counts as a
            // hit for the owner's questions.
            Set(self, mb_Hit, 1);
            const std::int32_t guard = AI_Col_GetZoneUserByte(main, 2);
            // With 4 or 8 the main actor is neither hurt nor entered in the history, so the next
            // frame tests him again.
            if (guard == 4 || guard == 8)
            {
                continue;
            }
            if (guard == 64)
            {
                // Sent at once with 9999 in the place where fn_Hit_Send puts its damage, and
                // without passing through the history.
                fn_Msg_SendHurt(tentacle, RefOf(object), 0, 2, 5, 5, 2, Get(self, mi_Hurt_Param), 9999.0f, {}, 0.0f);
                continue;
            }
        }
        fn_Hurt_History_Add(tentacle, RefOf(object));
    }
}

void fn_Hit_Send(ObjRef tentacle, ObjRef target)
{
    Procedure frame(tentacle, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    // This range takes in the body's first two boss fight attacks, actions 64 to 67 and 69 to 72.
    // Their hit pushes away from the owner; the others send a zero direction.
    const bool directed = action >= 63 && action <= 73;
    MATH_Vector direction{};
    if (directed)
    {
        const ObjRef owner = Get(self, mo_Owner);
        const MATH_Vector d = COL_Sub(PositionOf(target), PositionOf(owner));
        const float length = std::sqrt(COL_LengthSq(d));
        // With owner and target at one point there is no direction between them, so the owner's
        // sight is used if it still exists.
        if (length > 0.0f)
        {
            direction = {d.x / length, d.y / length, d.z / length};
        }
        else if (OBJ_GameObject* o = ObjectOf(owner))
        {
            AI_Obj_GetSight(o, &direction);
        }
    }
    std::int32_t heavy = 0;
    fnb_Action_InSetRange(tentacle, &heavy, action);
    std::int32_t damage = 0;
    // A directed attack always asks for kind 0. heavy itself is kept, as it still chooses the 0 or
    // 5 in the message below.
    fni_GetDammageByAttackType(tentacle, &damage, directed ? 0 : heavy);
    fn_Msg_SendHurt(tentacle, target, heavy != 0 ? 0 : 5, 3, 5, 5, 2, Get(self, mi_Hurt_Param),
                    static_cast<float>(damage), direction, 0.0f);
}

// Kinds 0 and 1 both do 10; another kind is reported and does 0.
void fni_GetDammageByAttackType(ObjRef, std::int32_t* out, std::int32_t kind)
{
    if (kind == 0 || kind == 1)
    {
        *out = 10;
        return;
    }
    Diag_Hook("Morvek tentacule:: fni_GetDammageByAttackType:Unsupported attack");
    *out = 0;
}

} // namespace scripts::Morvek_Tentacule
