// Puts a global (a value or an array) back as the test found it when the scope ends. A test that changes
// one would otherwise change every later test of the process: speed mode left on makes every later super
// world start a dynamic loader, a type table started afresh loses the types others registered.
#pragma once

#include <algorithm>
#include <iterator>
#include <type_traits>

template <class T> class RestoreOnExit
{
public:
    explicit RestoreOnExit(T& global) : m_global(global) { Copy(global, m_saved); }
    ~RestoreOnExit() { Copy(m_saved, m_global); }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    static void Copy(const T& from, T& to)
    {
        if constexpr (std::is_array_v<T>)
        {
            std::copy(std::begin(from), std::end(from), std::begin(to));
        }
        else
        {
            to = from;
        }
    }

    T& m_global;
    T m_saved;
};
