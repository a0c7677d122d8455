// The Disciple's reaction track (track 2 while it is not its own master): hurt reactions, falls and get-ups,
// throws and lifts, wall and ground impacts, holds, the cut in two by a finishing move, death and the fade
// before its removal. Each call looks at the state, the current action and its progress and starts the
// action that follows, whose start sets the next state.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kGroundReport = 64;
constexpr std::int32_t kWallReport = 128;
constexpr std::int32_t kHeldCode = 36;
constexpr std::int32_t kDeadBody = 100;
constexpr std::int32_t kCutNotice = 10;
constexpr std::int32_t kFallModeBits = 0x400000;
constexpr std::int32_t kHeightKey = 3;
constexpr std::int32_t kGravityKey = 4;
constexpr std::int32_t kLayer1Key = 1;
constexpr std::int32_t kLayer2Key = 2;
constexpr std::int32_t kCopyBodyChannel = 3;
constexpr std::int32_t kCopySeamChannel = 30;
constexpr float kNearGround = 6.0f;
const MATH_Vector kFalling{0.0f, 0.0f, -25.0f};
const MATH_Vector kDeadZoneCentre{0.0f, 0.0f, 1.35f};

// One call of the track: the Disciple, its block, the action, its item and progress as the call began.
struct Reaction
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    std::int32_t a;
    std::int32_t item;
    bool ended;
    float p;

    std::int32_t State() const { return Get(self, mi_State); }
    void State(std::int32_t s) const { Set(self, mi_State, s); }
    void Start(std::int32_t action, std::int32_t applyBehaviour = 1) const
    {
        fn_Action_Set(me, action, -1, 1, applyBehaviour);
    }
    // The action that follows a reaction, the guard stance in place of the default when there is one.
    void StartNext(std::int32_t fallback) const
    {
        std::int32_t next = fallback;
        fni_Reaction_NextAction(me, &next, fallback);
        Start(next);
    }
    void Recover(std::int32_t fallback) const
    {
        fn_Recover_MarkSteer(me);
        StartNext(fallback);
    }
    bool OnGround() const { return AI_Col_HasReport(object, kGroundReport) != 0; }
    bool HasFloat(std::int32_t key) const
    {
        std::int32_t has = 0;
        std::int32_t slot = -1;
        fnb_Player_Float_Has(me, &has, &slot, key);
        return has != 0;
    }
    float Float(std::int32_t key) const
    {
        float value = 0.0f;
        fnf_Player_Float_Get(me, &value, key);
        return value;
    }
    float MainActorDistanceSq() const { return DistanceSqXY(Get(self, v_Position), PositionOf(kMainActor)); }
    bool FarFromGround() const
    {
        return AI_Math_IsNear(Get(self, v_Position).z, Get(self, f_GroundHeight), kNearGround) == 0;
    }
    // The Disciple at the height given, its collision zone with it.
    void PlaceAtHeight(float z) const
    {
        const MATH_Vector position = Get(self, v_Position);
        const MATH_Vector at{position.x, position.y, z};
        AI_Obj_SetPosition(object, at);
        AI_Col_SetZoneMatrixPosition(object, at);
    }
    // The height a lift ramps goes to the Disciple while the ramp runs; false when none runs.
    bool LiftZ() const
    {
        if (!HasFloat(kHeightKey))
        {
            return false;
        }
        PlaceAtHeight(Float(kHeightKey));
        return true;
    }
    // The fall's gravity, only where none pulls yet.
    void Falling(std::int32_t immediate) const
    {
        MATH_Vector g{};
        AI_Dyn_GetGravity(object, &g);
        if (IsZero(g))
        {
            fn_Gravity_Set(me, immediate, kFalling);
        }
    }
    void Zone(std::int32_t set, std::int32_t clear) const { fn_ZoneMaskA_Change(me, set, clear); }
    void BodyHit(std::int32_t exclude, std::int32_t kind) const
    {
        std::int32_t touched = 0;
        fnb_BodyHit_Zone(me, &touched, exclude, 4, kind);
    }
    bool GroundBelow() const
    {
        std::int32_t found = 0;
        fnb_Ground_IsBelow(me, &found, 0);
        return found != 0;
    }
    void ImpactWall(std::int32_t action) const
    {
        std::int32_t result = 0;
        fni_Impact_Wall(me, &result, action);
    }
    void ImpactGround() const
    {
        std::int32_t result = 0;
        fni_Impact_Ground(me, &result);
    }
    // The push out of the ground from the first progress, the drift to a free cell from the second.
    void Settle(float pushFrom, float driftFrom) const
    {
        if (p > pushFrom)
        {
            fn_Ground_PushOut(me);
        }
        if (p >= driftFrom)
        {
            fn_Airborne_DriftToFreeCell(me, driftFrom, p);
        }
    }
    bool Landed() const
    {
        if (!ended || !OnGround())
        {
            return false;
        }
        fn_Airborne_CheckLanding(me);
        return true;
    }
};

// The end of a fall: on the ground near the height it fell from it gets up, anywhere else it dies.
int Fall(const Reaction& f)
{
    if (!f.ended)
    {
        return kGoOn;
    }
    Set(f.self, f_State_Time, 0.0f);
    if (!f.FarFromGround() && f.OnGround())
    {
        fn_Recover_MarkSteer(f.me);
        if (!Answers(fnb_Target_LineBlocked, f.me))
        {
            f.StartNext(27);
        }
        return kGoOn;
    }
    fn_Die(f.me, 25, 0.0f);
    return StopTrack();
}

// A partner close by turns the lying Disciple's reaction toward it.
void Lying109(const Reaction& f)
{
    if (f.ended)
    {
        f.Recover(26);
        return;
    }
    if (f.a == 123 || f.a == 124 || f.a == 132 || f.a == 133 || !(f.MainActorDistanceSq() < 9.0f))
    {
        return;
    }
    const MATH_Vector toPartner = COL_Sub(PositionOf(Get(f.self, o_InteractPartner)), Get(f.self, v_Position));
    std::int32_t side = 0;
    Horde::fni_Direction_Classify(f.me, &side, Get(f.self, v_Sight), toPartner, 1);
    if (side == 1)
    {
        fn_Action_Set(f.me, AI_Rand_Int(132, 134), -1, 0, 0);
        AI_Ani_SetAuxByte(f.object, 2);
    }
    else if (side == 3 || side == 4)
    {
        fn_Action_Set(f.me, side == 3 ? 133 : 132, -1, 0, 0);
    }
}

// A dead Disciple lets go of its weapons; each slot whose weapon agreed is emptied.
void ReleaseWeapons(const Reaction& f)
{
    for (std::int64_t slot = 0; slot < static_cast<std::int64_t>(kWeaponSlots); ++slot)
    {
        if (GetAt(f.self, mi_WeaponSlot_State, slot) == 0)
        {
            continue;
        }
        std::int32_t agreed = 0;
        Weapon::fn_Fall_Start(GetAt(f.self, o_WeaponSlot, slot), &agreed);
        if (agreed != 0)
        {
            SetAt(f.self, mi_WeaponSlot_State, slot, 0);
        }
    }
}

int Hurt(const Reaction& f)
{
    if (Get(f.self, mi_HP) == 0)
    {
        ReleaseWeapons(f);
    }
    if (!f.ended)
    {
        return kGoOn;
    }
    if (f.State() == 112 && Get(f.self, mi_Disciple_Kind) == 2)
    {
        std::int32_t guard = -1;
        fni_Guard_ChooseAction(f.me, &guard, 1, 5);
        f.Start(guard);
        return StopTrack();
    }
    if (f.a == 15 || f.a == 25)
    {
        fn_Airborne_CheckLanding(f.me);
        return kGoOn;
    }
    f.Recover(26);
    return kGoOn;
}

void Lifted(const Reaction& f)
{
    if (!f.LiftZ())
    {
        if (f.HasFloat(kGravityKey))
        {
            f.Zone(1025, 0);
        }
        else
        {
            f.Zone(0, 1025);
        }
    }
    if (f.ended)
    {
        f.PlaceAtHeight(Get(f.self, f_Body_HeightRef));
        f.Start(76);
    }
}

int Held(const Reaction& f)
{
    if (Get(f.self, mi_Held) == 0)
    {
        return StopTrack();
    }
    const ObjRef partner = Get(f.self, o_InteractPartner);
    const float timer = Get(f.self, f_Hold_Timer);
    if (timer == 0.0f)
    {
        fn_AnimFrequency_Reset(f.me, 1);
        f.Start(82);
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, Get(f.self, o_Me), partner, kHeldCode);
    }
    else if (timer < Get(f.self, f_Hold_EscapeTime) && f.a != 77)
    {
        f.Start(77);
        fn_ActorComm_SendStruggle(f.me, partner);
    }
    return kGoOn;
}

int Thrown(const Reaction& f)
{
    f.BodyHit(1, 1);
    const ObjRef partner = Get(f.self, o_InteractPartner);
    const bool secondary = AI_Ani_HasSecondaryIndex(f.object) != 0;
    if (f.a == 80)
    {
        if (f.ended)
        {
            f.Start(88, 0);
        }
        else if (!secondary && f.item == 0)
        {
            if (f.GroundBelow())
            {
                f.Zone(0, 1027);
                return StopTrack();
            }
            f.Zone(1027, 0);
            if (f.p >= 0.5f)
            {
                f.ImpactWall(87);
            }
        }
        fn_Push_FromObject(f.me, partner, -1.0f, 0, {});
        return kGoOn;
    }
    if (f.a != 81)
    {
        return kGoOn;
    }
    if (!secondary)
    {
        fn_Push_FromObject(f.me, partner, 1.0f, 0, {});
    }
    if (f.item > 0)
    {
        f.Zone(1027, 0);
    }
    if (f.item == 0 || f.item == 1)
    {
        f.ImpactWall(89);
        if (f.p >= 0.5f)
        {
            f.Falling(0);
        }
    }
    else if (f.item == 2 && !f.ended)
    {
        f.Falling(0);
        constexpr float kDriftStart = 0.1819f;
        if (f.p > 0.5f)
        {
            fn_Ground_PushOut(f.me);
        }
        if (f.p > kDriftStart)
        {
            fn_Airborne_DriftToFreeCell(f.me, kDriftStart, std::min((f.p - kDriftStart) / 0.38f, 1.0f));
        }
        f.ImpactGround();
    }
    if (f.ended)
    {
        f.ImpactGround();
        fn_Airborne_CheckLanding(f.me);
    }
    return kGoOn;
}

void Dropped(const Reaction& f)
{
    if (!f.LiftZ())
    {
        f.Zone(1025, 2);
        f.Falling(1);
        if ((f.a == 69 || f.a == 83) && f.p > 0.4f)
        {
            f.Settle(0.75f, 0.4f);
        }
        else if (f.a == 82 && f.item == 1 && f.p > 0.5f)
        {
            f.Settle(0.75f, 0.5f);
        }
    }
    if (f.ended)
    {
        f.PlaceAtHeight(Get(f.self, f_GroundHeight));
        fn_AnimFrequency_Reset(f.me, 1);
        f.Recover(27);
    }
}

int KnockedAway88(const Reaction& f)
{
    f.BodyHit(1, 0);
    if (f.item == 1)
    {
        f.Zone(1027, 0);
        f.Settle(0.5f, 0.2f);
    }
    if (f.Landed())
    {
        f.ImpactGround();
        return kGoOn;
    }
    if (f.ended)
    {
        f.Falling(1);
        if (f.FarFromGround())
        {
            fn_Die(f.me, 25, 0.0f);
        }
        return kGoOn;
    }
    if (f.item > 0)
    {
        f.Falling(1);
        f.Zone(1025, 2);
        f.ImpactGround();
        return kGoOn;
    }
    const std::int32_t bits = f.p > 0.5f ? 1027 : 2;
    if (f.GroundBelow())
    {
        f.Zone(0, bits);
        return StopTrack();
    }
    f.Zone(bits, 0);
    f.ImpactWall(87);
    return kGoOn;
}

// Against a wall: 87 hit it facing it, 89 with its back to it (as their starts turned it).
void KnockedIntoWall(const Reaction& f)
{
    f.BodyHit(0, 1);
    if (!f.Landed() && f.item > 0)
    {
        if (f.a == 87)
        {
            f.Zone(1025, 0);
            if (f.p > 0.25f)
            {
                f.Falling(1);
            }
            f.Settle(0.75f, 0.33f);
        }
        else
        {
            if (f.p > 0.25f)
            {
                f.Zone(1025, 2);
                fn_Ground_PushOut(f.me);
            }
            if (f.p > 0.4f)
            {
                f.Falling(0);
            }
            if (f.p >= 0.5f)
            {
                fn_Airborne_DriftToFreeCell(f.me, 0.5f, f.p);
            }
        }
    }
    fn_Sight_FaceImpact(f.me, f.a == 89 ? 1 : 0);
    f.ImpactGround();
}

int KnockedAway(const Reaction& f)
{
    if (f.a == 88)
    {
        return KnockedAway88(f);
    }
    if (f.a == 87 || f.a == 89)
    {
        if (f.a == 89 && f.ended && f.OnGround())
        {
            f.Zone(1025, 2);
            f.Falling(0);
        }
        KnockedIntoWall(f);
    }
    return kGoOn;
}

int ThrownAgainstWall71(const Reaction& f)
{
    const bool early = f.item == 2 && !f.ended && !(f.p > 0.115f);
    if (f.item == 1 || (f.item == 0 && f.p > 0.8f) || early)
    {
        f.BodyHit(0, 1);
        f.ImpactWall(89);
        return kGoOn;
    }
    if (f.item == 2 && !f.ended)
    {
        f.Settle(0.5f, 0.13f);
        f.Falling(0);
        f.ImpactGround();
        return StopTrack();
    }
    if (f.ended && f.OnGround())
    {
        f.ImpactGround();
        fn_Airborne_CheckLanding(f.me);
    }
    else if (f.ended && f.item > 0)
    {
        f.Falling(0);
    }
    return StopTrack();
}

int ThrownAgainstWall(const Reaction& f)
{
    if (f.a == 71)
    {
        return ThrownAgainstWall71(f);
    }
    if (f.a != 72)
    {
        return kGoOn;
    }
    if (f.ended)
    {
        f.Start(88, 0);
        return StopTrack();
    }
    if (f.p > 0.625f)
    {
        f.BodyHit(0, 1);
    }
    if (f.p > 0.87f)
    {
        if (f.GroundBelow())
        {
            f.Zone(0, 2);
        }
        else
        {
            f.Zone(2, 0);
        }
        std::int32_t impact = 0;
        fni_Impact_Test(f.me, &impact, Get(f.self, o_InteractPartner), Get(f.self, mi_ImpactDamage_Wall), kWallReport,
                        0);
        if (impact == 2)
        {
            fn_Die(f.me, 87, 0.0f);
        }
        else if (impact == 1)
        {
            f.Start(87, 0);
        }
    }
    return StopTrack();
}

void Settled(const Reaction& f)
{
    fn_Gravity_Reset(f.me);
    AI_Col_SetZoneCenter(f.object, 1, kDeadZoneCentre);
    AI_Col_ChangeZoneMaskA(f.object, 0, AI_Col_GetZoneMaskA(f.object));
    AI_Col_ChangeGeometryFlags(f.object, 0, 0xFF);
    f.Start(kDeadBody);
}

// What a finishing move leaves of each body: the second body's action, the frozen shape selections, the
// notice, whether the second body's mirrored channels follow the Disciple's, the hidden visuals, the gore
// piece, the particle entries and the seam modifiers of both.
struct Finish
{
    std::int32_t action;
    std::int32_t copyAction;
    std::int32_t selection;
    std::int32_t copySelection;
    std::int32_t notice;
    bool copyFollows;
    std::initializer_list<std::int32_t> copyHidden;
    std::initializer_list<std::int32_t> hidden;
    std::int32_t gore;
    std::initializer_list<std::int32_t> particles;
    std::initializer_list<std::int32_t> copyParticles;
    std::int32_t seam0, seam1, copySeam0, copySeam1;
};

const Finish kFinishes[] = {
    {109, 5, 4, 5, 12, true, {2, 3, 4, 5}, {0, 1}, -1, {0, 2, 3}, {0}, 0, 0, 1, 1},
    {116, 6, 4, 5, 12, true, {2, 3, 4, 5}, {0, 1}, -1, {0, 2, 3}, {0}, 0, 0, 1, 1},
    {110, 4, -1, -1, 15, false, {0, 1, 2, 3}, {4, 5}, 3, {4, 5}, {4, 5}, 1, 1, 0, 0},
    {111, 1, -1, -1, 14, false, {1, 3, 5}, {0, 2, 4}, 2, {}, {}, 0, 1, 1, 0},
    {112, 2, -1, -1, 15, false, {0, 1, 2, 3}, {4, 5}, 0, {4}, {5}, 1, 1, 0, 0},
    {113, 3, -1, -1, 15, false, {0, 1, 2, 3}, {4, 5}, 1, {5}, {4}, 1, 1, 0, 0},
};

const Finish* FinishOf(std::int32_t action)
{
    const auto* found = std::find_if(std::begin(kFinishes), std::end(kFinishes),
                                     [&](const Finish& finish) { return finish.action == action; });
    return found == std::end(kFinishes) ? nullptr : found;
}

void Trigger(OBJ_GameObject* object, std::initializer_list<std::int32_t> entries)
{
    if (!object)
    {
        return;
    }
    for (const std::int32_t entry : entries)
    {
        AI_Mdf_TriggerType47Entry(object, entry);
    }
}

void Hide(OBJ_GameObject* object, std::initializer_list<std::int32_t> visuals)
{
    if (!object)
    {
        return;
    }
    for (const std::int32_t visual : visuals)
    {
        AI_Vis_SetLevelEnabled(object, visual, 0, 0);
    }
}

// The second body made once from its template, held by the Disciple in the main world.
void MakeSecondBody(const Reaction& f)
{
    if (!Answers(fnb_IsBodyCutAllowed, f.me) || Get(f.self, o_BodyCopy) != kNoObject)
    {
        return;
    }
    OBJ_GameObject* source = LiveObjectOf(Get(f.self, o_BodyCopyTemplate));
    const ObjRef owner = Get(f.self, o_Me);
    OBJ_GameObject* copy = source ? AI_Obj_Duplicate(source, Get(f.self, v_Position), ObjectOf(owner)) : nullptr;
    if (!copy)
    {
        return;
    }
    Set(f.self, o_BodyCopy, RefOf(copy));
    Enemies::fn_SetHolder(RefOf(copy), owner);
    AI_Obj_SetWorldToMain(copy);
    AI_Obj_ChangeMiscFlags(copy, 2, 0);
}

// The second body takes the Disciple's place and pose, its lower half's visuals on.
void PoseSecondBody(const Reaction& f, OBJ_GameObject* copy, OBJ_GameObject* body)
{
    AI_Obj_CopyPlacement(copy, f.object);
    AI_Obj_SetUpdateDisabled(copy, 0);
    Talvan::fn_SetSpeed(Get(f.self, o_Me), {});
    Set(f.self, o_BodyCopyChannel, RefOf(AI_Ani_GetChannelObject(copy, kCopyBodyChannel)));
    Set(f.self, o_BodyCopySeamChannel, RefOf(AI_Ani_GetChannelObject(copy, kCopySeamChannel)));
    Enemies::fn_VisualElements_Enable(f.me, Get(f.self, o_BodyCopyChannel));
    fn_ShapeChannel_FreezeControlled(f.me);
    if (OBJ_GameObject* channel = ObjectOf(Get(f.self, o_BodyCopyChannel)))
    {
        if (body)
        {
            AI_Obj_CopyAnimStateFrom(channel, body);
        }
        AI_Mdf_SetDisabled(channel, 23, -1, 1);
        AI_Mdf_TriggerType47Entry(channel, 75);
    }
}

void ShareVisuals(const Reaction& f, OBJ_GameObject* body)
{
    OBJ_GameObject* channel = ObjectOf(Get(f.self, o_BodyCopyChannel));
    if (channel && body)
    {
        AI_Vis_ShareFrom(channel, body);
        AI_Vis_MakeUnique(channel);
    }
    fn_Shape_ShareChannelVisuals(f.me, Get(f.self, o_BodyCopy), Get(f.self, o_BodyCopyChannel));
    ObjRef ignored = kNoObject;
    fn_BodyCopy_ApplyTimeFactor(f.me, &ignored, Get(f.self, o_BodyCopy));
}

void ApplyFinish(const Reaction& f, const Finish& finish, OBJ_GameObject* copy, OBJ_GameObject* body)
{
    const ObjRef owner = Get(f.self, o_Me);
    const ObjRef second = Get(f.self, o_BodyCopy);
    fn_ShapeSelection_Freeze(f.me, finish.selection, owner);
    fn_ShapeSelection_Freeze(f.me, finish.copySelection, second);
    fn_ActorComm_NotifyMain(f.me, kCutNotice, finish.notice);
    OBJ_GameObject* copyChannel = ObjectOf(Get(f.self, o_BodyCopyChannel));
    if (copy)
    {
        fn_ShapeChannel_CopyUpdate(f.me, owner, second, finish.copyFollows ? 1 : 0);
        if (finish.copyFollows)
        {
            fn_ShapeChannel_CopyUpdate(f.me, second, owner, 0);
        }
        Hide(copyChannel, finish.copyHidden);
        Hide(body, finish.hidden);
    }
    if (finish.gore != -1)
    {
        fn_GorePiece_Show(f.me, finish.gore, 1);
    }
    Trigger(body, finish.particles);
    if (copy)
    {
        Trigger(copyChannel, finish.copyParticles);
        fn_BodyPart_EnableModifiers(f.me, Get(f.self, o_SeamChannel), finish.seam0, finish.seam1);
        fn_BodyPart_EnableModifiers(f.me, Get(f.self, o_BodyCopySeamChannel), finish.copySeam0, finish.copySeam1);
    }
}

// The cut by a finishing move: the second body (blood permitting) takes the Disciple's pose and plays the
// other half of the move from the Disciple's frame.
int Cut(const Reaction& f)
{
    Combat_Manager::fn_Counter_Increment(Keys()[kCombatManager]);
    MakeSecondBody(f);
    OBJ_GameObject* copy = LiveObjectOf(Get(f.self, o_BodyCopy));
    OBJ_GameObject* body = LiveObjectOf(Get(f.self, o_BodyChannel));
    if (copy)
    {
        PoseSecondBody(f, copy, body);
    }
    if (body)
    {
        AI_Mdf_SetDisabled(body, 23, -1, 1);
        AI_Mdf_TriggerType47Entry(body, 75);
    }
    AI_Mdf_SetDisabled(f.object, 24, -1, 1);
    if (copy)
    {
        ShareVisuals(f, body);
    }
    f.State(167);
    if (MainActorSpecialMode())
    {
        Set(f.self, o_DeathDrop_Template, kNoObject);
    }
    const Finish* finish = FinishOf(f.a);
    if (!finish)
    {
        Diag_Hook("DISCIPLE:: Finishing move has no cut", {static_cast<float>(f.a)});
        return StopTrack();
    }
    ApplyFinish(f, *finish, copy, body);
    if (copy)
    {
        AI_Act_SetAction(copy, finish->copyAction);
        AI_Ani_SetFrame(copy, 0, AI_Ani_GetFrame(f.object, 0), 0);
    }
    return StopTrack();
}

int CutStates(const Reaction& f)
{
    struct Follow
    {
        std::int32_t action, next;
    };
    constexpr Follow kFollows[] = {{115, 116}, {108, 109}, {118, 113}, {119, 112}};
    for (const Follow follow : kFollows)
    {
        if (f.a == follow.action)
        {
            if (f.ended)
            {
                f.Start(follow.next, 0);
            }
            return StopTrack();
        }
    }
    if (f.State() == 165)
    {
        return Cut(f);
    }
    if (f.State() == 167)
    {
        fn_Cut_Notify(f.me, f.a);
        if (f.ended)
        {
            f.Start(kDeadBody);
        }
        return kGoOn;
    }
    return StopTrack();
}

void Dying(const Reaction& f)
{
    OBJ_GameObject* body = LiveObjectOf(Get(f.self, o_BodyChannel));
    const bool faded = Get(f.self, mi_Dead) != 0 && !(body && AI_Mdf_IsType47EntryActive(body, kDeadBody) != 0);
    if (f.ended || faded)
    {
        f.Start(kDeadBody);
    }
}

void LayersFollowFloats(const Reaction& f)
{
    if (f.ended)
    {
        f.Start(kDeadBody);
        return;
    }
    if (f.item != 1)
    {
        return;
    }
    float first = 0.0f;
    float second = 0.0f;
    if (f.HasFloat(kLayer2Key))
    {
        second = f.Float(kLayer2Key);
    }
    else if (f.HasFloat(kLayer1Key))
    {
        first = f.Float(kLayer1Key);
    }
    AI_Ani_SetLayerWeight(f.object, 1, first);
    AI_Ani_SetLayerWeight(f.object, 2, second);
}

// The fade before the removal; a world the player does not play removes the Disciple at once.
int FadeOut(const Reaction& f)
{
    const float left = CountDown(Get(f.self, f_OfflineTimer), AI_Time_GetFrameTime());
    Set(f.self, f_OfflineTimer, left);
    std::int32_t nonPlayable = 0;
    camera::fnb_IsNonPlayableWorld(f.me, &nonPlayable);
    if (nonPlayable == 0 && left > 0.0f)
    {
        return kGoOn;
    }
    const int result = AI_Obj_Destroy(f.object);
    return result != kGoOn ? result : kGoOn;
}

int ByState(const Reaction& f)
{
    const std::int32_t state = f.State();
    switch (state)
    {
    case 105:
        return Fall(f);
    case 106:
        if (Get(f.self, f_State_Time) >= Get(f.self, f_GetUp_MinTime) && f.MainActorDistanceSq() > 1.44f)
        {
            std::int32_t getUp = -1;
            fni_Reaction_GetUpAction(f.me, &getUp, f.a);
            f.Start(getUp);
        }
        return kGoOn;
    case 108:
    case 150:
    case 151:
    case 153:
        if (f.ended)
        {
            f.Recover(26);
        }
        return kGoOn;
    case 109:
        Lying109(f);
        return kGoOn;
    case 111:
    case 112:
        return Hurt(f);
    case 114:
        if (f.a == 14 && f.item == 1 && Get(f.self, f_GetUp_Wait) == 0.0f)
        {
            f.StartNext(26);
        }
        return StopTrack();
    case 115:
        if (f.ended)
        {
            f.StartNext(26);
        }
        return StopTrack();
    case 130:
        f.State(131);
        return kGoOn;
    case 131:
        Lifted(f);
        return kGoOn;
    case 132:
        return Held(f);
    case 133:
        return Thrown(f);
    case 134:
        if (f.ended)
        {
            if (f.a == 90)
            {
                fn_Die(f.me, 15, 0.0f);
            }
            else
            {
                f.State(161);
            }
        }
        return kGoOn;
    case 136:
        Dropped(f);
        return kGoOn;
    case 137:
        return KnockedAway(f);
    case 138:
        return StopTrack();
    case 152:
        return ThrownAgainstWall(f);
    case 154:
        if (f.ended)
        {
            f.Start(101);
        }
        return kGoOn;
    case 161:
        Settled(f);
        return kGoOn;
    case 179:
        Dying(f);
        return kGoOn;
    case 180:
        LayersFollowFloats(f);
        return kGoOn;
    case 190:
        return FadeOut(f);
    default:
        break;
    }
    if (InRange(state, 164, 169))
    {
        return CutStates(f);
    }
    const bool quiet = state == 110 || state == 113 || InRange(state, 116, 119) || state == 135 ||
                       InRange(state, 139, 149) || InRange(state, 155, 160) || state == 162 || state == 163 ||
                       InRange(state, 170, 178) || state == 181;
    if (!quiet)
    {
        Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(f.self, o_Me), kFallModeBits);
        f.State(111);
    }
    return kGoOn;
}
} // namespace

int bhv_Reaction()
{
    const ObjRef me = RefOf(AI_CurObject);
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return kGoOn;
    }
    const std::int32_t flags = Get(self, mi_ActionFlags);
    const bool ended = AI_Act_IsActionEnded(object) != 0;
    if ((Get(self, mi_State) != 111 && (flags & 0x1) != 0 && !ended) || (flags & 0x2) != 0)
    {
        return StopTrack();
    }
    const Reaction f{me, self, object, AI_Act_GetAction(object), AI_Act_GetActionItem(object), ended,
                     AnimationProgress(object)};
    return ByState(f);
}

} // namespace scripts::Disciple
