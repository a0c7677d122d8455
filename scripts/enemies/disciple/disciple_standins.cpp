// stand-in: see disciple_standins.h.
#include "scripts/enemies/disciple/disciple_standins.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Disciple
{

void fni_Weapon_GetAttackValue(ObjRef disciple, std::int32_t* out, std::int32_t* second)
{
    Talvan::LogStandIn("Disciple::fni_Weapon_GetAttackValue", disciple, {});
    *out = 0;
    *second = 0;
}

void fn_Hurt_Send(ObjRef disciple, std::int32_t x, std::int32_t b, std::int32_t c, std::int32_t d,
                  std::int32_t f, std::int32_t g, std::int32_t word, float value, const MATH_Vector& vector,
                  std::uint32_t block, std::int32_t last)
{
    Talvan::LogStandIn("Disciple::fn_Hurt_Send", disciple,
                       {static_cast<double>(x), static_cast<double>(b), static_cast<double>(c),
                        static_cast<double>(d), static_cast<double>(f), static_cast<double>(g),
                        static_cast<double>(word), value, vector.x, vector.y, vector.z,
                        static_cast<double>(block), static_cast<double>(last)});
}

} // namespace scripts::Disciple
