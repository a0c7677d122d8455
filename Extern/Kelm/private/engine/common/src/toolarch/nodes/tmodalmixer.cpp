/*
 * Routes each source through the group of its mode set: group mixer, then that group's modal bank,
 * then the shared output mixer, which ReadFrames pulls. AddSource places a source in a group and
 * hands out a key. Excite finds the source by that key, moves it if its mode set changed, and sets
 * the bank ringing.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmodalmixer.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmodalbank.h"

#include <algorithm>

TModalMixer::~TModalMixer()
{
    SND_DestroyNode(&output);
    for (Group& group : groups)
    {
        // SND_DestroyNode takes the address of an SSource pointer, so the bank goes through a
        // local copy of that type.
        SSource* bank = group.bank;
        SND_DestroyNode(&bank);
        SND_DestroyNode(&group.mixer);
    }
}

bool TModalMixer::IsFormatCompatible(const SndFormat& candidate)
{
    return candidate.tag == format.tag && candidate.bits == format.bits && candidate.rate == format.rate;
}

bool TModalMixer::SetFormat(const SndFormat& candidate)
{
    return SSource::SetFormat(candidate) && (!output || output->SetFormat(candidate));
}

int TModalMixer::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    return output ? output->ReadFrames(request, produced, this) : SND_kReadError;
}

bool TModalMixer::IsFinished()
{
    // With no groups this is true.
    return std::all_of(groups.begin(), groups.end(), [](const Group& g) { return g.bank->IsFinished(); });
}

TModalMixer::Group* TModalMixer::GroupFor(const SndModeSet* modes)
{
    // A group already on this set is looked for before a free one, so two groups never serve one
    // set.
    for (Group& group : groups)
    {
        if (group.modes == modes)
        {
            return &group;
        }
    }
    for (Group& group : groups)
    {
        if (!group.modes)
        {
            group.modes = modes;
            return &group;
        }
    }
    Group group{nullptr, nullptr, {}, modes};
    SSource* bank = nullptr;
    // The chain is built from the source side up and stops at the first failure; the group is
    // stored only once the whole chain stands.
    if (SND_CreateMixer(&group.mixer, format) != 0 || SND_CreateModalBank(&bank, format) != 0 ||
        bank->AddInput(group.mixer) != 0 || output->AddInput(bank) < 0)
    {
        SND_DestroyNode(&bank);
        SND_DestroyNode(&group.mixer);
        return nullptr;
    }
    group.bank = static_cast<TModalBank*>(bank);
    groups.push_back(std::move(group));
    // The pointer holds only until the next push_back into groups.
    return &groups.back();
}

std::int32_t TModalMixer::AddSource(SSource* node, const SndModeSet* modes)
{
    SndFormat nodeFormat;
    node->GetFormat(nodeFormat);
    Group* group = IsFormatCompatible(nodeFormat) ? GroupFor(modes) : nullptr;
    const int id = group ? group->mixer->AddInput(node) : -1;
    if (id < 0)
    {
        return -1;
    }
    // The key comes from one counter across the groups and survives a move; the id belongs to the
    // current mixer and changes with it.
    group->sources.push_back({node, nextKey, id});
    ++inputCount;
    return nextKey++;
}

void TModalMixer::Excite(std::int32_t key, float gain, const SndModeSet* modes)
{
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        auto found = std::find_if(groups[g].sources.begin(), groups[g].sources.end(),
                                  [&](const Source& s) { return s.key == key; });
        if (found == groups[g].sources.end())
        {
            continue;
        }
        Group* target = &groups[g];
        if (target->modes != modes)
        {
            // The source moves to the group of the new set.
            const Source moving = *found;
            // The copy is needed because the erase below invalidates found. Freeing an emptied
            // group before GroupFor lets a lone source change sets without new nodes being made.
            target->mixer->RemoveInput(moving.id);
            target->sources.erase(found);
            if (target->sources.empty())
            {
                target->modes = nullptr;
            }
            target = GroupFor(modes);
            const int id = target ? target->mixer->AddInput(moving.node) : -1;
            if (id < 0)
            {
                // The source has already left its old group, so a failed move drops it and its key
                // finds nothing from then on.
                --inputCount;
                return;
            }
            target->sources.push_back({moving.node, moving.key, id});
        }
        target->bank->SetModes(gain, modes);
        return;
    }
}

int SND_CreateModalMixer(SSource** out, const SndFormat& format)
{
    *out = nullptr;
    auto* node = new TModalMixer;
    SSource* made = node;
    if (SND_CreateMixer(&node->output, format) != 0 || !node->SetFormat(format))
    {
        SND_DestroyNode(&made);
        return -1;
    }
    *out = made;
    return 0;
}
