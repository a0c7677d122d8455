// Fatal errors and warnings, reported in dialogs and grouped in a tree of error categories.
#pragma once

#include "Extern/Base/common/src/base/refcounted.h"

#include "platform/sync.h"

#include <cstdarg>
#include <cstdint>

class ErrorManager
{
public:
    static constexpr int kMaxCategories = 64;
    static constexpr int kMaxOptions = 32;
    static constexpr int kTextSize = 2048;
    static constexpr int kRoot = 0;
    static constexpr int kDefault = 1;
    static constexpr int kBase = 2;

    static ErrorManager* GetInstance();

    ErrorManager();
    ~ErrorManager();
    ErrorManager(const ErrorManager&) = delete;
    ErrorManager& operator=(const ErrorManager&) = delete;

    // The new category's id; "Default" once the table is full.
    int AddCategory(int parent, const char* name);
    // Ignored past the option limit or for an unknown category.
    void AddOption(int category, const char* name);
    // Where the category's reports are written; the manager takes its own reference.
    void SetOutput(int category, cvn::OutputStream* output);

    // Fills the manager's message buffer; the caller holds Lock() while it formats and reports.
    const char* Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* FormatV(const char* format, va_list args);
    CRITICAL_SECTION* Lock() { return &m_lock; }

    // Answers Yes (32) after which the caller breaks and exits; No ends the process at once.
    int Fatal(int category, const char* message, const char* file, unsigned line);
    // The answer; 4 without a box when the call site's suppress flag is set.
    int Warning(int category, bool* suppress, const char* message, const char* file, unsigned line);
    [[noreturn]] static void Exit();

private:
    struct Category
    {
        int parent;
        const char* name;
        cvn::OutputStream* output;
        std::uint32_t optionCount;
        const char* options[kMaxOptions];
    };

    int Enter(int category);
    void Leave();

    char m_message[kTextSize] = {};
    Category m_categories[kMaxCategories] = {};
    std::uint32_t m_categoryCount = 0;
    CRITICAL_SECTION m_lock;
    bool m_inDialog = false;
    cvn::OutputStream* m_defaultOutput;
};

// Formats the message and reports it as fatal: the process ends with exit code -1 in every case.
[[noreturn]] void BASE_FatalError(int category, const char* file, unsigned line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Formats the message and reports it as a warning with the call site's suppress flag; breaks on Retry.
int BASE_Warning(int category, bool* suppress, const char* file, unsigned line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
