/*
 * Runs a body with the log open, closes the log before reading it back, and drops the text through
 * the first empty line, if there is one.
 */
#include "tests/support/log_lines.h"

#include "pc/app/log.h"

#include <fstream>
#include <sstream>

std::string AfterBanners(const std::string& log)
{
    const std::size_t start = log.find("\n\n");
    return start == std::string::npos ? log : log.substr(start + 2);
}

std::string LogLinesOf(const std::function<void()>& body)
{
    APP_LogOpen();
    body();
    APP_LogClose();
    std::ifstream in("TVM.LOG", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return AfterBanners(text.str());
}
