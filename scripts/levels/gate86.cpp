// The gate between a puzzle and the objects around it: the puzzle's answer once its world is reached, the
// puzzle's report passed on, and the closing videos on a report.
#include "scripts/levels/gate86.h"

#include "engine/ai/natives/aicinema.h"
#include "scripts/camera/global.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/objects/protocol.h"

namespace scripts::Gate86
{
namespace
{
// Serves both as the puzzle's id in Gate86Apply and as the value in i2 of the event that the gate
// passes on.
constexpr std::int32_t kPuzzle = 12505;
constexpr std::int32_t kForwarded = 12506;
constexpr std::int32_t kVideoReport = 12507;
constexpr std::int32_t kAnswerAgain = 12508;
constexpr std::int32_t kUpgradeReport = 12599;
constexpr std::int32_t kUpgradeBit = 32;
constexpr std::int32_t kAnswer = 1;
constexpr std::int32_t kVideoCategory = 1;
// The puzzle world P is Until[8].
constexpr std::uint32_t kPuzzleWorldSlot = 8;

// Reads a fixed slot and not one worked out from the id, so 12505 and 12508 wait for the same
// world.
bool PuzzleWorldReached(ObjRef gate, const AI_Instance* self)
{
    return gates::Reached(gate, GetAt(self, gates::kGate86.layout.until, kPuzzleWorldSlot));
}

void Answer(ObjRef gate, ObjRef puzzle)
{
    objects::SendEvent(gate, puzzle, objects::kMsgSwitchOff, kAnswer);
}
} // namespace

// The recipient is the object under 12506, not the puzzle itself; the event about the puzzle,
// 12505, is what leads here.
void fn_Gate_ForwardToPuzzle(ObjRef gate)
{
    Procedure frame(gate, *gates::kGate86.model);
    // Every field zero, the sender too.
    objects::SendAfter(ObjectOf(gates::IoUnder(kForwarded)), objects::EventMessage(0, objects::kMsgSwitchOn, 0),
                       objects::kRequestDelay);
}

void fn_Gate_PlayClosingVideos(ObjRef gate)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    Procedure frame(gate, *gates::kGate86.model);
    // This sets bit 3, while the choice below reads bit 2, so setting it does not select the
    // second video.
    Global::fn_SetFlag4Bit3(keys[0], 1);
    AI_Video_PlayByType(kVideoCategory, 1250, 1, 0);
    // One reading of the flag picks both the second video and the area, which keeps them matched:
    // 652 with 14, or 653 with 17.
    std::int32_t later = 0;
    Global::fnb_GetFlag4Bit2(keys[0], &later);
    AI_Video_PlayByType(kVideoCategory, later ? 653 : 652, 1, 0);
    Global::fn_EnterArea(keys[0], later ? 17 : 14);
}

} // namespace scripts::Gate86

namespace scripts::gates
{

// Two ids lead to the same answer. 12505 answers its own target, while 12508 makes the gate look
// the puzzle up and answer it again. Both give true even when the world is not reached or no
// puzzle is found.
bool Gate86Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    switch (id)
    {
    case Gate86::kPuzzle:
        Diag_Hook("GP man about to send message back.");
        if (Gate86::PuzzleWorldReached(frame.self(), self))
        {
            Gate86::Answer(frame.self(), target);
            Diag_Hook("GP man sending message back.");
        }
        return true;
    case Gate86::kAnswerAgain:
        if (Gate86::PuzzleWorldReached(frame.self(), self))
        {
            // The target passed in belongs to 12508 and is not used; the answer goes to the object
            // under 12505, which may be absent at this point.
            const ObjRef puzzle = IoUnder(Gate86::kPuzzle);
            if (puzzle == kNoObject)
            {
                Diag_Hook("I don't see no puzzle.");
            }
            else
            {
                Gate86::Answer(frame.self(), puzzle);
            }
        }
        return true;
    default:
        return false;
    }
}

void Gate86Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    if (message.id != objects::kMsgEvent)
    {
        return;
    }
    // Reports are told apart by i2. The last branch needs a different event kind, kEventOn, so a
    // report that carries 12505 is not forwarded.
    if (message.i1 == objects::kEventReport && message.i2 == Gate86::kUpgradeReport)
    {
        fn_Gate_GiveLifeUpgrade(gate, Gate86::kUpgradeBit);
    }
    else if (message.i1 == objects::kEventReport && message.i2 == Gate86::kVideoReport)
    {
        Gate86::fn_Gate_PlayClosingVideos(gate);
    }
    else if (message.i1 == objects::kEventOn && message.i2 == Gate86::kPuzzle)
    {
        Gate86::fn_Gate_ForwardToPuzzle(gate);
    }
}

} // namespace scripts::gates
