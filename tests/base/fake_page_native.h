// A page manager backend over the low arena that records what it commits and releases and can refuse.
#pragma once

#include "Extern/Base/common/src/base/memory/pagemanagernative.h"

#include <vector>

class FakePageNative : public PageManagerNative
{
public:
    void* Commit(std::size_t size) override
    {
        if (refuse)
        {
            return nullptr;
        }
        void* region = PageManagerNative::Commit(size);
        commits.push_back(size);
        regions.push_back(region);
        return region;
    }

    void Release(void* address) override
    {
        releases.push_back(address);
        PageManagerNative::Release(address);
    }

    // Forgets what was recorded so far (the page manager's own table, say).
    void Reset()
    {
        commits.clear();
        regions.clear();
        releases.clear();
    }

    bool refuse = false;
    std::vector<std::size_t> commits;
    std::vector<void*> regions; // where each commit landed
    std::vector<void*> releases;
};
