// The event parser: events in order, names as written, no files read, bounded expansion and
// nesting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/xml.h"

namespace {

// Writes every event as one line of text.
class Recorder : public platform::xml::Handler {
public:
    void didStartElement(std::string_view name,
                         const std::vector<platform::xml::Attribute> &attributes) override {
        std::string line = "start " + std::string(name);
        for (const auto &a : attributes) line += " " + a.name + "=" + a.value;
        // Text gathered so far came before this tag, so it has to be recorded first to keep
        // document order.
        flush();
        events.push_back(line);
    }
    void didEndElement(std::string_view name) override {
        flush();
        events.push_back("end " + std::string(name));
    }
    // Only gathers; the text becomes an event at the next tag or error.
    void foundCharacters(std::string_view text) override { pending += text; }
    void parseErrorOccurred(const platform::xml::Error &e) override {
        // Keeps the text that arrived before the error, which would otherwise stay pending and
        // never show among the events.
        flush();
        errors.push_back(e);
    }
    std::vector<std::string> events;
    std::vector<platform::xml::Error> errors;

private:
    // Pieces of character data are joined, as expat may split them anywhere.
    void flush() {
        if (!pending.empty()) events.push_back("text [" + pending + "]");
        pending.clear();
    }
    std::string pending;
};

bool parseText(const std::string &text, Recorder &recorder) {
    // The length comes from the string and not from a terminating zero, so UTF-16 text with its
    // zero bytes passes whole.
    return platform::xml::parse(reinterpret_cast<const uint8_t *>(text.data()), text.size(),
                                recorder);
}

TEST(Xml, ReportsEventsInDocumentOrder) {
    Recorder r;
    ASSERT_TRUE(
        parseText("<?xml version=\"1.0\"?>\n"
                  "<ns:a xmlns:ns=\"urn:x\" ns:k=\"v&amp;w\">x<b/>y<![CDATA[<z>]]></ns:a>",
                  r));
    // The namespace declaration appears as an ordinary attribute, and "y" and the CDATA section
    // after it form one text event.
    EXPECT_EQ(r.events, (std::vector<std::string>{"start ns:a xmlns:ns=urn:x ns:k=v&w", "text [x]",
                                                  "start b", "end b", "text [y<z>]", "end ns:a"}));
    EXPECT_TRUE(r.errors.empty());
}

TEST(Xml, ReadsUtf16Documents) {
    // The byte order mark FF FE announces little-endian UTF-16, in which an ASCII character is its
    // own byte followed by a zero byte. The handler still receives UTF-8.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("<a>z</a>")) utf16 += std::string{c, '\0'};
    Recorder r;
    ASSERT_TRUE(parseText(utf16, r));
    EXPECT_EQ(r.events, (std::vector<std::string>{"start a", "text [z]", "end a"}));
}

TEST(Xml, MalformedDocumentsReportOneError) {
    // The number is the line on which the error is expected: the unquoted attribute value stands
    // after a line break, hence 2.
    const std::pair<std::string, int64_t> cases[] = {
        {"", 1}, {"<a>", 1}, {"<a></b>", 1}, {"<a>\n<b x=1/></a>", 2}, {"text", 1},
    };
    for (const auto &[text, line] : cases) {
        Recorder r;
        EXPECT_FALSE(parseText(text, r)) << text;
        ASSERT_EQ(r.errors.size(), 1u) << text;
        EXPECT_EQ(r.errors[0].line, line) << text;
        EXPECT_FALSE(r.errors[0].message.empty());
    }
}

TEST(Xml, NeverReadsAnExternalEntity) {
    std::string path = std::string(std::getenv("HOME")) + "/secret.txt";
    std::ofstream(path) << "SECRET";
    Recorder r;
    // The first document names the file as an entity used in its content, the second as its
    // external DTD. Whether they parse is not checked, only that the file's text reaches no event.
    parseText("<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + path + "\">]><a>&e;</a>", r);
    parseText("<!DOCTYPE a SYSTEM \"file://" + path + "\"><a>x</a>", r);
    for (const std::string &event : r.events) EXPECT_EQ(event.find("SECRET"), std::string::npos);
}

TEST(Xml, RefusesExponentialEntityExpansion) {
    // e0 has 64 characters and each further entity repeats the one before ten times, so e9 would
    // expand to 64 * 10^9 characters from a document of less than 1 KB. The parser's limit on
    // amplification has to stop it long before that.
    std::string doc = "<!DOCTYPE a [<!ENTITY e0 \"" + std::string(64, 'x') + "\">";
    for (int i = 1; i < 10; ++i) {
        doc += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) doc += "&e" + std::to_string(i - 1) + ";";
        doc += "\">";
    }
    doc += "]><a>&e9;</a>";
    Recorder r;
    EXPECT_FALSE(parseText(doc, r));
    ASSERT_EQ(r.errors.size(), 1u);
}

TEST(Xml, RefusesNestingBeyondTheBound) {
    auto nested = [](size_t depth) {
        std::string doc;
        for (size_t i = 0; i < depth; ++i) doc += "<e>";
        for (size_t i = 0; i < depth; ++i) doc += "</e>";
        return doc;
    };
    // The bound itself is still allowed: the parser counts an element before comparing, so 512
    // levels pass and the 513th start tag is refused.
    Recorder ok;
    EXPECT_TRUE(parseText(nested(platform::xml::kMaxDepth), ok));
    Recorder deep;
    EXPECT_FALSE(parseText(nested(platform::xml::kMaxDepth + 1), deep));
    ASSERT_EQ(deep.errors.size(), 1u);
    // The parser stops expat itself here, so the error must carry the parser's own code and not
    // the one expat gives for a stopped parse.
    EXPECT_EQ(deep.errors[0].code, platform::xml::kErrorTooDeep);
}

}  // namespace
