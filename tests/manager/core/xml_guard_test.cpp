// The check that stands between outside documents and TinyXML's recursive
// parser: it must never see less nesting than the parser would build.

#include "manager/core/xml_guard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {
using manager::XmlNestingDepth;
using manager::XmlSafetyProblem;

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The deepest element nesting of a parsed tree, walked without recursion.
int TreeDepth(const TiXmlNode& root) {
  int deepest = 0;
  std::vector<std::pair<const TiXmlNode*, int>> pending = {{&root, 0}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
      pending.emplace_back(child, child->ToElement() && child->FirstChild() ? depth + 1 : depth);
    }
  }
  return deepest;
}

TEST(XmlNestingDepth, FollowsTheParsersTokens) {
  struct Case {
    std::string text;
    int depth;
  } cases[] = {
      {"<a/>", 0},
      {"<a><b/></a>", 1},
      {"<a><b><c>x</c></b></a>", 3},
      {"<a x=\"<b><c>\" y='>'><b/></a>", 1},
      {"<a><!-- <b><c><d> --><![CDATA[<e><f>]]><!DOCTYPE x></a>", 1},
      {"</a></a><b><c>", 2},  // stray closing tags never hide later depth
      // An unknown node ends at its first '>', whatever follows.
      {"<? <a><b><c>", 2},  // "<? <a>" is one node
      {"<?pi ?> <a>", 1},
      {"<!DOCTYPE x [ <!ENTITY e 'v'> ]> <a><b>", 2},
      {"<1 x=\"> <a><b>\">", 2},
      // A declaration reads quoted values of its own attributes only.
      {"<?xml version=\"> <a>\" ?><b>", 1},
      {"<?xml x=\"> <a><b>\" ?>", 2},
      {"<?XML Encoding='>' ?><a>", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlNestingDepth(c.text), c.depth) << c.text;
}

TEST(XmlSafetyProblem, RefusesDeepNestingBehindEveryConstruct) {
  const std::string deep = Repeat("<a>", 100000);
  const std::string fronts[] = {"",
                                "<?",
                                "<?pi",
                                "<!-- c -->",
                                "<!---->",
                                "<![CDATA[ x ]]>",
                                "<!DOCTYPE x>",
                                "<?xml version=\"1.0\"?>",
                                "<x a=\">\">",
                                "<Configuration><!-- -->"};
  for (const std::string& front : fronts) {
    SCOPED_TRACE(front);
    EXPECT_EQ(XmlSafetyProblem(front + deep), "Document nested too deeply");
    // And the parser is never reached: a crash would end the test here.
    TiXmlDocument document;
    std::string error;
    EXPECT_FALSE(manager::ParseXmlChecked(front + deep, document, error));
  }
  EXPECT_EQ(XmlSafetyProblem(Repeat("<a>", 10) + Repeat("</a>", 10), {1 << 20, 10}), "");
  EXPECT_EQ(XmlSafetyProblem(Repeat("<a>", 11), {1 << 20, 10}), "Document nested too deeply");
  EXPECT_EQ(XmlSafetyProblem(std::string(101, ' '), {100, 10}), "Document too large");
}

TEST(XmlSafetyProblem, RefusesBytesTheParserWouldReadDifferently) {
  struct Case {
    std::string text;
    bool safe;
  } cases[] = {
      {"<a t=\"caf\xC3\xA9\"/>", true},                  // proper UTF-8
      {"<a t=\"\xF0\"><b y=\">" + Repeat("<a>", 50) + "\"/>", false},  // a lead byte swallowing '"'
      {"<a>\xE0<b></a>", false},                          // ... and '<'
      {"<a>\xC3", false},                                 // ... and the end of the text
      {"<?xml version=\"1.0\" encoding=\"\xC3\xA9\"?><a/>", false},
      {"<a>&#x41;&#65;&amp;</a>", true},
      {"<a>&#x3c</a><b>&#x41;</b>", false},  // the reference would run over "</a><b>"
      {"<a t=\"&#\"><b>x;</b></a>", false},
      {std::string("<a/>\0<b>", 8) + Repeat("<a>", 300), true},  // the parser stops at NUL
  };
  for (const Case& c : cases) EXPECT_EQ(XmlSafetyProblem(c.text).empty(), c.safe) << c.text;
}

// Random documents built from the pieces where parsers and checks tend to
// disagree: whenever the check lets a document through, the tree TinyXML
// builds from it is never deeper than the check said.
TEST(XmlSafetyProblem, NeverSeesLessNestingThanTheParser) {
  const std::vector<std::string> pieces = {
      "<a>",  "</a>", "<b/>", "<c x='1'>", "</c>", "<?",     "<?xml ", "?>",      "<!--",      "-->",
      "<![CDATA[", "]]>", "<!DOCTYPE ", "<!", ">", "\"",     "'",      " x=",     "version=", "encoding=",
      "=",    "t",    "<",    "&#x41;",    "&lt;", "&#x3c", " ",      "/",       "\xC3\xA9",  "<1",
      "<_d>", "</_d>", "&#", ";",      "x",      "&amp;"};
  std::mt19937 random(20061207);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 40);
  int parsed = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    if (!XmlSafetyProblem(text, {1 << 20, 1000}).empty()) continue;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    ++parsed;
    ASSERT_GE(XmlNestingDepth(text), TreeDepth(document)) << text;
  }
  EXPECT_GT(parsed, 10000);
}

}  // namespace
