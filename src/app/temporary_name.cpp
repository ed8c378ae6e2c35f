#include "temporary_name.h"

#include <cstdint>
#include <cstring>

namespace {

// FNV-1a: stable across builds and machines, which a digest two programs must agree on needs.
std::uint64_t nameDigest(const std::string& name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : name) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

std::string temporaryName(const std::string& name, std::size_t nameMax) {
    const std::size_t suffix = std::strlen(saveTemporarySuffix);
    if (name.size() + suffix <= nameMax) return name + saveTemporarySuffix;
    static constexpr char hex[] = "0123456789abcdef";
    std::string digest = "~";
    const std::uint64_t hash = nameDigest(name);
    for (int shift = 60; shift >= 0; shift -= 4) digest += hex[(hash >> shift) & 0xf];
    std::size_t keep = nameMax > suffix + digest.size() ? nameMax - suffix - digest.size() : 0;
    // Cut before a character, never inside one: the name stays as readable as the target's.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xc0) == 0x80) --keep;
    return name.substr(0, keep) + digest + saveTemporarySuffix;
}
