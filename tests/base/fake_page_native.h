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
        return region;
    }

    void Release(void* address) override
    {
        releases.push_back(address);
        PageManagerNative::Release(address);
    }

    bool refuse = false;
    std::vector<std::size_t> commits;
    std::vector<void*> releases;
};
