/*
 * Answers two messages: a matching report event gives the player a life upgrade, and message 352
 * plays one of two videos after moving the game to the area that goes with it.
 */
#include "scripts/levels/gate36.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicinema.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/objects/protocol.h"

namespace scripts::Gate36
{
namespace
{
constexpr std::int32_t kUpgradeReport = 23599;
constexpr std::int32_t kUpgradeBit = 64;
constexpr std::int32_t kVideoMessage = 352;
constexpr std::int32_t kVideoCategory = 1;
} // namespace

void fn_Gate_GiveLifeUpgrade(ObjRef gate)
{
    gates::fn_Gate_GiveLifeUpgrade(gate, kUpgradeBit);
}

void fn_Gate_PlayStageVideo(ObjRef gate, std::int32_t* out)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    Procedure frame(gate);
    Global::fn_SetFlag4Bit2(keys[0], 1);
    // Stays 0 unless the flag is set, which selects area 14 with video 652; a set flag selects
    // area 17 with video 653. The one value drives both choices, so area and video cannot
    // disagree.
    std::int32_t later = 0;
    Global::fnb_GetFlag4Bit3(keys[0], &later);
    Global::fn_EnterArea(keys[0], later ? 17 : 14);
    *out = AI_Video_PlayByType(kVideoCategory, later ? 653 : 652, 1, 0);
}

} // namespace scripts::Gate36

namespace scripts::gates
{

void Gate36Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    if (message.id == objects::kMsgEvent && message.i1 == objects::kEventReport && message.i2 == Gate36::kUpgradeReport)
    {
        Gate36::fn_Gate_GiveLifeUpgrade(gate);
    }
    else if (message.id == Gate36::kVideoMessage)
    {
        // The procedure needs somewhere to write the video's answer, but nothing here depends on
        // it.
        std::int32_t played = 0;
        Gate36::fn_Gate_PlayStageVideo(gate, &played);
    }
}

} // namespace scripts::gates
