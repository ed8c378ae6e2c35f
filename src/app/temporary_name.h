// The name of the temporary file a save writes beside its target.
#pragma once

#include <cstddef>
#include <string>

// The suffix of the temporary file, appended to the target's name.
inline constexpr const char* saveTemporarySuffix = ".scrivo-save.part";

// The longest file name most file systems take, in bytes.
inline constexpr std::size_t usualNameMax = 255;

// The temporary's file name for the target file name `name`, in a folder whose names may be up to
// `nameMax` bytes long: `name` followed by the suffix where that fits, otherwise the start of
// `name` (cut between characters) with a digest of the whole name, so that every save of one file
// still picks one temporary.
std::string temporaryName(const std::string& name, std::size_t nameMax = usualNameMax);
