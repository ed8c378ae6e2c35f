/*
 * Caches, for each font and character, the glyph metrics SDL_ttf reports and whether they agree
 * with the size it measures for that character drawn alone. glyph finds the font's entry through
 * answersFor, asks once through ask and keeps the answer until clear. Characters below 128 sit in
 * a fixed array, others in a hash map.
 */
#include "glyph_trust.h"

#include "text_measure.h"

namespace {

void ask(TTF_Font* font, uint32_t character, bool& trusted, WordGlyph& metrics) {
    trusted = false;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (!TTF_GetGlyphMetrics(font, character, &minx, &maxx, &miny, &maxy, &advance)) return;
    metrics = WordGlyph{0, advance, minx, maxx, miny, maxy};
    char utf8[4];
    const char* end = SDL_UCS4ToUTF8(character, utf8);
    const SDL_Point alone = textSize(font, std::string_view(utf8, static_cast<size_t>(end - utf8)));
    const std::vector<WordGlyph> one{metrics};
    // Width and height must both match. When the metrics query fails, the answer stays untrusted
    // with default metrics.
    trusted = alone.x == glyphsWidth(one) &&
              alone.y == glyphsHeight(one, 0, 1, TTF_GetFontAscent(font), TTF_GetFontHeight(font));
}

} // namespace

GlyphTrust::FontAnswers& GlyphTrust::answersFor(TTF_Font* font) {
    if (last < fonts.size() && fonts[last].font == font) return fonts[last];
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].font == font) {
            last = i;
            return fonts[i];
        }
    }
    last = fonts.size();
    FontAnswers& added = fonts.emplace_back();
    added.font = font;
    return added;
}

bool GlyphTrust::glyph(TTF_Font* font, uint32_t character, WordGlyph& metrics) {
    FontAnswers& answers = answersFor(font);
    Answer& answer = character < answers.ascii.size() ? answers.ascii[character] : answers.others[character];
    if (!answer.known) {
        ask(font, character, answer.trusted, answer.metrics);
        answer.known = true;
    }
    metrics = answer.metrics;
    return answer.trusted;
}
