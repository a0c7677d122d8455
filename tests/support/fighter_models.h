// Models under the keys of fighters whose models are not built yet, so that tests place actors the
// dispatch tables recognise: a bare block of one int and no registered function.
#pragma once

#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"

namespace fighter_models
{

inline constexpr scripts::VarRow kBareVars[] = {{"unused", scripts::type::Int, 0}};

constexpr scripts::ModelDescription Bare(const char* name, std::uint32_t key, std::uint32_t variablesKey)
{
    return {.name = name,
            .key = key,
            .variablesKey = variablesKey,
            .blockSize = 4,
            .vars = kBareVars,
            .keys = {},
            .data = {}};
}

inline constexpr scripts::ModelDescription kTalvan =
    Bare("TalvanStandIn", scripts::model_keys::kTalvan, scripts::kOwnVariablesFirst + 0xF5);
inline constexpr scripts::ModelDescription kHordeBossBody =
    Bare("HordeBossBodyStandIn", scripts::model_keys::kHordeBossBody, scripts::kOwnVariablesFirst + 0xF6);
inline constexpr scripts::ModelDescription kCrow =
    Bare("CrowStandIn", scripts::model_keys::kCrow, scripts::kOwnVariablesFirst + 0xF7);
inline constexpr scripts::ModelDescription kHorde =
    Bare("HordeStandIn", scripts::model_keys::kHorde, scripts::kOwnVariablesFirst + 0xFB);
// The Pouncer and the Assassin keep the value of their shared set-up body at byte 44.
inline constexpr scripts::VarRow kSetupValueVars[] = {
    {"mai_Before", scripts::type::Int, 0, scripts::Storage::PlainRun, 11},
    {"mi_SetupValue", scripts::type::Int, 44},
};
constexpr scripts::ModelDescription WithSetupValue(const char* name, std::uint32_t key, std::uint32_t variablesKey,
                                                   std::uint32_t blockSize = 48)
{
    return {.name = name,
            .key = key,
            .variablesKey = variablesKey,
            .blockSize = blockSize,
            .vars = kSetupValueVars,
            .keys = {},
            .data = {}};
}
// The Pouncer's block reaches its weapon and spawner words (bytes 252 and 256).
inline constexpr scripts::ModelDescription kPouncer =
    WithSetupValue("PouncerStandIn", scripts::model_keys::kPouncer, scripts::kOwnVariablesFirst + 0xFA, 260);
inline constexpr scripts::ModelDescription kAssassin =
    WithSetupValue("AssassinStandIn", scripts::model_keys::kAssassin, scripts::kOwnVariablesFirst + 0xFC);
inline constexpr scripts::ModelDescription kSilhouette =
    Bare("SilhouetteStandIn", scripts::model_keys::kSilhouette, scripts::kOwnVariablesFirst + 0xFE);
// The main actor's own hitting objects: a Horde takes their hurts for the main actor's.
inline constexpr scripts::ModelDescription kPlayerHit =
    Bare("PlayerHitStandIn", 0x057CCBB2, scripts::kOwnVariablesFirst + 0x180);
// A fighter of a model no table knows, and one that a test's rows serve.
inline constexpr scripts::ModelDescription kStranger =
    Bare("Stranger", scripts::kOwnKeyFirst + 0xF8, scripts::kOwnVariablesFirst + 0xF8);
inline constexpr scripts::ModelDescription kTestFighter =
    Bare("TestFighter", scripts::kOwnKeyFirst + 0xF9, scripts::kOwnVariablesFirst + 0xF9);

} // namespace fighter_models
