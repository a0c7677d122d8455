// Mixes the excitations of many sources through modal banks: the sources that ring one mode set share a
// group (a mixer feeding one bank), and the groups' banks are mixed into the output. A group whose last
// source moved away serves the next mode set.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

#include <vector>

struct SndModeSet;
class TModalBank;

class TModalMixer : public SSource
{
public:
    ~TModalMixer() override;

    int AddInput(SSource*) override { return -1; }
    bool ReplaceInput(SSource*, int) override { return false; }
    bool RemoveInput(int) override { return false; }
    bool IsFormatCompatible(const SndFormat& candidate) override;
    bool SetFormat(const SndFormat& candidate) override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    bool IsFinished() override;

    // The source's key, or -1.
    std::int32_t AddSource(SSource* node, const SndModeSet* modes);
    void Excite(std::int32_t key, float gain, const SndModeSet* modes);

    struct Source
    {
        SSource* node;
        std::int32_t key;
        int id;
    };
    struct Group
    {
        SSource* mixer;
        TModalBank* bank;
        std::vector<Source> sources;
        const SndModeSet* modes; // null: free
    };

    std::vector<Group> groups;
    SSource* output = nullptr;
    std::int32_t nextKey = 1;

private:
    // The group serving the set: a free one taken, or a new one made; null when it cannot be made.
    Group* GroupFor(const SndModeSet* modes);
};

int SND_CreateModalMixer(SSource** out, const SndFormat& format);
