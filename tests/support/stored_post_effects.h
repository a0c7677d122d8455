// Post effects that keep every parameter as written, installed in the post-processing manager's slots for
// a test's lifetime, so that code driving the renderer options is seen without an effect's own clamping;
// the manager's effects and option bits come back afterwards.
#pragma once

#include "pc/render/pcpostprocess.h"
#include "pc/render/renderoptions.h"

#include <memory>

class StoredParameters : public PCPostEffect
{
public:
    static constexpr int kParameters = 10;

    StoredParameters() : PCPostEffect(&g_PCPostProcessManager) {}
    bool IsAvailable() override { return true; }
    void SetParam(int number, float value) override
    {
        if (number >= 0 && number < kParameters)
        {
            values_[number] = value;
        }
    }
    float GetParam(int number) override { return number >= 0 && number < kParameters ? values_[number] : 0.0f; }
    void Render() override {}
    void RestoreDevice() override {}
    void ReleaseDevice() override {}

private:
    float values_[kParameters] = {};
};

class StoredPostEffects
{
public:
    StoredPostEffects() : savedBits_(g_PCPostProcessManager.optionBits)
    {
        for (int id = 0; id < PC_OPTION_COUNT; ++id)
        {
            saved_[id] = g_PCPostProcessManager.effects[id];
            g_PCPostProcessManager.effects[id] = &stored_[id];
        }
    }
    ~StoredPostEffects()
    {
        for (int id = 0; id < PC_OPTION_COUNT; ++id)
        {
            g_PCPostProcessManager.effects[id] = saved_[id];
        }
        g_PCPostProcessManager.optionBits = savedBits_;
    }
    StoredPostEffects(const StoredPostEffects&) = delete;
    StoredPostEffects& operator=(const StoredPostEffects&) = delete;

private:
    StoredParameters stored_[PC_OPTION_COUNT];
    PCPostEffect* saved_[PC_OPTION_COUNT] = {};
    decltype(g_PCPostProcessManager.optionBits) savedBits_;
};
