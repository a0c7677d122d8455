// The description of a navigation network holder: the waypoint network its object refers to, and whether
// the holder may be asked (mode 2 refuses the node queries).
#pragma once

#include "scripts/kit/description.h"

namespace scripts::NetManager
{

// The game's key of the model: the leap nodes the Silhouette travels are its instances.
inline constexpr std::uint32_t kModelKey = 0x3207CBF5;
inline constexpr std::uint32_t kParkKey = 0x3207CBFD;
inline constexpr std::uint32_t kInitKey = 0x3207CBFE;
// The park's place in the registry, fixed by the game: one function that the spawn point shares.
inline constexpr std::uint32_t kParkPosition = 424;

// The language's 12-byte handle type; the network's address is its first word.
inline constexpr std::uint16_t kNetworkType = 124;
struct NetworkHandle
{
    std::uint32_t network;
    std::uint32_t unused[2];
};
static_assert(sizeof(NetworkHandle) == 12);

inline constexpr VarRow kVars[] = {
    {"mn_Network", kNetworkType, 0},
    {"mi_NetMode", type::Int, 12},
};
inline constexpr std::uint32_t kBlockSize = 16;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kParkKey, "parks the holder (event 4)"},
    {kInitKey, "takes the object's network (event 5)"},
};

inline constexpr ModelDescription kModel = {
    .name = "NetManager",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x36,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kParkKey, kInitKey, 0}},
};

inline constexpr auto mn_Network = VarOf<NetworkHandle>(kVars, "mn_Network", 0);
inline constexpr auto mi_NetMode = VarOf<std::int32_t>(kVars, "mi_NetMode", 1);

} // namespace scripts::NetManager
