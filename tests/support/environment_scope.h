// Sets an environment variable while the object lives, then removes it.
#pragma once

#include <string>

class EnvironmentScope
{
public:
    EnvironmentScope(const char* name, const std::string& value);
    ~EnvironmentScope();
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    const char* m_name;
};
