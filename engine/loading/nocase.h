// File names of the archives are compared without regard to ASCII case (never the locale's rules).
#pragma once

#include <string>

struct LOA_NoCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};
