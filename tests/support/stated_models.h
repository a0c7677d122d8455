// Test descriptions of the enemy models whose descriptions are not written yet: each under the model's own
// key, with exactly the variables its stated rows give (the block ends after the last), so that the
// model's real copies run on their real offsets. Scenes place them like any described model and the
// sweeps cover them.
#pragma once

#include "scripts/enemies/assassin/assassin_rows.h"
#include "scripts/enemies/boss_fights/sivrena_model.h"
#include "scripts/enemies/crowmaster/crowmaster_model.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"
#include "scripts/enemies/pouncer/pouncer_rows.h"
#include "scripts/enemies/pursuer/morvek_model.h"
#include "scripts/enemies/pursuer/morvek_tentacule_model.h"
#include "scripts/enemies/silhouette/silhouette_model.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/kit/description.h"

#include <span>

namespace stated_models
{
using scripts::ModelDescription;
using scripts::VarRow;

consteval std::uint32_t BlockEnd(std::span<const VarRow> rows)
{
    std::uint32_t end = 0;
    for (const VarRow& v : rows)
    {
        const std::uint32_t e = v.offset + scripts::VarExtent(v);
        end = e > end ? e : end;
    }
    return end;
}

constexpr ModelDescription Layout(const char* name, scripts::ModelKey key, std::uint32_t n,
                                  std::span<const VarRow> rows, std::uint32_t blockSize)
{
    return {.name = name,
            .key = key.key,
            .variablesKey = scripts::kOwnVariablesFirst + n,
            .blockSize = blockSize,
            .vars = rows,
            .keys = {},
            .data = {}};
}

// The boss is described: its copies run on its description, which holds every row they state.
inline constexpr const ModelDescription& kSivrena = scripts::Sivrena::kModel;
// The Silhouette is described: its stated rows are checked against its description, and the scenes place
// the described model.
inline constexpr ModelDescription kSilhouetteStated =
    Layout("Silhouette", scripts::Silhouette::kModelKey, 0x8E2, scripts::Silhouette::kStatedRows,
           BlockEnd(scripts::Silhouette::kStatedRows));
inline constexpr const ModelDescription& kSilhouette = scripts::Silhouette::kModel;
// The CrowMaster is described: its stated rows are checked against its description, and the scenes place
// the described model.
inline constexpr ModelDescription kCrowMasterStated =
    Layout("CrowMaster", scripts::CrowMaster::kModelKey, 0x8E3, scripts::CrowMaster::kStatedRows,
           BlockEnd(scripts::CrowMaster::kStatedRows));
inline constexpr const ModelDescription& kCrowMaster = scripts::CrowMaster::kModel;
// Described: their stated rows are part of their descriptions.
inline constexpr const ModelDescription& kMorvek = scripts::Morvek::kModel;
inline constexpr ModelDescription kPouncer =
    Layout("Pouncer", scripts::Pouncer::kModelKey, 0x8E5, scripts::Pouncer::kStatedRows,
           BlockEnd(scripts::Pouncer::kStatedRows));
inline constexpr ModelDescription kAssassin =
    Layout("Assassin", scripts::Assassin::kModelKey, 0x8E6, scripts::Assassin::kStatedRows,
           BlockEnd(scripts::Assassin::kStatedRows));

inline constexpr const ModelDescription& kTentacule = scripts::Morvek_Tentacule::kModel;

static_assert(scripts::LayoutIsSound(kSivrena.vars, kSivrena.blockSize));
static_assert(scripts::LayoutIsSound(kSilhouetteStated.vars, kSilhouetteStated.blockSize));
static_assert(scripts::LayoutIsSound(kCrowMasterStated.vars, kCrowMasterStated.blockSize));
static_assert(scripts::LayoutIsSound(kMorvek.vars, kMorvek.blockSize));

inline constexpr const ModelDescription* kAll[] = {&kSivrena, &kSilhouetteStated, &kCrowMasterStated, &kMorvek,
                                                   &kPouncer, &kAssassin,         &kTentacule};

} // namespace stated_models
