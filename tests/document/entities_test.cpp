/*
 * Checks the character-reference and number helpers declared in document_model.h. readNumber32
 * parses like strtol but clamps to the 32-bit range, and encodeUtf8 turns a code point into UTF-8
 * bytes or into the replacement sequence. decodeEntities, decodeEntity and attributeText replace
 * character references. decodeEntities scans a whole string, while decodeEntity and attributeText
 * take an explicit pointer and length and must stay inside it.
 */
#include "document_model.h"
#include "markdown_builder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Past strtol's own rules for white space, sign and the base-16 prefix, any value above INT32_MAX
// or below INT32_MIN clamps to that bound, so "2147483648" reads as INT32_MAX rather than a
// wrapped negative.
TEST(EntitiesTest, ReadNumberFollowsStrtolWithThirtyTwoBitSaturation) {
    struct Case {
        const char* text;
        int base;
        int32_t value;
    };
    // In base 16, "100000041" is 0x100000041 = 4294967361, above INT32_MAX, so it clamps; keeping
    // only the low 32 bits would give 0x41 = 65. "80000000" is 2147483648, one past INT32_MAX, and
    // clamps too.
    const Case cases[] = {
        {"65", 10, 65},
        {"  \t\n\v\f\r65", 10, 65},
        {"+65", 10, 65},
        {"-65", 10, -65},
        {"65;rest", 10, 65},
        {"", 10, 0},
        {";", 10, 0},
        {"+-1", 10, 0},
        {"41", 16, 0x41},
        {"0x41", 16, 0x41},
        {"0X41", 16, 0x41},
        {"0xg", 16, 0},       // the prefix needs a digit after it: only "0" is read
        {"fF", 16, 0xFF},
        {"9", 8, 0},
        {"2147483647", 10, INT32_MAX},
        {"2147483648", 10, INT32_MAX},
        {"-2147483648", 10, INT32_MIN},
        {"-2147483649", 10, INT32_MIN},
        {"99999999999999999999999999", 10, INT32_MAX},
        {"100000041", 16, INT32_MAX}, // 64-bit strtol would keep the low bits' worth of value
        {"7fffffff", 16, INT32_MAX},
        {"80000000", 16, INT32_MAX},
    };
    for (const Case& c : cases) {
        // The streamed text names the row that failed, since the loop itself gives no clue.
        EXPECT_EQ(readNumber32(c.text, c.base), c.value) << '"' << c.text << "\" base " << c.base;
    }
}

// The cases come in pairs that straddle each length boundary: 0x7F and 0x80 for one and two bytes,
// 0x7FF and 0x800 for two and three, and 0xFFFF and 0x10000 for three and four. 0x10FFFF is the
// last code point.
TEST(EntitiesTest, EncodeUtf8CoversEveryLengthAndReplacesWhatHasNoForm) {
    EXPECT_EQ(encodeUtf8(0x41), "A");
    EXPECT_EQ(encodeUtf8(0x7F), "\x7F");
    // Worked: 0x80 splits into 5 and 6 bits as 00010 000000. The lead byte 110 00010 is 0xC2 and
    // the continuation byte 10 000000 is 0x80.
    EXPECT_EQ(encodeUtf8(0x80), "\xC2\x80");
    EXPECT_EQ(encodeUtf8(0xA9), "\xC2\xA9");
    EXPECT_EQ(encodeUtf8(0x7FF), "\xDF\xBF");
    EXPECT_EQ(encodeUtf8(0x800), "\xE0\xA0\x80");
    EXPECT_EQ(encodeUtf8(0x2192), "\xE2\x86\x92");
    // 0xD7FF and 0xE000 lie just outside the surrogate range, so both still encode normally.
    EXPECT_EQ(encodeUtf8(0xD7FF), "\xED\x9F\xBF");
    EXPECT_EQ(encodeUtf8(0xE000), "\xEE\x80\x80");
    EXPECT_EQ(encodeUtf8(0xFFFF), "\xEF\xBF\xBF");
    EXPECT_EQ(encodeUtf8(0x10000), "\xF0\x90\x80\x80");
    EXPECT_EQ(encodeUtf8(0x1F600), "\xF0\x9F\x98\x80");
    EXPECT_EQ(encodeUtf8(0x10FFFF), "\xF4\x8F\xBF\xBF");
    // Surrogates and values beyond Unicode have no UTF-8 form.
    EXPECT_EQ(encodeUtf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(encodeUtf8(0xDFFF), "\xEF\xBF\xBD");
    EXPECT_EQ(encodeUtf8(0x110000), "\xEF\xBF\xBD");
    // Values far past the limit are replaced too, not only the first value beyond it.
    EXPECT_EQ(encodeUtf8(INT32_MAX), "\xEF\xBF\xBD");
}

// Unknown or malformed references come out byte for byte. Names match case-sensitively, the ";"
// must come within 12 bytes of the "&", and numbers parse strtol-style, with zero and negatives
// left as written. Worked: in "&#0000000065;" the ";" sits 12 bytes after "&", so it decodes; one
// more zero puts it at 13, and the text is kept.
TEST(EntitiesTest, DecodeEntitiesInAString) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a&amp;b", "a&b"},
        {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"&nbsp;&copy;&reg;&trade;", "\xC2\xA0\xC2\xA9\xC2\xAE\xE2\x84\xA2"},
        {"&rarr;&larr;&euro;&yen;", "\xE2\x86\x92\xE2\x86\x90\xE2\x82\xAC\xC2\xA5"},
        {"&Dagger;&dagger;", "\xE2\x80\xA1\xE2\x80\xA0"},
        {"&check;&cross;&laquo;&raquo;", "\xE2\x9C\x93\xE2\x9C\x97\xC2\xAB\xC2\xBB"},
        {"&AMP;", "&AMP;"},        // names are case-sensitive
        {"&unknown;", "&unknown;"},
        {"&;", "&;"},
        {"&amp", "&amp"},
        {"&&amp;", "&&"},
        {"&amp;amp;", "&amp;"},    // one pass: the output is not decoded again
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#0065;", "A"},
        {"&# 65;", "A"},           // strtol skips leading white space
        {"&#+65;", "A"},
        {"&#x0x41;", "A"},         // and takes a 0x prefix in base 16
        {"&#65a;", "A"},           // digits end at the first other byte
        {"&#0;", "&#0;"},
        {"&#-65;", "&#-65;"},
        {"&#;", "&#;"},
        {"&#x;", "&#x;"},
        {"&#xZ;", "&#xZ;"},
        {"&#x2192;", "\xE2\x86\x92"},
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&#x100000041;", "\xEF\xBF\xBD"}, // saturates at 32 bits, never wraps to "A"
        {"&#4294967361;", "\xEF\xBF\xBD"},
        {"&#xD800;", "\xEF\xBF\xBD"},
        {"&#x110000;", "\xEF\xBF\xBD"},
        // The ";" must lie at most 12 bytes after the "&".
        {"&#0000000065;", "A"},
        {"&#00000000065;", "&#00000000065;"},
        {"&x;&copy", "&x;&copy"},
        {"a&b;c&amp;", "a&b;c&"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeEntities(c.in), c.out) << '"' << c.in << '"';
}

TEST(EntitiesTest, DecodeEntitiesKeepsEmbeddedNulBytes) {
    // The length 9 is passed so that the NUL bytes belong to the string instead of ending it, and
    // the decoder must carry them through.
    const std::string in("a\0&amp;\0b", 9);
    EXPECT_EQ(decodeEntities(in), std::string("a\0&\0b", 5));
    // The NUL ends the digits like any other non-digit byte, and the reference still closes at the
    // ";", so all six bytes become "A".
    EXPECT_EQ(decodeEntities(std::string("&#65\0;", 6)), "A");
}

// decodeEntity knows fewer names than decodeEntities: &rarr; and &euro;, decoded by the string
// decoder above, come back unchanged here. 1114111 (0x10FFFF) is the last value accepted, and
// 1114112 becomes the replacement sequence.
TEST(EntitiesTest, DecodeEntityKnowsTwelveNamesAndNumbers) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"&amp;", "&"},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&quot;", "\""},
        {"&apos;", "'"},
        {"&nbsp;", "\xC2\xA0"},
        {"&copy;", "\xC2\xA9"},
        {"&reg;", "\xC2\xAE"},
        {"&trade;", "\xE2\x84\xA2"},
        {"&hellip;", "\xE2\x80\xA6"},
        {"&mdash;", "\xE2\x80\x94"},
        {"&ndash;", "\xE2\x80\x93"},
        {"&rarr;", "&rarr;"},
        {"&euro;", "&euro;"},
        {"&Amp;", "&Amp;"},
        {"&#65;", "A"},
        {"&#x41;", "A"},
        {"&#X41;", "A"},
        {"&#0;", "&#0;"},
        {"&#x0;", "&#x0;"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF"},
        {"&#1114112;", "\xEF\xBF\xBD"},
        {"&#xD800;", "\xEF\xBF\xBD"},
        {"&#;", "&#;"},
        {"&#x;", "&#x;"},
    };
    for (const Case& c : cases) {
        // The std::string supplies the pointer-and-length pair the function takes.
        const std::string in = c.in;
        EXPECT_EQ(decodeEntity(in.data(), in.size()), c.out) << '"' << c.in << '"';
    }
}

TEST(EntitiesTest, DecodeEntityReadsOnlyItsOwnBytes) {
    // md4c hands over a slice of the document: the digits after it must not count.
    const std::string document = "&#65;66";
    // Only the 5 bytes "&#65;" are passed; the "66" after them lies in the same buffer but outside
    // the slice.
    EXPECT_EQ(decodeEntity(document.data(), 5), "A");
    const std::string hex = "&#x41;42";
    EXPECT_EQ(decodeEntity(hex.data(), 6), "A");
    const std::string name = "&amp;x";
    EXPECT_EQ(decodeEntity(name.data(), 5), "&");
}

TEST(EntitiesTest, AttributeTextDecodesTheWholeRawText) {
    const std::string raw = "a?b=1&amp;c=&rarr;";
    MD_ATTRIBUTE attribute{};
    attribute.text = raw.data();
    attribute.size = static_cast<MD_SIZE>(raw.size());
    // Worked: "&amp;" becomes "&" and "&rarr;" becomes its three-byte arrow, while the other bytes
    // pass through.
    EXPECT_EQ(attributeText(attribute), "a?b=1&c=\xE2\x86\x92");
    attribute.size = 5; // only its own bytes
    EXPECT_EQ(attributeText(attribute), "a?b=1");
    attribute.size = 0;
    EXPECT_EQ(attributeText(attribute), "");
    // A null text pointer yields an empty string even though the size claims 3 bytes, so nothing
    // is read through it.
    attribute.text = nullptr;
    attribute.size = 3;
    EXPECT_EQ(attributeText(attribute), "");
}
