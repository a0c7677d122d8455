// Shared objects held by counted references: event handlers, page listeners and draw hooks. A new object
// starts at 0, so the first list that takes it owns it; releasing at 1 or below destroys it.
#pragma once

#include <cstdint>

class MenuRefCounted
{
public:
    MenuRefCounted() = default;
    MenuRefCounted(const MenuRefCounted&) = delete;
    MenuRefCounted& operator=(const MenuRefCounted&) = delete;
    virtual ~MenuRefCounted() = default;

    void AddRef() { ++m_refCount; }
    void Release()
    {
        if (m_refCount > 1)
            --m_refCount;
        else
            delete this;
    }
    uint32_t RefCount() const { return m_refCount; }

    uint8_t enabled = 1;

private:
    uint32_t m_refCount = 0;
};
