// The update checker: command-line switches, the cache folder and the start-up hooks.
#pragma once

#include <string>

const char* versionString();

int runUpdate();
int runCheckUpdate();
int runBackgroundUpdateCheck();

// The newer version recorded by a background check, or the empty string.
std::string cachedUpdateVersion();
// Rewrites "last-check" with the current time when it is missing or a day old.
void stampLastCheck();
