// A test's own function records counted as loaded while the object lives, as the reader counts the records
// it makes, so that the track switches run them.
#pragma once

#include "engine/ai/aiload.h"

#include <initializer_list>
#include <vector>

class NotedFunctions
{
public:
    NotedFunctions(std::initializer_list<const AI_Function*> functions) : m_functions(functions)
    {
        for (const AI_Function* function : m_functions)
        {
            AI_NoteFunctionLoaded(function);
        }
    }
    ~NotedFunctions()
    {
        for (const AI_Function* function : m_functions)
        {
            AI_ForgetFunction(function);
        }
    }
    NotedFunctions(const NotedFunctions&) = delete;
    NotedFunctions& operator=(const NotedFunctions&) = delete;

private:
    std::vector<const AI_Function*> m_functions;
};
