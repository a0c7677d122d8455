// The process-wide instance lock and the getter pattern shared by the Base library's singletons: each
// instance is created once under the lock, destroyed at exit in the reverse order of creation, and a
// getter called after that shows the fatal singleton box and answers NULL.
#pragma once

#include "platform/sync.h"

#include <atomic>
#include <cstdlib>

class InstanceManager
{
public:
    // The instance lock; NULL (after the fatal singleton box) once it was deleted at exit.
    static CRITICAL_SECTION* GetInstance();
};

// Shows "FATAL SINGLETON ERROR" for a getter that found its instance gone.
void BASE_ShowDeadSingleton(const char* className);

template <class T> class SingletonHolder
{
public:
    using Create = T* (*)();
    using Destroy = void (*)(T*);

    // The instance once it exists, read without the lock; NULL before it is made and after exit.
    static T* Existing() { return s_instance.load(std::memory_order_acquire); }

    static T* Get(const char* className, Create create, Destroy destroy)
    {
        // Once created, the instance is read without the lock: it only changes again at exit.
        if (T* ready = s_instance.load(std::memory_order_acquire))
        {
            return ready;
        }
        CRITICAL_SECTION* lock = InstanceManager::GetInstance();
        if (!lock)
        {
            return nullptr;
        }
        EnterCriticalSection(lock);
        if (!s_created)
        {
            s_created = true;
            s_destroy = destroy;
            T* made = nullptr;
            try
            {
                made = create();
            }
            catch (...)
            {
                s_created = false;
                LeaveCriticalSection(lock);
                throw;
            }
            s_instance.store(made, std::memory_order_release);
            std::atexit(&AtExit);
        }
        T* instance = s_instance.load(std::memory_order_acquire);
        LeaveCriticalSection(lock);
        if (!instance)
        {
            BASE_ShowDeadSingleton(className);
        }
        return instance;
    }

private:
    static void AtExit()
    {
        CRITICAL_SECTION* lock = InstanceManager::GetInstance();
        if (!lock)
        {
            return;
        }
        EnterCriticalSection(lock);
        T* instance = s_instance.exchange(nullptr, std::memory_order_acq_rel);
        if (instance)
        {
            s_destroy(instance);
        }
        LeaveCriticalSection(lock);
    }

    static inline std::atomic<T*> s_instance{nullptr};
    static inline bool s_created = false;
    static inline Destroy s_destroy = nullptr;
};
