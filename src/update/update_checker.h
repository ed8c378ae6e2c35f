// The update checker: the command-line switches that ask the maker's update service for the
// latest release, the per-user cache folder they record it in, and the start-up hooks that read it.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

// The host of the maker's update service and the maker's download page.
constexpr const char* updateServiceHost = "updates.corvessa.example";
constexpr const char* downloadPageUrl = "https://www.corvessa.example/download/";

// The longest reply of the update service that is read; a longer one is no answer.
constexpr std::size_t maxUpdateReplyBytes = 64 * 1024;

const char* versionString();

// "XDG_CACHE_HOME", else "HOME" or "LOCALAPPDATA" plus "/.cache", then "/quillum"; the empty
// string when none is set. Creates both folders on every call.
std::string updateCacheDir();
// The address that names this product, platform, architecture and version to the service.
std::string releaseUrl();
// Whether the shell finds `name` as a command.
bool haveCommand(const std::string& name);
// The curl command line for `address`, else the wget one, else the empty string.
std::string fetchCommand(const std::string& address);
// The latest release's version from the update service, or the empty string on failure.
std::string fetchLatestVersion();
// The string value that follows `"key"` by a plain text scan, its leading v or V dropped.
std::string jsonStringField(const std::string& text, const std::string& key);
std::string trimSpace(const std::string& text);
// -1, 0 or 1 as `a` is older than, equal to or newer than `b`, part by part as numbers.
int compareVersions(const std::string& a, const std::string& b);
// A version text that may be printed, stored and shown: 1 to 32 letters, digits, '.', '+', '-'.
bool isUsableVersion(const std::string& version);

int runUpdate();
int runCheckUpdate();
int runBackgroundUpdateCheck();

// The newer version recorded by a background check, or the empty string.
std::string cachedUpdateVersion();
// Rewrites "last-check" with the current time when it is missing or a day old.
void stampLastCheck();
// The same, with `now` as the current time.
void stampLastCheckAt(std::time_t now);
