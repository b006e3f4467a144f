// XML documents as nested dictionaries.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "test_support.h"
#include "vq/zq_xml.h"

namespace {

using plist::Array;
using plist::Dict;

// Feeds XML text to ZQXml and compares the result with hand-built plist dictionaries. Elements and
// attributes become keys of the dictionary around them, text goes under "value", and a repeated
// name collects its items in an array. The first test runs a table of good documents. The others
// cover the error that a parser object keeps between calls, and an entity that points to a file.
struct XmlCase {
    const char *what;
    std::string xml;
    Dict root;
};

TEST(ZQXml, DocumentsBecomeNestedDictionaries) {
    const XmlCase cases[] = {
        {"a repeated name becomes an array", "<a><b/><b/></a>",
         Dict{{"a", Dict{{"b", Array{Dict{}, Dict{}}}}}}},
        {"a third one extends it", "<a><b>1</b><b>2</b><b>3</b></a>",
         Dict{{"a", Dict{{"b", Array{Dict{{"value", "1"}}, Dict{{"value", "2"}},
                                     Dict{{"value", "3"}}}}}}}},
        {"text after a child's end is the parent's value, text before it is dropped",
         "<a>before<b>x</b>after</a>",
         Dict{{"a", Dict{{"b", Dict{{"value", "x"}}}, {"value", "after"}}}}},
        {"indentation becomes whitespace values", "<a>\n  <b k=\"v\">x</b>\n</a>",
         Dict{{"a", Dict{{"b", Dict{{"k", "v"}, {"value", "x"}}}, {"value", "\n"}}}}},
        {"an attribute and a child of one name merge, the attribute first",
         "<a b=\"attr\"><b>child</b></a>",
         Dict{{"a", Dict{{"b", Array{"attr", Dict{{"value", "child"}}}}}}}},
        {"names keep their prefixes, entities and CDATA are text",
         "<p:a xmlns:p=\"urn:x\" p:k=\"1&lt;2\"><![CDATA[<t>]]>&amp;</p:a>",
         Dict{{"p:a", Dict{{"xmlns:p", "urn:x"}, {"p:k", "1<2"}, {"value", "<t>&"}}}}},
        {"an empty element is an empty dictionary", "<?xml version=\"1.0\"?><a/>",
         Dict{{"a", Dict{}}}},
    };
    for (const XmlCase &c : cases) {
        // A new parser for each case, since an error stays on the object across later good
        // documents.
        vq::ZQXml xml;
        EXPECT_EQ(xml.dictionaryForXMLString(c.xml), c.root) << c.what;
        EXPECT_FALSE(xml.parseError()) << c.what;
    }
}

TEST(ZQXml, MalformedDocumentGivesNothingAndAnError) {
    vq::ZQXml xml;
    EXPECT_EQ(xml.dictionaryForXMLString("<a>\n<b></a>"), std::nullopt);
    ASSERT_TRUE(xml.parseError());
    EXPECT_EQ(xml.parseError()->line, 2);
    EXPECT_FALSE(xml.parseError()->message.empty());
    // A later good document parses; the earlier error stays until another failure.
    EXPECT_EQ(xml.dictionaryForXMLString("<ok/>"), (Dict{{"ok", Dict{}}}));
    EXPECT_EQ(xml.parseError()->line, 2);
    EXPECT_EQ(xml.objectWithData(std::vector<uint8_t>()), std::nullopt);
    // Empty data fails as well and replaces the stored error, so the line goes from 2 to 1.
    EXPECT_EQ(xml.parseError()->line, 1);
}

TEST(ZQXml, ExternalEntityFilesAreNeverRead) {
    const std::string path = vqtest::home() + "/secret.txt";
    // The file does exist, so a missing file cannot explain its absence from the result.
    vqtest::writeText(path, "SECRET");
    vq::ZQXml xml;
    std::optional<Dict> root = xml.dictionaryForXMLString(
        "<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + path + "\">]><a>x&e;y</a>");
    ASSERT_TRUE(root);
    // The reference adds nothing and the text on both sides joins to "xy".
    EXPECT_EQ(*root, (Dict{{"a", Dict{{"value", "xy"}}}}));
}

}  // namespace
