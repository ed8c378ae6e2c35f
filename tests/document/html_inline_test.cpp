/*
 * Drives applyInlineTag one tag at a time through a Recorder, whose sink holds its InlineStyle and
 * three callbacks. After each tag it checks two things: the style state, read back by applying it
 * to a fresh Run, and the runs the callbacks emitted. Counter tags must nest and ignore extra
 * closers in any letter case. Links and colours sit on stacks where an empty entry lets an outer
 * one show through. Quotes, images and breaks appear only as emitted runs, and a sink with null
 * callbacks or a null style skips that effect.
 */
#include "inline_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DocRun = ::Run; // Run alone names testing::Test::Run inside a test

// Builds the run the break callback emits: a plain Run with only its text set, left unstyled even
// while tags are open.
Run lineBreak() {
    Run run;
    run.text = "\n";
    return run;
}

// Records what the tags emit, as the builders' callbacks would, styling each text with the
// style at that moment.
struct Recorder {
    // The sink points at this style, so every tag applied through apply() changes it and every
    // later callback reads it.
    InlineStyle style;
    // Emitted runs in callback order; style tags alone never add one.
    std::vector<Run> runs;

    // Passes this Recorder as the context pointer, which each captureless lambda casts back, so
    // the Recorder must outlive the returned sink. The fields go in this order: style, context,
    // text callback, image callback, break callback.
    InlineHtmlSink sink() {
        return InlineHtmlSink{&style, this,
                              [](void* t, const std::string& text) {
                                  auto* self = static_cast<Recorder*>(t);
                                  Run run;
                                  // Styles the run before setting its text, so it carries the
                                  // flags, link and colour in force when the tag emitted it.
                                  self->style.applyTo(run);
                                  run.text = text;
                                  self->runs.push_back(run);
                              },
                              [](void* t, const std::string& alt, const std::string& source) {
                                  auto* self = static_cast<Recorder*>(t);
                                  Run run;
                                  self->style.applyTo(run);
                                  // An image run keeps its alt as text and its source apart; an
                                  // empty alt stays empty here.
                                  run.image = true;
                                  run.text = alt;
                                  run.imageSource = source;
                                  self->runs.push_back(run);
                              },
                              [](void* t) { static_cast<Recorder*>(t)->runs.push_back(lineBreak()); }};
    }
    // Builds a fresh sink for each tag, always pointing at this Recorder's own style.
    void apply(const std::string& tag) { applyInlineTag(tag, sink()); }
    // Reads the current style by applying it to a default Run, as the callbacks do.
    Run styled() const {
        Run run;
        style.applyTo(run);
        return run;
    }
};

TEST(HtmlInlineTest, CountersOpenAndCloseInAnyCase) {
    const struct {
        std::string open;
        std::string close;
        // Member pointer to the Run flag each tag pair drives, so one loop checks every pair.
        bool DocRun::*flag;
    } cases[] = {
        {"<B>", "</b>", &DocRun::bold},          {"<strong>", "</STRONG>", &DocRun::bold},
        {"<i>", "</i>", &DocRun::italic},        {"<em>", "</em>", &DocRun::italic},
        {"<cite>", "</cite>", &DocRun::italic},  {"<var>", "</var>", &DocRun::italic},
        {"<dfn>", "</dfn>", &DocRun::italic},    {"<code>", "</code>", &DocRun::code},
        {"<kbd>", "</kbd>", &DocRun::code},      {"<samp>", "</samp>", &DocRun::code},
        {"<tt>", "</tt>", &DocRun::code},        {"<s>", "</s>", &DocRun::strikethrough},
        {"<strike>", "</strike>", &DocRun::strikethrough}, {"<del>", "</del>", &DocRun::strikethrough},
        {"<u>", "</u>", &DocRun::underline},     {"<ins>", "</ins>", &DocRun::underline},
        {"<mark>", "</mark>", &DocRun::highlight},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.apply(c.close); // nothing to close: stays at 0
        EXPECT_FALSE(r.styled().*c.flag) << c.close;
        // Two opens then one close leave the depth at 1 and the flag on: tags count depth rather
        // than toggle.
        r.apply(c.open);
        r.apply(c.open);
        r.apply(c.close);
        EXPECT_TRUE(r.styled().*c.flag) << c.open;
        r.apply(c.close);
        EXPECT_FALSE(r.styled().*c.flag) << c.close;
        // Style tags never emit a run.
        EXPECT_TRUE(r.runs.empty());
    }
    // A self-closing tag acts as an opening one.
    Recorder r;
    // The self-closing form raises the count like <b>, and nothing here lowers it again.
    r.apply("<b/>");
    EXPECT_TRUE(r.styled().bold);
}

// Comments, declarations, an empty tag, plain text, an unknown closer and tags without a meaning
// must all leave every flag off, push nothing and emit nothing.
TEST(HtmlInlineTest, TagsWithoutAMeaningChangeNothing) {
    for (const std::string tag : {"<small>", "<big>", "<sub>", "<sup>", "<abbr title=x>", "<time>",
                                  "<bdi>", "<bdo>", "<wbr>", "<div>", "<!-- c -->", "<>", "text",
                                  "</x>", "<!DOCTYPE html>"}) {
        Recorder r;
        r.apply(tag);
        const DocRun run = r.styled();
        EXPECT_FALSE(run.bold || run.italic || run.code || run.strikethrough || run.underline ||
                     run.highlight || run.hasColor || !run.link.empty())
            << tag;
        EXPECT_TRUE(r.runs.empty()) << tag;
        // The stacks are checked directly because an empty link or unset colour entry would not
        // show in the styled Run.
        EXPECT_TRUE(r.style.linkStack().empty() && r.style.colorStack().empty()) << tag;
    }
}

TEST(HtmlInlineTest, LinksStackAndEmptyTargetsLetTheOuterShow) {
    Recorder r;
    // The href value is entity-decoded, so &amp; becomes & in the link.
    r.apply("<a href='https://x.org/?a=1&amp;b=2'>");
    EXPECT_EQ(r.styled().link, "https://x.org/?a=1&b=2");
    // A link turns underline on even though no underline tag was applied.
    EXPECT_TRUE(r.styled().underline);
    // An anchor without href still pushes an entry, an empty one, so the outer target keeps
    // showing and the next </a> pops this entry, not the outer link.
    r.apply("<a name=anchor>");
    EXPECT_EQ(r.styled().link, "https://x.org/?a=1&b=2");
    r.apply("</a>");
    r.apply("</a>");
    // The third </a> finds the link stack empty and changes nothing.
    r.apply("</a>");
    EXPECT_EQ(r.styled().link, "");
    EXPECT_FALSE(r.styled().underline);
}

TEST(HtmlInlineTest, ColoursStackAndAnyClosingTagPopsTheInnermost) {
    Recorder r;
    // Short hex doubles each digit, so the 8 becomes 0x88, which is green 136.
    r.apply("<span style=\"color:#f80\">");
    EXPECT_TRUE(r.styled().hasColor);
    EXPECT_EQ(r.styled().green, 136);
    // A background colour pushes an unset entry: the outer colour shows through.
    r.apply("<span style='background-color: red'>");
    EXPECT_EQ(r.styled().red, 255);
    // A named colour comes from a palette; Navy gives blue 138 here.
    r.apply("<font color=Navy>");
    EXPECT_EQ(r.styled().blue, 138);
    r.apply("</span>"); // ends the font
    r.apply("</font>"); // ends the background span
    EXPECT_EQ(r.styled().red, 255);
    // This pops the last entry, the #f80 span, so no set colour remains.
    r.apply("</font>");
    EXPECT_FALSE(r.styled().hasColor);
    // With no colour set, the Run keeps its default red of 0.
    EXPECT_EQ(r.styled().red, 0);
    // A closer on an empty colour stack is ignored.
    r.apply("</span>");
    EXPECT_TRUE(r.style.colorStack().empty());
}

TEST(HtmlInlineTest, EmitsQuotesImagesAndLineBreaks) {
    Recorder r;
    // The opening and closing q tags each emit one quote-mark run, so text between them lands
    // inside the marks.
    r.apply("<q cite=x>");
    r.apply("</q>");
    r.apply("<br>");
    r.apply("<br/>");
    // All three forms, even the closing one, emit one line break each.
    r.apply("</br>");
    // An empty alt falls back to the title attribute.
    r.apply("<img alt='' title=Title src=a.png>");
    r.apply("<img src='dir/b.png?x=1' alt=\"Alt\">");
    r.apply("<img src=c.png>");
    // A closing img tag still emits an image run, one with no source.
    r.apply("</img>");
    // Two quote runs, three breaks and four image runs, counting the closing img.
    ASSERT_EQ(r.runs.size(), 9u);
    EXPECT_EQ(r.runs[0].text, "\xE2\x80\x9C");
    EXPECT_EQ(r.runs[1].text, "\xE2\x80\x9D");
    for (int i = 2; i < 5; ++i) EXPECT_EQ(r.runs[i].text, "\n");
    EXPECT_EQ(r.runs[5].text, "Title");
    EXPECT_EQ(r.runs[5].imageSource, "a.png");
    EXPECT_EQ(r.runs[6].text, "Alt");
    EXPECT_EQ(r.runs[6].imageSource, "dir/b.png?x=1");
    // The label fallback to the file name belongs to the builder; the tag gives an empty alt.
    EXPECT_EQ(r.runs[7].text, "");
    EXPECT_EQ(r.runs[8].imageSource, "");
}

// Null callbacks skip emission without failing, while the style still updates.
TEST(HtmlInlineTest, AbsentCallbacksEmitNothing) {
    InlineStyle style;
    const InlineHtmlSink sink{&style, nullptr, nullptr, nullptr, nullptr};
    applyInlineTag("<q>", sink);
    applyInlineTag("<br>", sink);
    applyInlineTag("<img src=x>", sink);
    applyInlineTag("<b>", sink);
    EXPECT_EQ(style.strong, 1);

    // Without a style, style tags do nothing and emissions still happen.
    Recorder r;
    InlineHtmlSink noStyle = r.sink();
    // Only the style pointer is cleared, so the break callback still fires: exactly one run is
    // recorded and r.style stays at zero.
    noStyle.style = nullptr;
    applyInlineTag("<b>", noStyle);
    applyInlineTag("<span style='color:red'>", noStyle);
    applyInlineTag("<br>", noStyle);
    EXPECT_EQ(r.style.strong, 0);
    EXPECT_EQ(r.runs.size(), 1u);
}

TEST(HtmlInlineTest, InlineTagNames) {
    for (const std::string name : {"b", "strong", "i", "em", "u", "ins", "s", "strike", "del", "code",
                                   "kbd", "samp", "tt", "var", "mark", "sub", "sup", "small", "big",
                                   "a", "span", "font", "q", "cite", "abbr", "dfn", "img", "wbr",
                                   "time", "bdi", "bdo"}) {
        EXPECT_TRUE(isInlineTagName(name)) << name;
    }
    // Names are matched as given, so uppercase B fails; br is outside the inline set even though
    // applyInlineTag handles it.
    for (const std::string name : {"br", "B", "div", "p", "", "pre", "label"}) {
        EXPECT_FALSE(isInlineTagName(name)) << name;
    }
}

} // namespace
