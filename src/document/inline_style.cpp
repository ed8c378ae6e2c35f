/*
 * InlineStyle counts nested style tags and keeps two stacks, links and colours, each with a list
 * of the indices of its usable entries. applyTo copies the counters and the innermost usable
 * entries into a Run, and imageRun builds an image Run on top of that. A pop always removes the
 * innermost entry, so pushes and pops pair like tags.
 */
#include "document_model.h"

#include <utility>

void InlineStyle::pushLink(std::string target) {
    if (!target.empty()) usableLinks.push_back(links.size());
    links.push_back(std::move(target));
}

void InlineStyle::popLink() {
    if (links.empty()) return;
    links.pop_back();
    // The index goes only if it named the popped entry: after pushing "a.html" and then "", a pop
    // leaves usableLinks at {0}.
    if (!usableLinks.empty() && usableLinks.back() == links.size()) usableLinks.pop_back();
}

void InlineStyle::pushColor(InlineColor color) {
    if (color.unset == 0) usableColors.push_back(colors.size());
    colors.push_back(color);
}

void InlineStyle::popColor() {
    if (colors.empty()) return;
    colors.pop_back();
    if (!usableColors.empty() && usableColors.back() == colors.size()) usableColors.pop_back();
}

void InlineStyle::applyTo(Run& run) const {
    run.bold = strong > 0;
    run.italic = em > 0;
    run.code = code > 0;
    run.strikethrough = del > 0;
    run.underline = underline > 0;
    run.highlight = mark > 0;
    // An empty link target (an anchor without href) lets the enclosing target show through.
    if (!usableLinks.empty()) {
        run.link = links[usableLinks.back()];
        run.underline = true;
    }
    // So does an unset colour; with no colour set, the Run's colour is left as it was.
    if (!usableColors.empty()) {
        const InlineColor& color = colors[usableColors.back()];
        run.hasColor = true;
        run.red = color.red;
        run.green = color.green;
        run.blue = color.blue;
    }
}

Run imageRun(const InlineStyle& style, const std::string& alt, const std::string& source) {
    Run run;
    style.applyTo(run);
    run.image = true;
    run.imageSource = source;
    run.text = alt;
    // The label falls back to the file name without its query: "img/cat.png?v=2" gives "cat.png",
    // and "dir/" gives "image".
    if (run.text.empty()) {
        const size_t slash = source.rfind('/');
        run.text = slash == std::string::npos ? source : source.substr(slash + 1);
        const size_t query = run.text.find('?');
        if (query != std::string::npos) run.text.erase(query);
        if (run.text.empty()) run.text = "image";
    }
    return run;
}
