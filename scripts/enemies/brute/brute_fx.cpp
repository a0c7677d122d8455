// The Brute's ground impacts (feet, knees, pelvis, hands, head), its left-hand effect, its death entry on
// the pelvis and the scars shown on the pelvis object.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfseq.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_footstep.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <algorithm>
#include <vector>

namespace scripts::Brute_FX
{
namespace
{
using Brute::Keys;
using common::EntryAxes;
using common::StepEntry;
using namespace Brute;

// Turns the Brute's contacts with the ground into effects, and controls which scars show on its
// pelvis object. A foot or hand impact first sends the shared impact feedback with the camera,
// then finds the object that touched the ground and adds a set of generator entries to it. The
// generators come from the instance's mo_FX_Step fields. The pelvis death effect also sets
// mb_DeathFX_Done, which ends the acceptance of interaction requests.
constexpr EntryAxes A = EntryAxes::A;
constexpr EntryAxes S = EntryAxes::S;

// Actions 78..94 are the Brute's down and crawling actions: their impacts only shake up close.
constexpr common::ImpactTable kFootImpacts{78, 94, "Brute_FX::fn_FootStep : Camera object is NULL"};
constexpr common::ImpactTable kHandImpacts{78, 94, "Brute_FX::fn_FX_HandHitGround : Camera object is NULL"};

// Pairs a generator read from the instance with its axes, so that the entry lists in
// fn_FX_HandHitGround can be written as short tables.
struct Generators
{
    const AI_Instance* self;
    StepEntry operator()(Var<ObjRef> generator, EntryAxes axes) const { return {Get(self, generator), axes}; }
};

// Hands over all thirteen generators in their numbered order; which of them are used for a kind is
// settled in the shared function.
std::vector<StepEntry> StepEntries(const AI_Instance* self, std::int32_t kind)
{
    const common::StepGenerators generators = {
        Get(self, mo_FX_Step_01), Get(self, mo_FX_Step_02), Get(self, mo_FX_Step_03), Get(self, mo_FX_Step_04),
        Get(self, mo_FX_Step_05), Get(self, mo_FX_Step_06), Get(self, mo_FX_Step_07), Get(self, mo_FX_Step_08),
        Get(self, mo_FX_Step_09), Get(self, mo_FX_Step_10), Get(self, mo_FX_Step_11), Get(self, mo_FX_Step_12),
        Get(self, mo_FX_Step_13)};
    return common::StepEntries(generators, kind);
}

// This numbering is not the i_Foot of the parts: knees are 10 and 11 here but 2 and 3 there. An
// unknown number gives no object, and so does a foot or knee whose reference was cleared when it
// was destroyed.
ObjRef StepPart(const AI_Instance* self, std::int32_t part)
{
    switch (part)
    {
    case 0:
        return Get(self, mo_LeftFoot);
    case 1:
        return Get(self, mo_RightFoot);
    case 10:
        return Get(self, mo_LeftKnee);
    case 11:
        return Get(self, mo_RightKnee);
    case 12:
        return Get(self, mo_Bone_Pelvis);
    default:
        return kNoObject;
    }
}

void Impacts(const Procedure& frame, const common::ImpactTable& table)
{
    common::Impact_Send(frame.object(), Keys()[kCamera], Keys()[kImpactFeedback], table);
}
} // namespace

void fn_FootStep(ObjRef brute, std::int32_t part, std::int32_t kind)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Sent before the part is looked up, so the impact is felt even when that part is gone and no
    // entries can be added.
    Impacts(frame, kFootImpacts);
    OBJ_GameObject* at = ObjectOf(StepPart(self, part));
    if (!at)
    {
        Diag_Hook("Trying to use an Invalid bone. {fn_FX_FootStep}", {static_cast<float>(part)});
        return;
    }
    const std::vector<StepEntry> entries = StepEntries(self, kind);
    common::Impact_AddEntries(at, entries);
}

void fn_FX_HandHitGround(ObjRef brute, std::int32_t part)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Impacts(frame, kHandImpacts);
    const Generators g{self};
    // Stays null for an unknown part or when the generators for parts 2 and 3 are not set; then
    // the impact is sent without entries.
    OBJ_GameObject* at = nullptr;
    std::vector<StepEntry> entries;
    switch (part)
    {
    case 0:
    case 1:
        at = ObjectOf(Get(self, part == 0 ? mo_Bone_LeftHand : mo_Bone_RightHand));
        entries = {g(mo_FX_Step_10, A), g(mo_FX_Step_01, A), g(mo_FX_Step_03, A), g(mo_FX_Step_04, A)};
        break;
    case 2:
    case 3:
        // Both generators are required, as the pair is added together or not at all.
        if (Get(self, mo_FX_Step_05) != kNoObject && Get(self, mo_FX_Step_02) != kNoObject)
        {
            at = AI_Ani_GetChannelObject(frame.object(), part == 2 ? 6 : 7);
            entries = {g(mo_FX_Step_05, S), g(mo_FX_Step_02, S)};
        }
        break;
    case 4:
        at = ObjectOf(Get(self, mo_Bone_Head));
        entries = {g(mo_FX_Step_06, S), g(mo_FX_Step_07, S), g(mo_FX_Step_08, S),
                   g(mo_FX_Step_09, S), g(mo_FX_Step_11, S), g(mo_FX_Step_13, S)};
        break;
    default:
        break;
    }
    if (at)
    {
        common::Impact_AddEntries(at, entries);
    }
}

void fn_FX_LeftHand(ObjRef brute)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (OBJ_GameObject* hand = ObjectOf(Get(self, mo_Bone_LeftHand)))
    {
        // The call is given a view of this one local entry, so the entry has to live until the
        // call returns.
        const StepEntry entry{Get(self, mo_FX_Step_12), S};
        common::Impact_AddEntries(hand, {&entry, 1});
    }
}

} // namespace scripts::Brute_FX

namespace scripts::Brute
{
namespace
{
// A run of graphic levels for one body area, both ends included, with the message logged when a
// count runs past it.
struct ScarGroup
{
    std::int32_t first;
    std::int32_t last;
    const char* tooMany;
};
// The runs touch each other, 11 then 12 and 19 then 20, so a level outside its own run would
// change another area's scars. The group argument is the index into this table.
constexpr ScarGroup kScarGroups[] = {
    {2, 11, "fn_FX_Visual_Scars_ShowMeterials: ID larger than C_FX_Scars_LeftFoot_EndIndex"},
    {12, 19, "fn_FX_Visual_Scars_ShowMeterials: ID larger than C_FX_Scars_RightFoot_EndIndex"},
    {20, 31, "fn_FX_Visual_Scars_ShowMeterials: ID larger than C_FX_Scars_Head_EndIndex"},
};
constexpr std::int32_t kScarGraphic = 0;
constexpr std::int32_t kDeathEntry = 100;
} // namespace

// Marks the death effects as done whether or not on is set; on decides just whether the entry is
// triggered. With no pelvis object the flag is not set either, and Accepts goes on taking
// requests.
void fn_FX_PelvisDeath(ObjRef brute, ObjRef pelvis, std::int32_t on)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = ObjectOf(pelvis);
    if (!self || !object)
    {
        return;
    }
    Set(self, mb_DeathFX_Done, 1);
    if (on != 0)
    {
        AI_Mdf_TriggerType47Entry(object, kDeathEntry);
    }
}

void fn_FX_Visual_Scars_ShowMeterials(ObjRef brute, ObjRef pelvis, std::int32_t group, std::int32_t count)
{
    OBJ_GameObject* object = ObjectOf(pelvis);
    if (!object)
    {
        return;
    }
    // A group outside the table addresses level 0 instead of a scar run and leaves that level
    // disabled.
    if (group < 0 || group >= static_cast<std::int32_t>(std::size(kScarGroups)))
    {
        AI_Vis_SetLevelEnabled(object, kScarGraphic, 0, 1);
        AI_Vis_SetLevelEnabled(object, kScarGraphic, 0, 0);
        return;
    }
    const ScarGroup& scars = kScarGroups[group];
    // A negative count shows none: the disable would otherwise reach into the group before.
    std::int32_t end = scars.first + std::max(count, 0);
    // Without this limit, group 0 with a count of 15 would reach level 17, well into the run of
    // group 1, which starts at 12.
    if (end > scars.last)
    {
        Diag_Hook(scars.tooMany, {static_cast<float>(count)});
        end = scars.last;
    }
    for (std::int32_t e = scars.first; e <= end; ++e)
    {
        AI_Vis_SetLevelEnabled(object, kScarGraphic, e, 1);
    }
    // Starts at end itself, so the last level enabled above is switched off again and count levels
    // remain. For group 0 and count 3, end is 5: levels 2 to 5 go on, 5 to 11 go off, and 2, 3 and
    // 4 stay visible. The order of the two loops matters, as swapping them would leave level 5 on.
    // A count of 0 clears the whole run.
    for (std::int32_t e = end; e <= scars.last; ++e)
    {
        AI_Vis_SetLevelEnabled(object, kScarGraphic, e, 0);
    }
}

} // namespace scripts::Brute
