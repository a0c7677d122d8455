// The scripts' diagnostics reported while one of these lives (the hook prints nothing in the game).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class DiagReports
{
public:
    DiagReports();
    ~DiagReports();
    DiagReports(const DiagReports&) = delete;
    DiagReports& operator=(const DiagReports&) = delete;

    void Clear() { m_texts.clear(); }
    // The texts reported so far, in order, that hold any of the words.
    std::vector<std::string> Holding(std::initializer_list<const char*> words) const;

private:
    std::vector<std::string> m_texts;
};
