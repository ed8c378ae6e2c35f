// The state of one Markdown parse: md4c's callbacks build the flat vector of Block through it.
#pragma once

#include "document_model.h"
#include "html_tag.h"

#include <md4c.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// md4c reports a raw inline HTML tag that spans lines as several HTML pieces (the first line's
// fragment, a line feed, the next fragment). This joins the pieces back into the whole tag.
class InlineTagJoiner {
public:
    // Adds one piece; true when the text held so far is a complete tag, ready for take().
    bool add(const char* data, size_t size);
    // Hands over what is held, complete or not, and starts afresh.
    std::string take();
    // What is held, complete or not; valid until the next add or clear.
    std::string_view held() const { return pending; }
    // Starts afresh, keeping the buffer for the next tag.
    void clear();
    bool empty() const { return pending.empty(); }

private:
    std::string pending;
    size_t scanned = 0; // bytes of pending already looked at
    char quote = 0;     // the quote of an attribute value left open by the last piece
};

struct MarkdownBuilder {
    std::vector<Block>* out;
    std::vector<uint32_t> blockTypes;
    std::vector<bool> orderedStack;
    std::vector<int32_t> numberStack;
    int32_t listDepth = 0;
    Block current;
    bool open = false;
    InlineStyle style;
    bool inHtmlBlock = false;
    std::string htmlBuffer;
    bool inImage = false;
    std::string imageAlt;
    std::string imageSource;
    bool inTable = false;
    bool inTableHead = false;
    int32_t row = -1;
    int32_t cell = -1;
    uint32_t tableColumns = 0; // of the table being read, as md4c counts them
    InlineTagJoiner pendingTag;
    // An empty Run styled by `style`, rebuilt only after the style may have changed: text of one
    // style arrives in many pieces and is compared with the last Run far more often than styled.
    Run styled;
    bool styledValid = false;
    bool inTag = false; // inside applyInlineTag, which may change the style between emissions
    HtmlTag tag; // the inline tag being applied, reused for its storage

    explicit MarkdownBuilder(std::vector<Block>& output) : out(&output) {}

    void appendText(const char* text, size_t size);
    std::vector<Run>& currentRuns();
    void flushBlock();
    void addImage(const std::string& alt, const std::string& source);
    // Hands an unfinished inline tag over as it stands.
    void flushPendingTag() {
        if (!pendingTag.empty()) applyHeldTag();
    }
    // Applies the tag the joiner holds and clears it.
    void applyHeldTag();
    void applyTag(std::string_view text);
};

// One character reference as md4c reports it in text, "&" and ";" included.
std::string decodeEntity(const char* text, size_t size);
// An md4c attribute's raw text with its character references decoded.
std::string attributeText(const MD_ATTRIBUTE& attribute);
