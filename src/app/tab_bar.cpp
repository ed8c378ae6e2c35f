// The tab bar along the top and the round edit button at the bottom-right corner.
#include "app.h"

#include <algorithm>

namespace {

// The bar is 36 px tall and tabs run from y 4 for 32 px, so each tab reaches the bar's bottom edge
// at 36.
constexpr float barHeight = 36;
constexpr float tabTop = 4;
constexpr float tabHeight = 32;
constexpr float tabPadding = 14;
constexpr float tabMinWidth = 80;
constexpr float firstTabX = 4;
constexpr float tabGap = 1;
// Each tab's close cross starts from g, 28 px left of the tab's right edge; the cross's lines span
// g+3 to g+11, so they end 17 px before that edge.
constexpr float crossFromRight = 28;

void fill(SDL_Renderer* r, SDL_Color c, SDL_FRect rect) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &rect);
}

const SDL_Color barBackground{235, 235, 235, 255};
const SDL_Color barBottomLine{210, 210, 210, 255};
const SDL_Color inactiveTab{225, 225, 225, 255};
const SDL_Color activeTab{255, 255, 255, 255};
const SDL_Color crossColor{120, 120, 120, 255};

} // namespace

// With fewer than two documents nothing is drawn and tabGeometry is emptied, so it holds no
// rectangles of a bar that is not on screen; otherwise it gets one entry per document, in the
// documents' order.
void App::drawTabBar(int width) {
    if (documents.size() < 2) {
        tabGeometry.clear();
        return;
    }
    SDL_Renderer* r = renderer.get();
    const float w = static_cast<float>(width);
    fill(r, barBackground, {0, 0, w, barHeight});
    fill(r, barBottomLine, {0, barHeight - 1, w, 1});
    tabGeometry.assign(documents.size(), TabGeometry{});

    float x = firstTabX;
    for (size_t i = 0; i < documents.size(); ++i) {
        const Document& document = documents[i];
        const bool active = static_cast<int32_t>(i) == activeIndex;
        // The title starts tabPadding in and the tab is the title plus four paddings: a 60 px
        // title gives 116, a 10 px one gives 66, raised to 80. With a 60 px title the cross starts
        // at 91, 17 px past the title's end.
        const float tabWidth = std::max(tabMinWidth, static_cast<float>(document.titleWidth) + 4 * tabPadding);
        fill(r, active ? activeTab : inactiveTab, {x, tabTop, tabWidth, tabHeight});
        // Repaints the bar's bottom line under the active tab in the tab's own colour, so that tab
        // has no line along its lower edge.
        if (active) fill(r, activeTab, {x, barHeight - 1, tabWidth, 1});
        if (document.titleTexture) {
            // Centres the title in the tab: an 18 px title gives (32 - 18) / 2 + 4 = 11.
            const SDL_FRect dst{x + tabPadding, (tabHeight - static_cast<float>(document.titleHeight)) * 0.5f + tabTop,
                                static_cast<float>(document.titleWidth), static_cast<float>(document.titleHeight)};
            SDL_RenderTexture(r, document.titleTexture.get(), nullptr, &dst);
        }
        const float g = x + tabWidth - crossFromRight;
        SDL_SetRenderDrawColor(r, crossColor.r, crossColor.g, crossColor.b, crossColor.a);
        // An 8 by 8 cross at fixed y 16 to 24, centred on y 20, the middle of the tab (4 to 36).
        SDL_RenderLine(r, g + 3, 16, g + 11, 24);
        SDL_RenderLine(r, g + 11, 16, g + 3, 24);
        tabGeometry[i] = {x, tabWidth, g};
        x += tabWidth + tabGap;
    }
}

// Drawn only in mode 0 with an active document: a disc whose radius is half the width of
// editButtonRect, and a white pencil over it.
void App::drawEditButton() {
    if (mode != 0 || activeIndex < 0) return;
    SDL_Renderer* r = renderer.get();
    const SDL_FRect rect = editButtonRect();
    const float radius = rect.w * 0.5f;
    const float cx = rect.x + radius;
    const float cy = rect.y + rect.h * 0.5f;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    const SDL_Color link = view.theme.link;
    // An alpha of 225 lets the disc show a little of what lies beneath; when hovered, the disc is
    // opaque.
    const SDL_FColor disc{link.r / 255.0f, link.g / 255.0f, link.b / 255.0f,
                          (editButtonHovered ? 255 : 225) / 255.0f};
    constexpr int rimPoints = 29;
    SDL_Vertex vertices[rimPoints + 1];
    vertices[0] = {{cx, cy}, disc, {0, 0}};
    for (int k = 0; k < rimPoints; ++k) {
        // Dividing by 28 puts the last rim point (k = 28) at a full turn, on top of the first, so
        // the fan closes without a gap.
        const float a = static_cast<float>(k) / 28.0f * 2.0f * 3.1415927f;
        vertices[k + 1] = {{cx + SDL_cosf(a) * radius, cy + SDL_sinf(a) * radius}, disc, {0, 0}};
    }
    int indices[3 * (rimPoints - 1)];
    // The disc is a fan of 28 triangles: each has the centre and two neighbouring rim points, 1
    // and 2 up to 28 and 29.
    for (int k = 1; k < rimPoints; ++k) {
        indices[3 * (k - 1)] = 0;
        indices[3 * (k - 1) + 1] = k;
        indices[3 * (k - 1) + 2] = k + 1;
    }
    SDL_RenderGeometry(r, nullptr, vertices, rimPoints + 1, indices, 3 * (rimPoints - 1));

    // The pencil: a band from upper right to lower left through the centre, and its tip.
    const SDL_FColor white{1, 1, 1, 1};
    // The band runs from p1 to p2 and the tip from p2 to p3. Moving by (h, h) goes across the band
    // by radius·0.16. For radius 20: l = 11, m ≈ 4.95, h ≈ -2.26, and p1 = (cx+7.78, cy-7.78).
    const float l = radius * 0.55f;
    const float m = l * 0.45f;
    const float h = radius * 0.16f * -0.7071f;
    const SDL_FPoint p1{cx + 0.7071f * l, cy - 0.7071f * l};
    const SDL_FPoint p2{cx - 0.7071f * m, cy + 0.7071f * m};
    const SDL_FPoint p3{cx - 0.7071f * l, cy + 0.7071f * l};
    const auto plus = [h](SDL_FPoint p) { return SDL_FPoint{p.x + h, p.y + h}; };
    const auto minus = [h](SDL_FPoint p) { return SDL_FPoint{p.x - h, p.y - h}; };
    // With no indices, each three points form a triangle: two make the band's quadrilateral from
    // p1 to p2, and the third joins the band's end at p2 to the point p3.
    const SDL_FPoint points[9] = {plus(p1), minus(p1), minus(p2), plus(p1), minus(p2), plus(p2), plus(p2), minus(p2), p3};
    SDL_Vertex pencil[9];
    for (int i = 0; i < 9; ++i) pencil[i] = {points[i], white, {0, 0}};
    SDL_RenderGeometry(r, nullptr, pencil, 9, nullptr, 0);
}
