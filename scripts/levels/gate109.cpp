// The gate with a weapon and a life upgrade on reports and the element swap at its activation.
#include "engine/ai/aimessages.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/objects/protocol.h"

namespace scripts::gates
{
namespace
{
constexpr std::int32_t kWeaponReport = 41503;
constexpr std::int32_t kWeaponSlot = 6;
constexpr std::int32_t kWeaponMessage = 259;
constexpr std::int32_t kUpgradeReport = 41599;
constexpr std::int32_t kUpgradeBit = 128;
} // namespace

void Gate109Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    if (message.id != objects::kMsgEvent || message.i1 != objects::kEventReport)
    {
        return;
    }
    if (message.i2 == kWeaponReport)
    {
        fn_Gate_GiveWeapon(gate, kWeaponSlot, kWeaponMessage);
    }
    else if (message.i2 == kUpgradeReport)
    {
        fn_Gate_GiveLifeUpgrade(gate, kUpgradeBit);
    }
}

void Gate109Activated(const Member&, std::uint32_t gate)
{
    fn_Gate_SwapPlayerElements(gate);
}

} // namespace scripts::gates
