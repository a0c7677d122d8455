// Object chain: up to 20 objects trail behind the first one, each placed after its predecessor at about
// its rest distance, bending toward the direction of the link before it and turning its sight toward its
// predecessor's.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct MDF_Modifier;

inline constexpr std::uint32_t MDF_TYPE_CHAIN = 14;
inline constexpr int MDF_CHAIN_LINKS = 20;

struct MDF_ChainData
{
    OBJ_GameObject* links[MDF_CHAIN_LINKS];
    // Link 0 once every link is resolved, else null: the chain is then inactive.
    OBJ_GameObject* head;
    float restLengths[MDF_CHAIN_LINKS - 1];
    std::int32_t linkCount;
    std::uint32_t keys[MDF_CHAIN_LINKS]; // indices in the modifier's group
    float turnRate;
    float stretch;
    float turnRateStep;
};

void MDF_Chain_Register();
void MDF_Chain_Resolve(MDF_Modifier* modifier);
