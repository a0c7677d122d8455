/*
 * Keeps a borrowed pointer to the caller's list, which must outlive the open journal.
 */
#include "engine/world/passjournal.h"

std::vector<std::string>* ENG_JournalList = nullptr;

void ENG_Journal_Open(std::vector<std::string>* journal)
{
    ENG_JournalList = journal;
}

void ENG_Journal_NoteSlow(const char* name)
{
    ENG_JournalList->emplace_back(name);
}
