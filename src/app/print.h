// Printing through the system's web browser: the print page goes to a file that the browser
// opens, and the page's own script asks for the print dialog.
#pragma once

#include "document_model.h"
#include "theme.h"

#include <string>
#include <vector>

// Writes the page as "print.html" in the preference folder of "scrivo"; without that folder, to
// a new file of its own in "/tmp". Returns the path written, or an empty string when no file
// could be opened (logged).
std::string writePrintPage(const std::string& page);

// The "file://" URL of a path, the path unchanged.
std::string fileUrl(const std::string& path);

// Writes the print page of the blocks, titled with the document's name, and asks the system to
// open it. Returns the path written, or an empty string when nothing could be written.
std::string printBlocks(const std::vector<Block>& blocks, const Theme& theme, const std::string& title);
