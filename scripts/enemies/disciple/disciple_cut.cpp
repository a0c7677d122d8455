// The cut in two by a finishing move: the second body, made once from its template while blood is on,
// takes the Disciple's place and pose and plays the other half of the move from the Disciple's frame; each
// move hides, shows and triggers its own parts of the two bodies.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"

#include <algorithm>
#include <initializer_list>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kCutNotice = 10;
constexpr std::int32_t kCopyBodyChannel = 3;
constexpr std::int32_t kCopySeamChannel = 30;

// The Disciple being cut and the finishing move it plays.
struct Cutting
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    // Read once in fn_Body_Cut before anything is changed; it is the key that FinishOf looks up in
    // kFinishes.
    std::int32_t a;
};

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
    // A value of -1 means the move has no gore piece; ApplyFinish tests for it before showing one.
    std::int32_t gore;
    std::initializer_list<std::int32_t> particles;
    std::initializer_list<std::int32_t> copyParticles;
    std::int32_t seam0, seam1, copySeam0, copySeam1;
};

// In each row the two hidden lists share no number and together cover visuals 0 to 5, so every
// visual stays on exactly one of the bodies. Action 111, for example, hides 1, 3 and 5 on the
// second body and 0, 2 and 4 on the Disciple. A new row has to keep this split, or a part shows
// twice or not at all.
const Finish kFinishes[] = {
    {109, 5, 4, 5, 12, true, {2, 3, 4, 5}, {0, 1}, -1, {0, 2, 3}, {0}, 0, 0, 1, 1},
    {116, 6, 4, 5, 12, true, {2, 3, 4, 5}, {0, 1}, -1, {0, 2, 3}, {0}, 0, 0, 1, 1},
    {110, 4, -1, -1, 15, false, {0, 1, 2, 3}, {4, 5}, 3, {4, 5}, {4, 5}, 1, 1, 0, 0},
    {111, 1, -1, -1, 14, false, {1, 3, 5}, {0, 2, 4}, 2, {}, {}, 0, 1, 1, 0},
    {112, 2, -1, -1, 15, false, {0, 1, 2, 3}, {4, 5}, 0, {4}, {5}, 1, 1, 0, 0},
    {113, 3, -1, -1, 15, false, {0, 1, 2, 3}, {4, 5}, 1, {5}, {4}, 1, 1, 0, 0},
};

// Returns a pointer into the constant table, so it stays valid, or null for an action without a
// row. The first matching row wins, so an action should appear once.
const Finish* FinishOf(std::int32_t action)
{
    const auto* found = std::find_if(std::begin(kFinishes), std::end(kFinishes),
                                     [&](const Finish& finish) { return finish.action == action; });
    return found == std::end(kFinishes) ? nullptr : found;
}

// The body channels may be missing, so a null object is skipped here and the callers need no test.
// An empty list, as in the row for action 111, triggers nothing.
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
void MakeSecondBody(const Cutting& f)
{
    // A second body that is already held blocks another duplicate, so repeated cuts reuse the
    // first one. Cut picks up the result from o_BodyCopy, which stays kNoObject when the cut is
    // not allowed or no copy could be made.
    if (!Answers(fnb_IsBodyCutAllowed, f.me) || Get(f.self, o_BodyCopy) != kNoObject)
    {
        return;
    }
    OBJ_GameObject* source = ObjectOf(Get(f.self, o_BodyCopyTemplate));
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
void PoseSecondBody(const Cutting& f, OBJ_GameObject* copy, OBJ_GameObject* body)
{
    AI_Obj_CopyPlacement(copy, f.object);
    AI_Obj_SetUpdateDisabled(copy, 0);
    Talvan::fn_SetSpeed(Get(f.self, o_Me), {});
    // Both channel references are stored on the instance because ShareVisuals and ApplyFinish read
    // them from there later; this has to run before either of them.
    Set(f.self, o_BodyCopyChannel, RefOf(AI_Ani_GetChannelObject(copy, kCopyBodyChannel)));
    Set(f.self, o_BodyCopySeamChannel, RefOf(AI_Ani_GetChannelObject(copy, kCopySeamChannel)));
    Enemies::fn_VisualElements_Enable(f.me, Get(f.self, o_BodyCopyChannel));
    fn_ShapeChannel_FreezeControlled(f.me);
    if (OBJ_GameObject* channel = ObjectOf(Get(f.self, o_BodyCopyChannel)))
    {
        if (body)
        {
            // Copying the animation state gives the second body's channel the pose the Disciple's
            // body has at this moment, so the halves line up when the cut appears.
            AI_Obj_CopyAnimStateFrom(channel, body);
        }
        // Cut makes the same two calls on the Disciple's own body channel; the pair has to stay
        // equal on both sides for the halves to match.
        AI_Mdf_SetDisabled(channel, 23, -1, 1);
        AI_Mdf_TriggerType47Entry(channel, 75);
    }
}

void ShareVisuals(const Cutting& f, OBJ_GameObject* body)
{
    OBJ_GameObject* channel = ObjectOf(Get(f.self, o_BodyCopyChannel));
    if (channel && body)
    {
        // The visuals are made unique right after they are shared, because ApplyFinish goes on to
        // switch off different visuals on the two bodies.
        AI_Vis_ShareFrom(channel, body);
        AI_Vis_MakeUnique(channel);
    }
    fn_Shape_ShareChannelVisuals(f.me, Get(f.self, o_BodyCopy), Get(f.self, o_BodyCopyChannel));
    // The call wants somewhere to write an object reference; the result is not used here.
    ObjRef ignored = kNoObject;
    fn_BodyCopy_ApplyTimeFactor(f.me, &ignored, Get(f.self, o_BodyCopy));
}

// Works with or without a second body. Without one, the frozen selections, the notice, the gore
// piece and the Disciple's own particles still run, but nothing is hidden and no seam modifiers
// are set, so the Disciple stays whole.
void ApplyFinish(const Cutting& f, const Finish& finish, OBJ_GameObject* copy, OBJ_GameObject* body)
{
    const ObjRef owner = Get(f.self, o_Me);
    const ObjRef second = Get(f.self, o_BodyCopy);
    fn_ShapeSelection_Freeze(f.me, finish.selection, owner);
    fn_ShapeSelection_Freeze(f.me, finish.copySelection, second);
    fn_ActorComm_NotifyMain(f.me, kCutNotice, finish.notice);
    OBJ_GameObject* copyChannel = ObjectOf(Get(f.self, o_BodyCopyChannel));
    if (copy)
    {
        // The update goes from the Disciple to the second body for every move. Only rows with
        // copyFollows, actions 109 and 116, pass 1 here and then run it again with the two objects
        // swapped.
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

// The order matters: the second body is made, posed and given its visuals before the finish hides
// parts of it, and its action comes last. The counter goes up on each call, even for an action
// that has no row.
void Cut(const Cutting& f)
{
    Combat_Manager::fn_Counter_Increment(Keys()[kCombatManager]);
    MakeSecondBody(f);
    // Read again from the instance, so this is either the body just made or one kept from an
    // earlier call; null means the cut goes on with the Disciple alone.
    OBJ_GameObject* copy = ObjectOf(Get(f.self, o_BodyCopy));
    OBJ_GameObject* body = ObjectOf(Get(f.self, o_BodyChannel));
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
    // State 167 lies in the range 164 to 169 that fni_Hurt_ReactionState excludes, so from here on
    // that method answers 0.
    Set(f.self, mi_State, 167);
    if (MainActorSpecialMode())
    {
        Set(f.self, o_DeathDrop_Template, kNoObject);
    }
    const Finish* finish = FinishOf(f.a);
    if (!finish)
    {
        // By now the state is set and the bodies are posed; an unknown action only loses the
        // per-move part, and the second body gets no action.
        Diag_Hook("DISCIPLE:: Finishing move has no cut", {static_cast<float>(f.a)});
        return;
    }
    ApplyFinish(f, *finish, copy, body);
    if (copy)
    {
        // The action is set before the frame, since the frame counts within the action being
        // played. If the Disciple is at frame 12 of action 109, the second body starts action 5 at
        // frame 12, and the halves run in step.
        AI_Act_SetAction(copy, finish->copyAction);
        AI_Ani_SetFrame(copy, 0, AI_Ani_GetFrame(f.object, 0), 0);
    }
}

} // namespace

void fn_Body_Cut(ObjRef me)
{
    Procedure frame(me, kModel);
    if (!frame.instance() || !frame.object())
    {
        return;
    }
    Cut({me, frame.instance(), frame.object(), AI_Act_GetAction(frame.object())});
}

} // namespace scripts::Disciple
