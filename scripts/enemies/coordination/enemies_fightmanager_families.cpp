// The fight manager's family dispatch, keyed by the actor kinds the combat manager answers. Each enemy
// family adds its row with its attack procedures.
#include "scripts/enemies/coordination/enemies_fightmanager.h"

namespace scripts::Enemies_FightManager
{
namespace
{
// Kinds that take part in fights but start no attack through the manager.
void NoAttack(ObjRef, ObjRef, std::int32_t) {}

constexpr FamilyRow kRows[] = {
    {0x8, NoAttack},
    {0x80, NoAttack},
    {0x2000, NoAttack},
    {0x8000, NoAttack},
};
} // namespace

const FamilyRow* FamilyTable::Find(std::int32_t kind) const
{
    for (const FamilyRow& row : m_rows)
    {
        if (row.kind == kind)
        {
            return &row;
        }
    }
    for (const FamilyRow& row : m_testRows)
    {
        if (row.kind == kind)
        {
            return &row;
        }
    }
    return nullptr;
}

FamilyTable& Families()
{
    static FamilyTable table(kRows);
    return table;
}

} // namespace scripts::Enemies_FightManager
