#include "document_model.h"

void InlineStyle::applyTo(Run& run) const {
    run.bold = strong > 0;
    run.italic = em > 0;
    run.code = code > 0;
    run.strikethrough = del > 0;
    run.underline = underline > 0;
    run.highlight = mark > 0;
    // An empty link target (an anchor without href) lets the enclosing target show through.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        if (!it->empty()) {
            run.link = *it;
            run.underline = true;
            break;
        }
    }
    for (auto it = colors.rbegin(); it != colors.rend(); ++it) {
        if (it->unset == 0) {
            run.hasColor = true;
            run.red = it->red;
            run.green = it->green;
            run.blue = it->blue;
            break;
        }
    }
}

Run imageRun(const InlineStyle& style, const std::string& alt, const std::string& source) {
    Run run;
    style.applyTo(run);
    run.image = true;
    run.imageSource = source;
    run.text = alt;
    if (run.text.empty()) {
        const size_t slash = source.rfind('/');
        run.text = slash == std::string::npos ? source : source.substr(slash + 1);
        const size_t query = run.text.find('?');
        if (query != std::string::npos) run.text.erase(query);
        if (run.text.empty()) run.text = "image";
    }
    return run;
}
