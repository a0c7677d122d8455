// The gates whose additions are pickups on reports: the weapon and life upgrade gate with the element swap
// at its activation, and the small gate with one life upgrade.
#include "engine/ai/aimessages.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/objects/protocol.h"

namespace scripts::gates
{
namespace
{
constexpr std::int32_t kGateReportsWeaponReport = 41503;
constexpr std::int32_t kGateReportsWeaponSlot = 6;
constexpr std::int32_t kWeaponMessage = 259;
constexpr std::int32_t kGateReportsUpgradeReport = 41599;
constexpr std::int32_t kGateReportsUpgradeBit = 128;
constexpr std::int32_t kSmallUpgradeReport = 7599;
constexpr std::int32_t kSmallUpgradeBit = 4;

bool IsReport(const AI_Message& message, std::int32_t id)
{
    return message.id == objects::kMsgEvent && message.i1 == objects::kEventReport && message.i2 == id;
}
} // namespace

void Gate109Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    if (IsReport(message, kGateReportsWeaponReport))
    {
        fn_Gate_GiveWeapon(gate, kGateReportsWeaponSlot, kWeaponMessage);
    }
    else if (IsReport(message, kGateReportsUpgradeReport))
    {
        fn_Gate_GiveLifeUpgrade(gate, kGateReportsUpgradeBit);
    }
}

void Gate68Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    if (IsReport(message, kSmallUpgradeReport))
    {
        fn_Gate_GiveLifeUpgrade(gate, kSmallUpgradeBit);
    }
}

void Gate109Activated(const Member&, std::uint32_t gate)
{
    fn_Gate_SwapPlayerElements(gate);
}

} // namespace scripts::gates
