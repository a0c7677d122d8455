// The library's doubly linked lists (banks, bank requests, sets, volume objects, object faders): nodes
// from the library's memory, appended at the tail, served from the head.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <cstddef>
#include <new>

template <class T> struct SndListNode
{
    SndListNode* next;
    SndListNode* previous;
    T value;
};

template <class T> struct SndList
{
    SndListNode<T>* head = nullptr;
    SndListNode<T>* tail = nullptr;
    std::size_t count = 0;

    // False when no node could be allocated.
    bool Append(const T& value)
    {
        void* memory = SND_TryAllocSnd(sizeof(SndListNode<T>));
        if (memory == nullptr)
        {
            return false;
        }
        auto* node = new (memory) SndListNode<T>{nullptr, tail, value};
        (tail != nullptr ? tail->next : head) = node;
        tail = node;
        ++count;
        return true;
    }
    // Frees the node; the next one, for walks that remove as they go.
    SndListNode<T>* Remove(SndListNode<T>* node)
    {
        SndListNode<T>* next = node->next;
        (node->previous != nullptr ? node->previous->next : head) = next;
        (next != nullptr ? next->previous : tail) = node->previous;
        --count;
        SND_fn_vFreeSnd(node);
        return next;
    }
    void Clear()
    {
        while (head != nullptr)
        {
            Remove(head);
        }
    }
    bool Contains(const T& value) const
    {
        for (const SndListNode<T>* node = head; node != nullptr; node = node->next)
        {
            if (node->value == value)
            {
                return true;
            }
        }
        return false;
    }
};
