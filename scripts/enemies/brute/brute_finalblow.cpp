// The player's finishing moves on a downed Brute: the interaction requests it accepts, the climb, the
// eject of its rider, the final blow in two parts, the window in which a final blow may start, and the
// direction it falls dead in.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_answers.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Brute
{
namespace
{
// Answers the player's interaction requests to the Brute and works out where it can fall. A
// request is cut to its low bits, checked by fnb_Interact_IsAccepted and then handled by id,
// mostly by changing mi_State and mb_Rodeo_Hold, which the behaviours read later. The final blow
// takes two requests in order: 153 stores state 170, sets the hold and switches behaviour, then
// 154 clears the hold and stores the direction found by probing the grid. That direction is an
// index shared with the fall actions in bhv_Death.
constexpr std::int32_t kSubIdBits = 0xFFFFF;

AI_Function* CinematicLink()
{
    return Keys().Function(kCinematicLinkFn);
}

// Once its death effects are done it takes nothing; offline, only the requests 152 to 154.
bool Accepts(const AI_Instance* self, std::int32_t sub)
{
    // fn_FX_PelvisDeath sets this flag when Inert calls it halfway through the fall, so requests
    // are refused from then on.
    if (Get(self, mb_DeathFX_Done) == 1)
    {
        return false;
    }
    return !RunsBehaviour(self, mfn_Offline) || sub == 152 || sub == 153 || sub == 154;
}
constexpr common::InteractCopy kInteract = {
    ModelKey{kModel.key}, mo_Interaction_Sender, CinematicLink, fni_GetActorInfo, Accepts, kSubIdBits};
constexpr std::int32_t kDown = 130;
constexpr std::int32_t kClimbed = 131;
constexpr std::int32_t kEjectedFromDown = 132;
constexpr std::int32_t kEjected = 134;
constexpr std::int32_t kFinalBlow = 170;
constexpr std::int32_t kDirections = 4;
constexpr std::int32_t kProbes = 4;
constexpr float kReach = 1.9f;

void Reply(AI_Message* answer, std::int32_t id)
{
    answer->id = id;
}

// The step at which the direction is blocked (0 to 3), or kProbes when it is free.
std::int32_t BlockedAt(AI_Instance* self, const MATH_Vector& from, const MATH_Vector& direction)
{
    const std::int32_t mask = Get(self, mi_Grid_BlockMask);
    for (std::int32_t step = 0; step < kProbes; ++step)
    {
        const float along = 2.9f + 2.0f * static_cast<float>(step);
        const MATH_Vector point{from.x + direction.x * along, from.y + direction.y * along,
                                from.z + direction.z * along};
        const GridBlock block = CollectBlock(kReach, point, direction);
        // Each probe writes its cells from index 0 again, so the array holds the latest probe,
        // with older cells possibly left beyond its count.
        for (std::int32_t i = 0; i < block.count; ++i)
        {
            SetAt(self, mai_Grid_Query, i, block.cells[i]);
        }
        if (Blocked(block, mask))
        {
            return step;
        }
    }
    return kProbes;
}
} // namespace

void fnm_ActorComm_Interact(ObjRef brute, AI_Message* answer, AI_Message* request)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    // The id is masked in the caller's message itself, before the acceptance check, so both the
    // check and the switch see the short id. For example 0x500099 becomes 0x99, which is 153.
    request->id &= kSubIdBits;
    AI_Msg_Reset(answer);
    answer->sender = Get(self, mo_Me);
    // Id 0 is what the sender gets when the request is refused or a case below breaks out before
    // its reply.
    answer->id = 0;
    std::int32_t accepted = 0;
    fnb_Interact_IsAccepted(brute, &accepted, *request);
    if (!self || accepted == 0)
    {
        return;
    }
    Set(self, mo_Interaction_Sender, request->sender);
    // Behaviour and state are read once before the switch, since the cases overwrite mi_State and
    // request 153 also changes the behaviour.
    const bool kneeling = RunsBehaviour(self, mfn_FootBroken);
    const bool offline = RunsBehaviour(self, mfn_Offline);
    const std::int32_t state = Get(self, mi_State);
    switch (request->id)
    {
    case 50:
    case 51:
    {
        // The hold is taken just when the window is open, which keeps the Brute waiting for the
        // blow that follows.
        std::int32_t inWindow = 0;
        fnb_FinalBlow_InWindow(brute, &inWindow);
        if (inWindow != 0)
        {
            Set(self, mb_Rodeo_Hold, 1);
            Reply(answer, 1);
        }
        break;
    }
    case 150:
        // A climb already under way is not started again, and the repeated request keeps answer id
        // 0.
        if (state == kClimbed)
        {
            break;
        }
        // A wrong behaviour is reported but does not stop the request; the same holds for the
        // checks in 151, 153 and 154.
        if (!kneeling)
        {
            Diag_Hook("fni_Interact::C_ActorInteraction_Brute_StartClimb : Supposed to be in bhv_kneeling");
        }
        Set(self, mb_Rodeo_Hold, 0);
        Set(self, mi_State, kClimbed);
        fn_Camera_SendMessage205(brute, brute);
        Reply(answer, 1);
        break;
    case 151:
        // No eject while offline or in states 46 to 74; 45 and 75 themselves are allowed.
        if (offline || (state > 45 && state < 75))
        {
            break;
        }
        if (!kneeling)
        {
            Diag_Hook("fni_Interact::C_ActorInteraction_Brute_Eject : Supposed to be in bhv_kneeling");
        }
        fn_Camera_SendMessage206(brute, brute);
        Set(self, mb_Rodeo_Hold, 0);
        fn_AttackZone_Disarm(brute, -1);
        // Leaving from state 130 gives 132, from any other permitted state 134, so the way it was
        // mounted is not lost.
        Set(self, mi_State, state == kDown ? kEjectedFromDown : kEjected);
        Reply(answer, 1);
        break;
    case 153:
        if (offline)
        {
            break;
        }
        if (!kneeling)
        {
            Diag_Hook("fni_Interact::C_ActorInteraction_Brute_FinalBlow : Supposed to be in bhv_kneeling");
        }
        if (Get(self, mi_HP) > 1)
        {
            Diag_Hook("fni_Interact::C_ActorInteraction_Brute_FinalBlow Part A : Brute HP is supposed to be <= 0 "
                      "for the Final Blow");
        }
        // The same value as kCollapse in bhv_Death. State and hold are both stored before the
        // switch of behaviour at the end of this case.
        Set(self, mi_State, kFinalBlow);
        Set(self, mb_Rodeo_Hold, 1);
        Reply(answer, 1);
        fn_Camera_SendMessage204(brute, brute);
        fn_Behaviour_Switch(brute, FunctionIn(self, mfn_Offline));
        break;
    case 154:
    {
        if (!offline)
        {
            Diag_Hook("fni_Interact::C_ActorInteraction_Brute_FinalBlow Part B : Supposed to be in bhv_hurt");
        }
        // The hold is released and the direction stored within one call, so bhv_Death finds both
        // when it next looks.
        Set(self, mb_Rodeo_Hold, 0);
        std::int32_t direction = 0;
        fni_Action_GetBest_DieDirection(brute, &direction);
        Set(self, mi_Death_Direction, direction);
        // Here the answer's id carries the direction, 0 to 3, instead of the plain 1 of the other
        // requests.
        Reply(answer, direction);
        break;
    }
    default:
        break;
    }
}

void fnb_Interact_IsAccepted(ObjRef brute, std::int32_t* out, const AI_Message& request)
{
    common::ActorComm_InteractCheck(kInteract, brute, out, request);
}

// The window is open throughout state 130, and otherwise in the last part of actions 156 and 157:
// at progress 0.6 the result is 0, at 0.8 it is 1.
void fnb_FinalBlow_InWindow(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    if (Get(self, mi_State) == kDown)
    {
        *out = 1;
        return;
    }
    const std::int32_t action = AI_Act_GetAction(frame.object());
    *out = (action == 156 || action == 157) && Progress(frame.object()) > 0.7f ? 1 : 0;
}

void fni_Action_GetBest_DieDirection(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    // The order is a contract: the index returned here is added to action 148 in bhv_Death, so
    // entry 0, along the sight, plays 148 and entry 3, against it, plays 151.
    const MATH_Vector directions[kDirections] = {
        sight, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {-sight.x, -sight.y, -sight.z}};
    const MATH_Vector from = PositionOf(brute);
    std::int32_t blockedAt[kDirections] = {};
    // The Brute's own cell is restored for the probes and marked again right after them; a return
    // placed between the two calls would leave it unmarked.
    fn_Grid_RestoreCell(brute);
    for (std::int32_t d = 0; d < kDirections; ++d)
    {
        blockedAt[d] = BlockedAt(self, from, directions[d]);
    }
    fn_Grid_MarkCell(brute);
    bool anyFree = false;
    for (const std::int32_t step : blockedAt)
    {
        anyFree |= step == kProbes;
    }
    if (anyFree)
    {
        // Starts at a random entry and takes the first free one, wrapping round. With results 4,
        // 1, 4, 0 and start 1, entry 1 is blocked and entry 2 is chosen.
        const std::int32_t start = AI_Rand_Int(0, kDirections);
        for (std::int32_t i = 0; i < kDirections; ++i)
        {
            const std::int32_t d = (start + i) % kDirections;
            if (blockedAt[d] == kProbes)
            {
                *out = d;
                return;
            }
        }
    }
    Diag_Hook("fni_Action_GetBest_DieDirection() : Could not find a valid direction to fall");
    // With nothing free, the direction clear for longest wins, and a tie keeps the lower index:
    // results 0, 2, 1, 2 give 1.
    std::int32_t latest = 0;
    for (std::int32_t d = 1; d < kDirections; ++d)
    {
        latest = blockedAt[d] > blockedAt[latest] ? d : latest;
    }
    *out = latest;
}

} // namespace scripts::Brute
