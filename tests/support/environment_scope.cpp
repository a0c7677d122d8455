/*
 * Sets the variable over any existing value; the name's storage must outlive the object.
 */
#include "tests/support/environment_scope.h"

#include <cstdlib>

EnvironmentScope::EnvironmentScope(const char* name, const std::string& value) : m_name(name)
{
    ::setenv(name, value.c_str(), 1);
}

EnvironmentScope::~EnvironmentScope()
{
    ::unsetenv(m_name);
}
