// The crow's side of the actor communication, the questions it asks the main actor, and the point around
// the main actor that a striking crow flies to.
#include "scripts/enemies/coordination/crow.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/crow_shared.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_outercalls.h"

namespace scripts::Crow
{
namespace
{
// The three groups that fnm_ActorComm tests, in this order. The state bits are unsigned because
// 0x80000000 does not fit a signed 32-bit integer.
constexpr std::int32_t kInteractionBits = 0x00F00000;
constexpr std::int32_t kQueryBits = 0x0F000000;
constexpr std::uint32_t kStateBits = 0xF0000000u;
constexpr std::int32_t kCanIDo = 0x1000000;
constexpr std::int32_t kAreYou = 0x2000000;
constexpr std::uint32_t kPosition = 0x10000000u;
constexpr std::uint32_t kAction = 0x20000000u;
constexpr std::uint32_t kLife = 0x40000000u;
constexpr std::uint32_t kMode = 0x80000000u;

bool ModeIn(std::int32_t mode, std::initializer_list<std::int32_t> modes)
{
    for (std::int32_t m : modes)
    {
        if (m == mode)
        {
            return true;
        }
    }
    return false;
}

// A refused bit outweighs the rest: 0x203 gives 0 because of its 0x1, even for a leader. 0x202
// gives 1 for a leader in mode 2, since the move is allowed and the leader bit is met. A code with
// no known bit, such as 0x1000, is reported and still answered 1.
std::int32_t CanIDo(const AI_Instance* self, std::int32_t code)
{
    constexpr std::int32_t kRefused = 0x1 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x400 | 0x800;
    constexpr std::int32_t kMoves = 0xE;
    constexpr std::int32_t kLeaderOnly = 0x200;
    if ((code & kRefused) != 0 || ((code & kMoves) != 0 && ModeIn(Get(self, mi_Mode), {0, kFalling, kDead, 20})) ||
        ((code & kLeaderOnly) != 0 && Get(self, mi_IsLeader) == 0))
    {
        return 0;
    }
    if ((code & (kMoves | kLeaderOnly)) == 0)
    {
        Diag_Hook("{C_ActorComm_Queries_CanIDO_Id} Process NOT Done");
    }
    return 1;
}

// The groups are tested in the order action, position, life, mode, and the first one present
// decides. Each reads its code from the low four bits, except the action, which uses the low byte.
std::int32_t StateAnswer(const AI_Instance* self, std::uint32_t word, std::int32_t value)
{
    const std::int32_t mode = Get(self, mi_Mode);
    const auto code = static_cast<std::int32_t>(word & 0xF);
    if ((word & kAction) != 0)
    {
        const auto action = static_cast<std::int32_t>(word & 0xFF);
        // Every action question is answered 0; codes 1 and 3 are merely the ones that raise no
        // report.
        if (action != 1 && action != 3)
        {
            Diag_Hook("{fnm_ActorComm_State} [C_ActorComm_State_Action_Id] NOT Done", {static_cast<float>(action)});
        }
        return 0;
    }
    if ((word & kPosition) != 0)
    {
        switch (code)
        {
        case 1:
        case 4:
            return 0;
        case 2:
            // The value changes the question. In mode 3, value 4 gives 1 and any other value gives
            // 0; in kFalling it is the other way round.
            return value == 4 ? ModeIn(mode, {2, 3, 8}) : mode == kFalling;
        case 3:
            return Get(self, mi_LifeState) == kInactive && mode != kFalling;
        default:
            Diag_Hook("{fnm_ActorComm_State} [C_ActorComm_State_Position_Id] NOT Done", {static_cast<float>(code)});
            return 0;
        }
    }
    if ((word & kLife) != 0)
    {
        if (code == 1 || code == 2)
        {
            // The two codes are opposites: for a falling crow code 1 gives 0 and code 2 gives 1,
            // and for a crow in any other mode the answers swap.
            return (mode == kFalling) == (code == 2);
        }
        Diag_Hook("{fnm_ActorComm_State} [C_ActorComm_State_Life_Id] NOT Done", {static_cast<float>(code)});
        return 0;
    }
    if ((word & kMode) != 0)
    {
        // Code 1 asks about the strike flight; either way the crow answers yes.
        if (code == 1)
        {
            return 1;
        }
        if (code == 2)
        {
            // Reads which behaviour is on track 2 rather than a stored state, so the answer
            // changes as soon as the track does.
            return AI_Flow_GetTrackFunction(2) == Keys().Function(kPerchFn) ? 1 : 0;
        }
        Diag_Hook("{fnm_ActorComm_State} [C_ActorComm_State_Mode_Id] NOT Done", {static_cast<float>(code)});
        return 0;
    }
    Diag_Hook("Communication {fnm_ActorComm_State}  - NOT Supported");
    return 0;
}

// The answer to the first question of the list that the main actor answers yes.
bool MainActorSaysYes(ObjRef crow, std::span<const MainActorQuestion> questions)
{
    // Stops at the first yes, so the later questions are not sent. An empty list gives no, which
    // is why the strike table tests for empty lists itself.
    for (const MainActorQuestion& q : questions)
    {
        std::int32_t yes = 0;
        fni_MainActor_AskValue(crow, &yes, q.word, q.value);
        if (yes != 0)
        {
            return true;
        }
    }
    return false;
}

constexpr MainActorQuestion kIsAction7Any[] = {
    {0x20000007, 3}, {0x20000007, 4}, {0x20000007, 1}, {0x20000007, 2}, {0x20000007, 5}};
constexpr MainActorQuestion kIsPosition4_3Or7[] = {kIsPosition4_3, kIsPosition4_7};

// One row of the strike position: the first row whose questions get a yes decides; the point lies off the
// target (or its head) along the target's sight, raised; the striking zone follows the row.
struct StrikeRow
{
    std::span<const MainActorQuestion> questions;
    bool fromHead;
    float alongSight;
    float up;
    int zones; // 0 unchanged, 1 the strike zones cleared, 2 the striking zone set
};
// Arrays of one element, because a span only refers to its elements and they must outlive the
// table.
constexpr MainActorQuestion kIsPosition4_1Only[] = {kIsPosition4_1};
constexpr MainActorQuestion kIsPosition4_4Only[] = {kIsPosition4_4};
// The order is the priority, with the blocking questions first. The last row has no questions and
// takes whatever is left, so a point is always found. With the target at (10, 5, 0) and a sight of
// (1, 0, 0), the first row gives (8, 5, 2.5) and the last gives (10.7, 5, 1).
constexpr StrikeRow kStrikeRows[] = {
    {kStrikeBlocking, false, -2.0f, 2.5f, 0},    {kIsAction7Any, false, -2.0f, 4.0f, 0},
    {kIsPosition4_3Or7, true, -0.5f, -0.4f, 1},  {kIsPosition4_1Only, true, -1.0f, -0.4f, 1},
    {kIsPosition4_4Only, true, -1.0f, -0.7f, 1}, {{}, false, 0.7f, 1.0f, 2},
};
} // namespace

// An interaction is acknowledged only by the crow's own reference as sender; the request is not
// read.
void fnm_ActorComm_Answer(ObjRef crow, AI_Message* out, const AI_Message& /*query*/)
{
    Procedure frame(crow, kModel);
    AI_Msg_Reset(out);
    out->sender = Get(frame.instance(), mo_Self);
}

void fnm_ActorComm_Queries(ObjRef crow, AI_Message* out, const AI_Message& request)
{
    Procedure frame(crow, kModel);
    AI_Msg_Reset(out);
    const std::int32_t word = request.id;
    // The low 15 bits carry the code, leaving out the group bits above them.
    const std::int32_t code = word & 0x7FFF;
    if ((word & kCanIDo) != 0)
    {
        out->id = CanIDo(frame.instance(), code);
    }
    else if ((word & kAreYou) != 0)
    {
        if ((code & 0x3) == 0)
        {
            Diag_Hook("{C_ActorComm_Queries_AreYou_Id} Process NOT Done");
        }
        // A code with either of its two low bits set gets a plain no; any other is reported above
        // and answered 1.
        out->id = (code & 0x3) == 0 ? 1 : 0;
    }
    else
    {
        out->id = 1;
    }
}

void fnm_ActorComm_State(ObjRef crow, AI_Message* out, const AI_Message& request)
{
    Procedure frame(crow, kModel);
    AI_Msg_Reset(out);
    out->id = StateAnswer(frame.instance(), static_cast<std::uint32_t>(request.id), request.i1);
}

// One group answers per request: a word with both interaction and query bits is handled as an
// interaction only. Each path resets the reply, the unsupported one included, so the caller does
// not read leftovers.
void fnm_ActorComm(ObjRef crow, AI_Message* out, AI_Message* request)
{
    const std::int32_t word = request->id;
    if ((word & kInteractionBits) != 0)
    {
        fnm_ActorComm_Answer(crow, out, *request);
    }
    else if ((word & kQueryBits) != 0)
    {
        fnm_ActorComm_Queries(crow, out, *request);
    }
    else if ((static_cast<std::uint32_t>(word) & kStateBits) != 0)
    {
        fnm_ActorComm_State(crow, out, *request);
    }
    else
    {
        AI_Msg_Reset(out);
        Diag_Hook("Communication {fnm_ActorComm}  - NOT Supported");
    }
}

// Every question to the main actor passes through here. The answer is the id of the reply, which
// starts at 0 and so reads as no if nothing is written to it.
void fni_MainActor_AskValue(ObjRef crow, std::int32_t* out, std::int32_t word, std::int32_t value)
{
    Procedure frame(crow, kModel);
    AI_Message request{};
    AI_Msg_Reset(&request);
    request.sender = RefOf(frame.object());
    request.id = word;
    request.i1 = value;
    AI_Message reply{};
    Combat_Manager::fnm_ActorComm(&reply, kMainActor, &request);
    *out = reply.id;
}

void fni_MainActor_Ask(ObjRef crow, std::int32_t* out, std::int32_t word)
{
    fni_MainActor_AskValue(crow, out, word, 0);
}

void fni_MainActor_Is(ObjRef crow, std::int32_t* out, std::span<const MainActorQuestion> questions)
{
    *out = MainActorSaysYes(crow, questions) ? 1 : 0;
}

// This also changes the crow's collision zones, so it must be called each frame of the strike
// flight, not only when the point is wanted.
void fnv_GetStrikePosition(ObjRef crow, MATH_Vector* out)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    const MATH_Vector target = Get(self, mv_TargetPosition);
    const MATH_Vector sight = Get(self, mv_TargetSight);
    for (const StrikeRow& row : kStrikeRows)
    {
        // A row is skipped only if it has questions and none gets a yes.
        if (!row.questions.empty() && !MainActorSaysYes(crow, row.questions))
        {
            continue;
        }
        MATH_Vector base = target;
        if (row.fromHead)
        {
            Talvan::fnv_GetHeadPosition(kMainActor, &base);
        }
        *out = COL_Add(COL_Add(base, COL_Mul(sight, row.alongSight)), MATH_Vector{0.0f, 0.0f, row.up});
        // Rows with 0 change no mask, so the crow keeps what an earlier frame or another function
        // left.
        if (row.zones == 1)
        {
            AI_Col_ChangeZoneMaskB(frame.object(), 0, 0x20);
            AI_Col_ChangeZoneMaskA(frame.object(), 0, 0x1);
        }
        else if (row.zones == 2)
        {
            AI_Col_ChangeZoneMaskA(frame.object(), 0x1, 0);
        }
        return;
    }
}

} // namespace scripts::Crow
