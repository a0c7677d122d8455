// stand-in: the world streaming loader and its thread are not built yet; no instance is ever created.
#pragma once

class DynamicLoading
{
public:
    DynamicLoading() = default;
    virtual ~DynamicLoading() = default;
    DynamicLoading(const DynamicLoading&) = delete;
    DynamicLoading& operator=(const DynamicLoading&) = delete;

    virtual bool IsIdle() const { return true; }
    // Keeps the loader going until it reports idle.
    virtual void RunUntilIdle() {}
    virtual void Shutdown() {}
};

inline DynamicLoading* g_DynamicLoading = nullptr;
