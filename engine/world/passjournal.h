// Test aid: while a journal is open, the world passes and the frame name each call they make to a
// neighbouring subsystem, in order. Closed (the default), noting costs one test of a pointer.
#pragma once

#include <string>
#include <vector>

// Opens the journal into the list (null closes it).
void ENG_Journal_Open(std::vector<std::string>* journal);
void ENG_Journal_NoteSlow(const char* name);

extern std::vector<std::string>* ENG_JournalList;

inline void ENG_Journal_Note(const char* name)
{
    if (ENG_JournalList)
    {
        ENG_Journal_NoteSlow(name);
    }
}
