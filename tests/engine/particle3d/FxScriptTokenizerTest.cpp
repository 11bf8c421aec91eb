/*
 * Runs the tokenizer over short texts and compares the result as readable strings. The tokenize
 * helper captures stdout, collects the raw tokens, turns each into kind, text and line through
 * describe, and frees them before returning. Most behaviour sits in one table of cases; the tests
 * after it cover a string that never closes and input holding all byte values.
 */
#include "particle3d/FxScriptTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fxscripttokenizertest {

using ax::FxTokenKind;

// One token as "kind:text@line"; line ends shown as \n or \r.
std::string describe(const ax::FxScriptLexToken& token) {
    // Indexed by the number of the token kind, so the order here must match the order of
    // FxTokenKind.
    static const char* const kinds[] = {"{", "}", ":", "var", "word", "quote", "nl"};
    // Replaces a line end only when it is the whole token. A line end inside a quoted string stays
    // raw, as in the case where a string spans two lines.
    std::string text = token.text == "\n" ? "\\n" : token.text == "\r" ? "\\r" : token.text;
    return std::string(kinds[static_cast<int>(token.kind)]) + ":" + text + "@" + std::to_string(token.line);
}

std::vector<std::string> tokenize(const std::string& text, std::string* printed = nullptr) {
    ax::FxScriptTokenList tokens;
    testing::internal::CaptureStdout();
    // The length is passed along with the pointer, so a zero byte inside the text does not end it.
    ax::FxScriptTokenizer().tokenize(text.data(), text.size(), "test.pu", tokens);
    std::fflush(stdout);
    const std::string output = testing::internal::GetCapturedStdout();
    if (printed) *printed = output;
    std::vector<std::string> described;
    for (const auto* token : tokens) {
        EXPECT_EQ(token->file, "test.pu");
        described.push_back(describe(*token));
    }
    // The list holds raw pointers that must be freed here; the descriptions are copies and outlive
    // them.
    ax::deleteTokens(tokens);
    return described;
}

struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

TEST(FxScriptTokenizer, TokensOfEachCase) {
    const std::vector<Case> cases = {
        {"empty text", "", {}},
        {"CR LF is one line and one line end", "a\r\nb", {"word:a@1", "nl:\\r@1", "word:b@2"}},
        {"lone CR and lone LF each count a line", "a\rb\nc", {"word:a@1", "nl:\\r@1", "word:b@2", "nl:\\n@2", "word:c@3"}},
        {"blank lines leave one line end", "a\n\n\n  \nb", {"word:a@1", "nl:\\n@1", "word:b@5"}},
        {"a leading line end stays", "\na", {"nl:\\n@1", "word:a@2"}},
        {"a line comment still ends its line", "emission_rate 10 // per second\nquota 5",
         {"word:emission_rate@1", "word:10@1", "nl:\\n@1", "word:quota@2", "word:5@2"}},
        {"a comment-only line leaves one line end", "a\n// nothing\nb", {"word:a@1", "nl:\\n@1", "word:b@3"}},
        {"comments start only where a token could", "a//b textures/fire.png / x",
         {"word:a//b@1", "word:textures/fire.png@1", "word:/@1", "word:x@1"}},
        {"block comment spans lines", "a /* x\ny */ b", {"word:a@1", "word:b@2"}},
        {"/*/ is a whole comment", "/*/ a", {"word:a@1"}},
        {"a slash after */ starts a line comment", "/* c *//d\ne", {"nl:\\n@1", "word:e@2"}},
        {"a word keeps quotes and dollars", "abc\"def x$y", {"word:abc\"def@1", "word:x$y@1"}},
        {"a dollar alone is a variable", "$ $v", {"var:$@1", "var:$v@1"}},
        {"braces and colons split words", "a{b}c:d", {"word:a@1", "{:{@1", "word:b@1", "}:}@1", "word:c@1", ":::@1", "word:d@1"}},
        {"a brace or colon that starts a word is its own token", "a {b} :c\n{{x", {"word:a@1", "{:{@1", "word:b@1", "}:}@1", ":::@1",
         "word:c@1", "nl:\\n@1", "{:{@2", "{:{@2", "word:x@2"}},
        {"braces and colons after blanks", "system x {\n}", {"word:system@1", "word:x@1", "{:{@1", "nl:\\n@1", "}:}@2"}},
        {"two quote marks make a quote", "\"\"", {"quote:\"\"@1"}},
        {"double backslash then x", "\"\\\\x\"", {"quote:\"\\x\"@1"}},
        {"escaped quote continues the string", "\"a\\\"b\" c", {"quote:\"a\"b\"@1", "word:c@1"}},
        {"a string spanning lines has its closing line", "\"a\nb\" c", {"quote:\"a\nb\"@2", "word:c@2"}},
        {"form feed, vertical tab and high bytes are word bytes", "a\fb\vc\xC3\xA9 d", {"word:a\fb\vc\xC3\xA9@1", "word:d@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string printed;
        EXPECT_EQ(tokenize(c.text, &printed), c.expected);
        EXPECT_EQ(printed, "");
    }
}

TEST(FxScriptTokenizer, UnterminatedStringPrintsExceptionOnceAndKeepsEarlierTokens) {
    std::string printed;
    EXPECT_EQ(tokenize("a b\n\"never \" closed \"", &printed),
              (std::vector<std::string>{"word:a@1", "word:b@1", "nl:\\n@1", "quote:\"never \"@2", "word:closed@2"}));
    EXPECT_EQ(printed, "Exception\n");
}

TEST(FxScriptTokenizer, AcceptsEveryByte) {
    std::string all;
    // Where char is signed, values from 128 up become negative, so the tokenizer meets negative
    // characters too.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    std::string printed;
    // The doubled text also places byte 0 directly after byte 255. What gets printed is not
    // compared here; the call just has to return with some tokens.
    const auto tokens = tokenize(all + all, &printed);
    EXPECT_FALSE(tokens.empty());
}

}  // namespace fxscripttokenizertest
