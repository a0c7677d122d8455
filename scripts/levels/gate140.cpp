// The gate of a puzzle of four rotating levers: a piece is solved at its solution angle and near at its
// alternative angle, indicators show the highest unsolved piece, and a release while all four are solved
// sends the solved messages and switches the levers off.
#include "scripts/levels/gate140.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aipartgen.h"
#include "platform/addr32.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/protocol.h"

#include <cmath>

namespace scripts::Gate140
{
namespace
{
using gates::kGate140;
// The four levers have consecutive ids, 61501 to 61504, and id minus this one is the piece index
// into every per-piece array.
constexpr std::int32_t kFirstLever = 61501;
constexpr std::int32_t kPieces = 4;
constexpr std::int32_t kSets = 2;
constexpr std::int32_t kIndicators = 5;
constexpr std::int32_t kSolvedMessages = 5;
constexpr float kTolerance = 0.1f;
// A full turn less the tolerance, 6.283185 - 0.1. It catches angles that are close across the zero
// point: with an alternative angle of 0.02 and a wrapped angle of 6.26 the difference is 6.24,
// which counts as near.
constexpr float kNearWrap = 6.183185f;
constexpr std::uint32_t kIndicatorModelKey = 0x28000120;

constexpr auto mb_Solved = VarOf<std::int32_t>(gates::kGate140Vars, "mb_Solved");
// Near and solved are never both written as 1 by fn_Gate_CheckPiece: a solved piece has its near
// flag cleared.
constexpr auto mai_PieceNear = RunOf<std::int32_t>(gates::kGate140Vars, "mai_PieceNear");
constexpr auto mai_PieceSolved = RunOf<std::int32_t>(gates::kGate140Vars, "mai_PieceSolved");
// Indexed by indicator, then set, then piece; ShowSet depends on that order.
constexpr auto maao_Indicators = Array3Of<ObjRef>(gates::kGate140Vars, "maao_Indicators");
constexpr auto mai_SolvedIds = RunOf<std::int32_t>(gates::kGate140Vars, "mai_SolvedIds");
constexpr auto maf_SolutionAngle = ArrayOf<float>(gates::kGate140Vars, "maf_SolutionAngle");
constexpr auto maf_AltAngle = ArrayOf<float>(gates::kGate140Vars, "maf_AltAngle");
constexpr auto mao_SolvedTargets = RunOf<ObjRef>(gates::kGate140Vars, "mao_SolvedTargets");
constexpr auto maf_SolvedDelays = ArrayOf<float>(gates::kGate140Vars, "maf_SolvedDelays");

enum class Light
{
    On,
    Out,
    Reset,
};

// Indicators of the indicator model are told by message; any other is a particle generator.
void Show(ObjRef gate, OBJ_GameObject* indicator, Light light)
{
    // While the model is not resolved the pointer is null, and the indicator is then handled as a
    // particle generator.
    static KeyCache keys({KeySpec{type::Model, kIndicatorModelKey}});
    keys.Refresh();
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    if (model && AI_Inst_IsModel(indicator, model))
    {
        // A model indicator knows only two states, so Out and Reset both send the closed message.
        gates::SendFromGate(gate, RefOf(indicator), light == Light::On ? objects::kMsgSwitchOn : objects::kMsgClosed);
        return;
    }
    switch (light)
    {
    case Light::On:
        // On and Reset pass the same two flags in opposite order, so each undoes the other's
        // change; Out passes only 0x40000 here.
        AI_PartGen_ChangeFlags(indicator, 0x40, 0x40000);
        break;
    case Light::Out:
        AI_PartGen_ChangeFlags(indicator, 0x40000, 0);
        AI_PartGen_ChangeFlags2(indicator, 0x40, 0);
        break;
    case Light::Reset:
        AI_PartGen_ChangeFlags(indicator, 0x40000, 0x40);
        AI_PartGen_ChangeFlags2(indicator, 8, 0);
        AI_PartGen_Command(indicator, 0);
        break;
    }
}

// The set's five indicators of the piece, empty cells skipped.
void ShowSet(ObjRef gate, const AI_Instance* self, std::int32_t piece, std::int32_t set, Light light)
{
    for (std::int32_t j = 0; j < kIndicators; ++j)
    {
        if (OBJ_GameObject* indicator = ObjectOf(GetAt(self, maao_Indicators, {j, set, piece})))
        {
            Show(gate, indicator, light);
        }
    }
}
} // namespace

void fn_Gate_CheckPiece(ObjRef gate, std::int32_t id, float angle)
{
    Procedure frame(gate, *kGate140.model);
    AI_Instance* self = frame.instance();
    // Once the puzzle is solved the piece flags and indicators are frozen, so later lever turns
    // change nothing.
    if (!self || Get(self, mb_Solved) == 1)
    {
        return;
    }
    // An id that is no lever leaves the flags alone but still redraws the indicators below.
    const std::int32_t k = id - kFirstLever;
    if (k >= 0 && k < kPieces)
    {
        // The angle is brought into one turn first, so a lever turned round several times compares
        // like one turned once.
        const float a = WrapTurn(angle);
        const bool solved = std::fabs(a - GetAt(self, maf_SolutionAngle, k)) < kTolerance;
        const float e = std::fabs(a - GetAt(self, maf_AltAngle, k));
        SetAt(self, mai_PieceSolved, k, solved ? 1 : 0);
        // Either test on the difference makes the piece near, provided it is not already solved: a
        // direct distance under 0.1, or one that is almost a whole turn.
        SetAt(self, mai_PieceNear, k, !solved && (e < kTolerance || e > kNearWrap) ? 1 : 0);
    }
    fn_Gate_ShowPieceStates(frame.self());
}

void fn_Gate_ShowPieceStates(ObjRef gate)
{
    Procedure frame(gate, *kGate140.model);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    bool done = false;
    // Runs from piece 3 down to 0, and the first unsolved piece takes the light. With piece 3
    // solved, 2 near and 1 neither, both sets of 3 go out, set 1 of 2 lights, and 1 and 0 stay
    // dark. With all four solved everything is put out.
    for (std::int32_t i = kPieces - 1; i >= 0; --i)
    {
        const bool near = GetAt(self, mai_PieceNear, i) != 0;
        const bool solved = GetAt(self, mai_PieceSolved, i) != 0;
        if (!done && !near && !solved)
        {
            ShowSet(frame.self(), self, i, 0, Light::On);
            ShowSet(frame.self(), self, i, 1, Light::Out);
            done = true;
            continue;
        }
        ShowSet(frame.self(), self, i, 0, Light::Out);
        const bool lit = !done && near;
        // A near piece lights only while no higher piece has done so; a solved one passes the turn
        // down without setting done.
        ShowSet(frame.self(), self, i, 1, lit ? Light::On : Light::Out);
        done = done || lit;
    }
}

void fn_Gate_ResetIndicators(ObjRef gate)
{
    Procedure frame(gate, *kGate140.model);
    const AI_Instance* self = frame.instance();
    // The null test sits in the loop condition, so a gate without an instance resets nothing.
    for (std::int32_t i = 0; self && i < kPieces; ++i)
    {
        for (std::int32_t s = 0; s < kSets; ++s)
        {
            ShowSet(frame.self(), self, i, s, Light::Reset);
        }
    }
}

void fn_Gate_CheckSolved(ObjRef gate)
{
    Procedure frame(gate, *kGate140.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Assumed solved, then taken back at the first unsolved piece. On success the flag is already
    // 1 when fn_Gate_OnSolved runs, so any lever report from then on is ignored by
    // fn_Gate_CheckPiece.
    Set(self, mb_Solved, 1);
    for (std::int32_t k = 0; k < kPieces; ++k)
    {
        if (GetAt(self, mai_PieceSolved, k) == 0)
        {
            Set(self, mb_Solved, 0);
            return;
        }
    }
    fn_Gate_OnSolved(frame.self());
    Diag_Hook("Fully solved");
}

void fn_Gate_OnSolved(ObjRef gate)
{
    Procedure frame(gate, *kGate140.model);
    const AI_Instance* self = frame.instance();
    for (std::int32_t n = 0; self && n < kSolvedMessages; ++n)
    {
        // Entry n of the three arrays for ids, targets and delays describes one message, so the
        // arrays must be kept in step.
        AI_Message message;
        AI_Msg_Reset(&message);
        message.sender = frame.self();
        message.object = RefOf(AI_Glob_GetObject(0));
        message.id = GetAt(self, mai_SolvedIds, n);
        objects::SendAfter(ObjectOf(GetAt(self, mao_SolvedTargets, n)), message, GetAt(self, maf_SolvedDelays, n));
    }
    for (std::int32_t id = kFirstLever; id < kFirstLever + kPieces; ++id)
    {
        // A lever that is not registered is skipped and the others are still switched off.
        if (const ObjRef lever = gates::IoUnder(id); lever != kNoObject)
        {
            gates::fn_Gate_DeactivateTarget(kGate140, frame.self(), lever);
        }
    }
}

} // namespace scripts::Gate140

namespace scripts::gates
{

bool Gate140Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    // The fifth id is no lever: it shares the window arrays, but is only sent a switch-off inside
    // its window and must not reach the piece arrays, which end at index 3.
    constexpr std::int32_t kLast = 61505;
    if (id < Gate140::kFirstLever || id > kLast)
    {
        return false;
    }
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t j = id - member.base;
    const bool inside = InWindow(frame.self(), GetAt(self, member.layout.from, j), GetAt(self, member.layout.until, j));
    if (id == kLast)
    {
        if (inside)
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
        return true;
    }
    const std::int32_t k = id - Gate140::kFirstLever;
    if (inside)
    {
        // The lever takes the solution with its sign turned, so a stored 1.5 is set as -1.5. This
        // branch does not itself update the piece flags.
        IO_RotatingLever::fn_SetAngle(target, -GetAt(self, Gate140::maf_SolutionAngle, k));
    }
    else
    {
        // Outside the window the lever keeps its position, and its current angle, read at byte 24
        // of its instance, is used to work out the piece state afresh.
        constexpr Var<float> kLeverAngle{24};
        Gate140::fn_Gate_CheckPiece(frame.self(), id, Get(InstanceOf(target), kLeverAngle));
    }
    return true;
}

void Gate140Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    constexpr std::int32_t kLeverTurned = 3;
    if (message.id == objects::kMsgFollow && message.i1 == kLeverTurned)
    {
        // The message carries the lever's id in i2 and its angle in f1. Turning only updates the
        // piece; the puzzle is judged as a whole when a lever is released.
        Gate140::fn_Gate_CheckPiece(gate, message.i2, message.f1);
    }
    else if (message.id == objects::kMsgEvent && message.i1 == objects::kEventReleased)
    {
        Gate140::fn_Gate_CheckSolved(gate);
    }
}

void Gate140Activated(const Member&, std::uint32_t gate)
{
    // The reset must come first, because run second it would put out the set that
    // fn_Gate_ShowPieceStates has just lit.
    Gate140::fn_Gate_ResetIndicators(gate);
    Gate140::fn_Gate_ShowPieceStates(gate);
}

} // namespace scripts::gates
