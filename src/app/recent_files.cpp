#include "recent_files.h"

void appendRecentFile(const std::string&, const std::string&) {}
