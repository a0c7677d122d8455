// The shared base of reference-counted objects: the creator holds the first reference, and the release
// that drops the count to zero destroys the object through its virtual destructor.
#pragma once

#include <atomic>

namespace cvn
{
class RefCounted
{
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete this;
        }
    }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

private:
    std::atomic<int> m_count{1};
};

// A text sink, such as the error manager's per-category output.
class OutputStream : public RefCounted
{
public:
    virtual void Write(const char* text) = 0;
};
} // namespace cvn
