#pragma once

#include <string>

// Logs a newly opened file. (Stand-in until the log is built.)
void appendRecentFile(const std::string& path, const std::string& displayName);
