// Saving a document: the text goes into a temporary file beside the target, which replaces the
// target by a rename only once it is completely written, so a failed save leaves the file alone.
#pragma once

#include "temporary_name.h"

#include <string>

// Writes `text` to the file at `path` (following symbolic links to the file they name). True when
// the file now holds exactly the text; otherwise false with a one-line reason in `error`, and the
// file unchanged. While another save of the same file, in this program or another, is writing its
// temporary, this one fails at once and leaves that save alone.
bool writeAtomic(const std::string& path, const std::string& text, std::string& error);
