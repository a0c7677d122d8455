/*
 * Collects diagnostic texts through the scripts' observer hook, which hands the object back as its
 * context pointer. The destructor clears the hook instead of restoring an earlier observer, so
 * these objects must not be nested.
 */
#include "tests/support/diag_reports.h"

#include "scripts/kit/diag.h"

#include <algorithm>
#include <iterator>

DiagReports::DiagReports()
{
    scripts::Diag_SetObserver([](void* context, const char* text, const float*, int)
                              { static_cast<DiagReports*>(context)->m_texts.emplace_back(text); },
                              this);
}

DiagReports::~DiagReports()
{
    scripts::Diag_SetObserver(nullptr, nullptr);
}

std::vector<std::string> DiagReports::Holding(std::initializer_list<const char*> words) const
{
    std::vector<std::string> held;
    std::copy_if(m_texts.begin(), m_texts.end(), std::back_inserter(held),
                 [&](const std::string& text)
                 {
                     // One matching word is enough, and an empty word list selects nothing.
                     return std::any_of(words.begin(), words.end(),
                                        [&](const char* word) { return text.find(word) != std::string::npos; });
                 });
    return held;
}
