// The inline style state: counters, the link and colour stacks, and the Run they style.
#include "document_model.h"
#include "inline_html.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLUM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLUM_TEST_ASAN 1
#endif
#endif
#ifdef QUILLUM_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

using DocRun = ::Run; // Run alone names testing::Test::Run inside a test

bool sameColor(const InlineColor& a, const InlineColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.unset == b.unset;
}

// What a tag does to the stacks, written out for the reference model below.
enum class StackOp { PushLink, PopLink, PushColor, PopColor };

struct TagEffect {
    const char* tag;
    StackOp op;
    std::string link;  // for PushLink
    InlineColor color; // for PushColor
};

const std::vector<TagEffect>& tagEffects() {
    static const std::vector<TagEffect> effects = {
        {"<a>", StackOp::PushLink, "", {}},
        {"<a name=n>", StackOp::PushLink, "", {}},
        {"<a href=''>", StackOp::PushLink, "", {}},
        {"<a href=u1>", StackOp::PushLink, "u1", {}},
        {"<a href=\"u2\">", StackOp::PushLink, "u2", {}},
        {"</a>", StackOp::PopLink, "", {}},
        {"<span>", StackOp::PushColor, "", {0, 0, 0, 1}},
        {"<font>", StackOp::PushColor, "", {0, 0, 0, 1}},
        {"<span style='background:red'>", StackOp::PushColor, "", {0, 0, 0, 1}},
        {"<span style='color:#010203'>", StackOp::PushColor, "", {1, 2, 3, 0}},
        {"<font color=red>", StackOp::PushColor, "", {0xdc, 0x26, 0x26, 0}},
        {"</span>", StackOp::PopColor, "", {}},
        {"</font>", StackOp::PopColor, "", {}},
    };
    return effects;
}

// The stacks as plain vectors, styled by walking them from the innermost entry outwards.
struct ReferenceStyle {
    std::vector<std::string> links;
    std::vector<InlineColor> colors;

    void apply(const TagEffect& effect) {
        switch (effect.op) {
        case StackOp::PushLink: links.push_back(effect.link); break;
        case StackOp::PopLink:
            if (!links.empty()) links.pop_back();
            break;
        case StackOp::PushColor: colors.push_back(effect.color); break;
        case StackOp::PopColor:
            if (!colors.empty()) colors.pop_back();
            break;
        }
    }
    void applyTo(DocRun& run) const {
        run.underline = false;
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
};

// A tag sequence that opens more than it closes, so the stacks grow deep with unusable entries.
std::vector<size_t> randomTags(unsigned seed, size_t count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, tagEffects().size() - 1);
    std::vector<size_t> tags;
    for (size_t i = 0; i < count; ++i) tags.push_back(pick(random));
    return tags;
}

bool sameRun(const DocRun& a, const DocRun& b) {
    return a.bold == b.bold && a.italic == b.italic && a.code == b.code &&
           a.strikethrough == b.strikethrough && a.underline == b.underline &&
           a.highlight == b.highlight && a.link == b.link && a.hasColor == b.hasColor &&
           a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(InlineStyleTest, ApplyToSetsFlagsFromCountersAndTakesInnermostLinkAndColour) {
    InlineStyle style;
    DocRun plain;
    style.applyTo(plain);
    EXPECT_FALSE(plain.bold || plain.italic || plain.code || plain.strikethrough ||
                 plain.underline || plain.highlight || plain.hasColor);
    EXPECT_TRUE(plain.link.empty());

    style.strong = 2;
    style.em = 1;
    style.code = 1;
    style.del = 1;
    style.mark = 1;
    for (const char* target : {"outer", "inner", ""}) style.pushLink(target);
    style.pushColor({1, 2, 3, 0});
    style.pushColor({9, 9, 9, 1});
    DocRun run;
    style.applyTo(run);
    EXPECT_TRUE(run.bold && run.italic && run.code && run.strikethrough && run.highlight);
    EXPECT_TRUE(run.underline); // from the link, the underline counter is 0
    EXPECT_EQ(run.link, "inner");
    EXPECT_TRUE(run.hasColor);
    EXPECT_EQ(run.red, 1);
    EXPECT_EQ(run.green, 2);
    EXPECT_EQ(run.blue, 3);

    InlineStyle unsetOnly;
    unsetOnly.pushLink("");
    unsetOnly.pushLink("");
    unsetOnly.pushColor({7, 7, 7, 1});
    DocRun bare;
    unsetOnly.applyTo(bare);
    EXPECT_FALSE(bare.underline);
    EXPECT_TRUE(bare.link.empty());
    EXPECT_FALSE(bare.hasColor);
    EXPECT_EQ(bare.red, 0);
}

TEST(InlineStyleTest, PopsRemoveTheInnermostEntryWhateverItHolds) {
    InlineStyle style;
    style.popLink(); // nothing to remove
    style.popColor();
    EXPECT_TRUE(style.linkStack().empty() && style.colorStack().empty());

    style.pushLink("outer");
    style.pushLink("");
    style.pushLink("inner");
    style.pushColor({1, 2, 3, 0});
    style.pushColor({0, 0, 0, 1});
    style.pushColor({4, 5, 6, 0});
    const auto styled = [&style] {
        DocRun run;
        style.applyTo(run);
        return run;
    };
    EXPECT_EQ(styled().link, "inner");
    EXPECT_EQ(styled().red, 4);
    style.popLink();
    style.popColor();
    EXPECT_EQ(styled().link, "outer"); // the empty entry lets the outer one show
    EXPECT_EQ(styled().red, 1);
    EXPECT_EQ(style.linkStack(), (std::vector<std::string>{"outer", ""}));
    ASSERT_EQ(style.colorStack().size(), 2u);
    EXPECT_EQ(style.colorStack().back().unset, 1);
    style.popLink();
    style.popColor();
    EXPECT_EQ(styled().link, "outer");
    EXPECT_EQ(styled().red, 1);
    // A usable entry pushed again after pops is found again.
    style.pushLink("again");
    style.pushColor({7, 8, 9, 0});
    EXPECT_EQ(styled().link, "again");
    EXPECT_EQ(styled().red, 7);
    for (int i = 0; i < 3; ++i) {
        style.popLink();
        style.popColor();
    }
    EXPECT_TRUE(styled().link.empty());
    EXPECT_FALSE(styled().underline);
    EXPECT_FALSE(styled().hasColor);
}

TEST(InlineStyleTest, WithoutASetColourTheRunKeepsItsOwn) {
    InlineStyle style;
    style.pushColor({0, 0, 0, 1});
    DocRun run;
    run.hasColor = true;
    run.red = 5;
    style.applyTo(run);
    EXPECT_TRUE(run.hasColor);
    EXPECT_EQ(run.red, 5);
}

// Unclosed anchors without href and spans without a colour pile up without bound: the usable
// entry under them must be found without looking at them. AddressSanitizer makes every entry
// above the usable one unreadable, so a lookup that walks the stack is reported.
TEST(InlineStyleTest, TheUsableEntryIsFoundWithoutReadingTheUnusableOnesAboveIt) {
#ifndef QUILLUM_TEST_ASAN
    GTEST_SKIP() << "needs AddressSanitizer to make the unusable entries unreadable";
#else
    InlineStyle style;
    style.strong = 1;
    style.pushLink("http://x.org");
    style.pushColor({1, 2, 3, 0});
    for (int i = 0; i < 4096; ++i) {
        style.pushLink("");
        style.pushColor({9, 9, 9, 1});
    }
    const std::vector<std::string>& links = style.linkStack();
    const std::vector<InlineColor>& colors = style.colorStack();
    const void* linksAbove = links.data() + 1;
    const size_t linksAboveSize = (links.size() - 1) * sizeof(std::string);
    const void* colorsAbove = colors.data() + 1;
    const size_t colorsAboveSize = (colors.size() - 1) * sizeof(InlineColor);
    DocRun run;
    ASAN_POISON_MEMORY_REGION(linksAbove, linksAboveSize);
    ASAN_POISON_MEMORY_REGION(colorsAbove, colorsAboveSize);
    style.applyTo(run);
    ASAN_UNPOISON_MEMORY_REGION(linksAbove, linksAboveSize);
    ASAN_UNPOISON_MEMORY_REGION(colorsAbove, colorsAboveSize);
    EXPECT_TRUE(run.bold);
    EXPECT_EQ(run.link, "http://x.org");
    EXPECT_TRUE(run.underline);
    EXPECT_TRUE(run.hasColor);
    EXPECT_EQ(run.red, 1);
    EXPECT_EQ(run.green, 2);
    EXPECT_EQ(run.blue, 3);
#endif
}

// Random tag sequences through applyInlineTag: after every tag the stacks and the styled Run are
// those of the plain model that walks the stacks.
TEST(InlineStyleTest, RandomTagSequencesStyleRunsAsAWalkOfTheStacksWould) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        InlineStyle style;
        ReferenceStyle reference;
        const InlineHtmlSink sink{&style, nullptr, nullptr, nullptr, nullptr};
        size_t step = 0;
        for (const size_t index : randomTags(seed, 600)) {
            const TagEffect& effect = tagEffects()[index];
            applyInlineTag(effect.tag, sink);
            reference.apply(effect);
            ++step;
            ASSERT_EQ(style.linkStack(), reference.links) << "seed " << seed << " step " << step;
            ASSERT_EQ(style.colorStack().size(), reference.colors.size())
                << "seed " << seed << " step " << step;
            for (size_t i = 0; i < reference.colors.size(); ++i) {
                ASSERT_TRUE(sameColor(style.colorStack()[i], reference.colors[i]))
                    << "seed " << seed << " step " << step << " entry " << i;
            }
            // A Run that already has a colour shows whether an unset stack leaves it alone.
            for (const bool coloured : {false, true}) {
                DocRun run;
                DocRun expected;
                if (coloured) {
                    run.hasColor = expected.hasColor = true;
                    run.blue = expected.blue = 77;
                }
                style.applyTo(run);
                reference.applyTo(expected);
                ASSERT_TRUE(sameRun(run, expected))
                    << "seed " << seed << " step " << step << " after " << effect.tag
                    << ": link '" << run.link << "' expected '" << expected.link << "'";
            }
        }
    }
}

} // namespace
