// Text built for tests.
#pragma once

#include <cstddef>
#include <string>

// `piece` written `times` times over.
inline std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t k = 0; k < times; ++k) out += piece;
    return out;
}
