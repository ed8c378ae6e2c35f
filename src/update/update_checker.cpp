#include "update_checker.h"

const char* versionString() { return "0.8.0"; }

// Stand-ins until the update checker is built.
int runUpdate() { return 1; }
int runCheckUpdate() { return 1; }
int runBackgroundUpdateCheck() { return 0; }
std::string cachedUpdateVersion() { return {}; }
void stampLastCheck() {}
