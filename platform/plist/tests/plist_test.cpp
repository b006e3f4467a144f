// Property-list values, their bytes and their files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/plist.h"

namespace {

using plist::Value;

// Values picked for what could get lost on the way: a text with non-ASCII letters and a <, which
// XML must escape, the largest int64_t, 0.1, which has no exact binary form, empty data and an
// empty array.
Value sample() {
    plist::Dict settings;
    settings["serial"] = "A1234567890";
    settings["name"] = "名刺スキャナ <本社>";
    settings["port"] = 8449;
    settings["offset"] = int64_t{-5};
    settings["big"] = int64_t{9223372036854775807};
    settings["ratio"] = 0.1;
    settings["enabled"] = true;
    settings["image"] = plist::Data{0x00, 0xFF, 0x10};
    settings["empty"] = plist::Data{};
    settings["when"] = plist::Date(std::chrono::seconds(157766400));  // 1975-01-01 UTC
    settings["list"] = plist::Array{Value(1), Value("two"), Value(plist::Array{})};
    plist::Dict root;
    root["autoSaveSettings"] = plist::Dict{{"A1234567890", Value(std::move(settings))}};
    return Value(std::move(root));
}

// Binary property lists written by hand, for frames our own writer never makes: objects with
// 4-byte references and offsets.
using Bytes = std::vector<uint8_t>;

// Writes the low 32 bits, highest byte first: 1000 becomes 00 00 03 E8. Anything above 32 bits is
// lost.
void put32(Bytes &out, uint64_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The type sits in the high four bits and the count in the low four, so an array of 2 starts with
// A2. From 15 on the low bits are F and the count follows as an integer object, 0x12 for four
// bytes: a text of 1000 gives 5F 12 00 00 03 E8.
Bytes marker(uint8_t type, uint64_t count) {
    Bytes out;
    if (count < 15) {
        out.push_back(static_cast<uint8_t>(type << 4 | count));
    } else {
        out.push_back(static_cast<uint8_t>(type << 4 | 0x0F));
        out.push_back(0x12);
        put32(out, count);
    }
    return out;
}

// refs are indexes into the object list given to binaryList, not offsets, and are not checked, so
// a test can point at nothing or build a cycle.
Bytes arrayObject(const std::vector<uint64_t> &refs) {
    Bytes out = marker(0xA, refs.size());
    for (uint64_t ref : refs) put32(out, ref);
    return out;
}

Bytes dictObject(const std::vector<uint64_t> &keys, const std::vector<uint64_t> &values) {
    Bytes out = marker(0xD, keys.size());
    for (uint64_t ref : keys) put32(out, ref);
    for (uint64_t ref : values) put32(out, ref);
    return out;
}

Bytes asciiObject(const std::string &text) {
    Bytes out = marker(0x5, text.size());
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

Bytes utf16Object(const std::u16string &text) {
    Bytes out = marker(0x6, text.size());
    for (char16_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit >> 8));
        out.push_back(static_cast<uint8_t>(unit));
    }
    return out;
}

// Lays out the header, the objects, the table of their offsets and the 32-byte trailer. The
// offsets are taken while the objects are appended, so they count from the start of the header.
Bytes binaryList(const std::vector<Bytes> &objects, uint64_t root = 0) {
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint64_t> offsets;
    for (const Bytes &object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const uint64_t table = out.size();
    for (uint64_t offset : offsets) put32(out, offset);
    // The trailer: six zero bytes, the sizes of an offset and of a reference (4 each), then three
    // 64-bit numbers, the object count, the root index and the table offset. put32 fills only
    // their low halves, hence the four zeros before each.
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 4, 4, 0, 0, 0, 0});
    put32(out, objects.size());
    out.insert(out.end(), {0, 0, 0, 0});
    put32(out, root);
    out.insert(out.end(), {0, 0, 0, 0});
    put32(out, table);
    return out;
}

// A request frame: {"selector": selector, "arguments": []}.
Bytes requestFrame(const Bytes &selector, const Bytes &key = asciiObject("selector")) {
    return binaryList(
        {dictObject({1, 2}, {3, 4}), key, asciiObject("arguments"), selector, arrayObject({})});
}

// count arrays, each holding the next; the last is empty.
Bytes nestedArrays(uint64_t count) {
    std::vector<Bytes> objects;
    for (uint64_t i = 0; i + 1 < count; ++i) objects.push_back(arrayObject({i + 1}));
    objects.push_back(arrayObject({}));
    return binaryList(objects);
}

std::string nestedXml(size_t count) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (size_t i = 0; i < count; ++i) xml += "<array>";
    for (size_t i = 0; i < count; ++i) xml += "</array>";
    return xml + "</plist>";
}

Bytes bytesOf(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

// count arrays hidden inside a quoted attribute value of <plist> that a reader taking the
// other quote for its own would skip: a='>' then the arrays, then '.
std::string quotedNestingXml(size_t count, char quote) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\" a=";
    xml += quote;
    xml += '>';
    for (size_t i = 0; i < count; ++i) xml += "<array>";
    for (size_t i = 0; i < count; ++i) xml += "</array>";
    xml += quote;
    return xml + "></plist>";
}

TEST(Plist, RoundTripsInBothForms) {
    for (plist::Format format : {plist::Format::Xml, plist::Format::Binary}) {
        std::optional<std::vector<uint8_t>> bytes = plist::serialize(sample(), format);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(plist::parse(*bytes), sample());
    }
}

TEST(Plist, TypedAccessAndDictionaryHelpers) {
    Value v = sample();
    const Value *settings = v.get("autoSaveSettings")->get("A1234567890");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(*settings->get("port")->integer(), 8449);
    // Asking for the wrong type or a missing key gives a null pointer, and so does get on a text.
    // set is stricter: on the number below it throws.
    EXPECT_EQ(settings->get("port")->string(), nullptr);
    EXPECT_EQ(settings->get("missing"), nullptr);
    EXPECT_EQ(settings->get("name")->get("x"), nullptr);
    EXPECT_EQ(settings->get("list")->type(), Value::Type::Array);

    Value dict{plist::Dict{}};
    dict.set("a", 1);
    dict.set("a", "replaced");
    EXPECT_EQ(*dict.get("a")->string(), "replaced");
    Value number(3);
    EXPECT_THROW(number.set("a", 1), std::logic_error);
    EXPECT_TRUE(Value().isNull());
}

TEST(Plist, TheNullMarkerIsNeverWritten) {
    Value row{plist::Dict{{"name", Value("x")}, {"memo", Value(plist::Null{})}}};
    EXPECT_EQ(plist::serialize(row, plist::Format::Xml), std::nullopt);
    EXPECT_EQ(plist::serialize(row, plist::Format::Binary), std::nullopt);
    EXPECT_EQ(plist::serialize(Value(), plist::Format::Xml), std::nullopt);
    EXPECT_FALSE(plist::writeFile(std::string(std::getenv("HOME")) + "/null.plist", row));
    // writeFile serialises before it creates its temporary file, so a refused value leaves nothing
    // in the folder.
    EXPECT_FALSE(std::filesystem::exists(std::string(std::getenv("HOME")) + "/null.plist"));
}

TEST(Plist, TextsThatNoPropertyListHoldsAreRefused) {
    // The length is given because a C string would end at the NUL. FF can start no UTF-8
    // character, and E3 81 is a three-byte character cut after two. Each is tried as a value and
    // as a key.
    const std::string bad[] = {std::string("a\0b", 3), "\xFF", "\xE3\x81"};
    for (const std::string &text : bad) {
        EXPECT_EQ(plist::serialize(Value(text), plist::Format::Xml), std::nullopt);
        EXPECT_EQ(plist::serialize(Value(plist::Dict{{text, Value(1)}}), plist::Format::Xml),
                  std::nullopt);
    }
    EXPECT_EQ(plist::serialize(Value(std::nan("")), plist::Format::Xml), std::nullopt);
}

TEST(Plist, DatesKeepWholeSecondsAndTheirRange) {
    plist::Date fractional =
        plist::Date(std::chrono::seconds(157766400)) + std::chrono::milliseconds(750);
    auto bytes = plist::serialize(Value(fractional), plist::Format::Binary);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*plist::parse(*bytes)->date(), plist::Date(std::chrono::seconds(157766400)));
    // 73,000 days after 1970 is in the year 2169, while signed 32-bit seconds from 2001 end in
    // 2069.
    plist::Date far = plist::Date(std::chrono::hours(24 * 365 * 200));
    EXPECT_EQ(plist::serialize(Value(far), plist::Format::Xml), std::nullopt);
}

TEST(Plist, BytesThatAreNoPropertyListGiveNothing) {
    // The first is neither form. The second closes plist while the dict is still open. The third
    // has the binary header but only 10 bytes, too few for a 32-byte trailer.
    const std::string inputs[] = {"garbage", "<plist><dict><key>a</key></plist>",
                                  "bplist00\x01\x02"};
    for (const std::string &input : inputs) {
        std::vector<uint8_t> bytes(input.begin(), input.end());
        EXPECT_EQ(plist::parse(bytes), std::nullopt) << input;
    }
    EXPECT_EQ(plist::parse(nullptr, 0), std::nullopt);
}

TEST(Plist, DeepNestingIsRefused) {
    Value deep(1);
    // A fixed count, so it has to stay above kMaxDepth if that limit is raised.
    for (int i = 0; i < 600; ++i) deep = Value(plist::Array{deep});
    EXPECT_EQ(plist::serialize(deep, plist::Format::Xml), std::nullopt);
}

TEST(Plist, HandWrittenFramesAreReadLikeOurOwn) {
    std::optional<Value> request = plist::parse(requestFrame(utf16Object(u"getStatus:")));
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, Value(plist::Dict{{"selector", Value("getStatus:")},
                                          {"arguments", Value(plist::Array{})}}));
    // One text shared by several references is fine.
    std::optional<Value> shared =
        plist::parse(binaryList({arrayObject({1, 1, 1}), asciiObject("same")}));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->array()->size(), 3u);
}

TEST(Plist, TextsAndKeysHoldingUPlus0000AreRefusedWithoutAborting) {
    // A NUL as value and as key, in UTF-16, in ASCII and in XML. Explicit lengths keep the texts
    // from ending at the NUL.
    const Bytes frames[] = {
        requestFrame(utf16Object(std::u16string(u"\u00e9\u0000", 2))),
        requestFrame(asciiObject(std::string("a\0b", 3))),
        requestFrame(utf16Object(u"getStatus:"), utf16Object(std::u16string(u"selector\u0000", 9))),
        requestFrame(utf16Object(u"getStatus:"), asciiObject(std::string("sel\0", 4))),
        bytesOf(std::string("<plist><array><string>a\0b</string></array></plist>", 51)),
        bytesOf(std::string("<plist><dict><key>a\0</key><string>x</string></dict></plist>", 60)),
    };
    for (const Bytes &frame : frames) {
        EXPECT_NE(plist::checkBytes(frame.data(), frame.size()), "");
        EXPECT_EQ(plist::parse(frame), std::nullopt);
    }
}

TEST(Plist, NestingBeyondTheLimitIsRefusedBeforeParsing) {
    // 100,000 levels in both forms: refused at once, nothing parsed or freed recursively.
    EXPECT_EQ(plist::parse(nestedArrays(100000)), std::nullopt);
    const Bytes deep = nestedArrays(100000);
    EXPECT_EQ(plist::checkBytes(deep.data(), deep.size()), "nesting too deep");
    EXPECT_EQ(plist::parse(bytesOf(nestedXml(100000))), std::nullopt);

    // The limit itself: kMaxDepth + 1 containers put the innermost at depth kMaxDepth.
    EXPECT_TRUE(plist::parse(nestedArrays(plist::kMaxDepth + 1)));
    EXPECT_EQ(plist::parse(nestedArrays(plist::kMaxDepth + 2)), std::nullopt);
    EXPECT_TRUE(plist::parse(bytesOf(nestedXml(plist::kMaxDepth + 1))));
    EXPECT_EQ(plist::parse(bytesOf(nestedXml(plist::kMaxDepth + 2))), std::nullopt);

    // Depth reached through an object met before on a shallower path still counts.
    std::vector<Bytes> objects{arrayObject({1, 2})};
    objects.push_back(arrayObject({}));  // 1: met first, shallow
    // Object i holds i + 1, which makes a chain 0, 2, 3 and so on to kMaxDepth + 2, whose array
    // holds object 1. Object 1 is thus at depth 1 by the short way and at kMaxDepth + 2 by the
    // long one.
    for (uint64_t i = 2; i < plist::kMaxDepth + 2; ++i) objects.push_back(arrayObject({i + 1}));
    objects.push_back(arrayObject({1}));
    EXPECT_EQ(plist::parse(binaryList(objects)), std::nullopt);
}

TEST(Plist, NestingInsideAQuotedAttributeCannotBypassTheCount) {
    // The levels after a='> are read as elements, not as the attribute's value: libplist took
    // them so, and the count must too. Either quote, and the full 200,000 levels.
    for (char quote : {'\'', '"'}) {
        const Bytes deep = bytesOf(quotedNestingXml(200000, quote));
        const std::string why = plist::checkBytes(deep.data(), deep.size());
        EXPECT_NE(why, "") << quote;
        std::string parseWhy;
        EXPECT_EQ(plist::parse(deep.data(), deep.size(), parseWhy), std::nullopt);
        EXPECT_EQ(parseWhy, why);
    }
    // Levels after a well-formed quoted attribute are counted like any others.
    std::string deep = "<plist a='>' b=\"'\">";
    for (int i = 0; i < plist::kMaxDepth + 2; ++i) deep += "<array>";
    for (int i = 0; i < plist::kMaxDepth + 2; ++i) deep += "</array>";
    deep += "</plist>";
    const Bytes deepBytes = bytesOf(deep);
    EXPECT_EQ(plist::checkBytes(deepBytes.data(), deepBytes.size()), "nesting too deep");
    // The reader judges a quoted '>' as XML does: inside a well-formed value it is text.
    EXPECT_EQ(plist::parse(bytesOf("<plist a='x>y' b=\"'\"><true/></plist>")), Value(true));
}

TEST(Plist, XmlFormsAreReadAsXmlGivesThem) {
    struct Case {
        const char *xml;
        Value expected;
    };
    // Some of these traced through the reader: in the second, the ] and > stand in a comment
    // within the subset and do not end it. In the fourth, the ampersand entity is resolved outside
    // CDATA but stays as written inside. AP8Q gives 00 FF 10 despite the newline and tab after it.
    // 18446744073709551615 has all 64 bits set, which as int64_t is -1. The bare array at the end
    // shows that plist around the value is optional.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//A//DTD "
         "PLIST 1.0//EN\" \"http://x/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n"
         "<string>a</string>\n</plist>\n",
         Value("a")},
        {"<!DOCTYPE plist [<!ENTITY e 'x'> <!-- ] > -->]><plist><integer>7</integer></plist>",
         Value(7)},
        {"<plist><!-- <array> --><array><!-- c --><integer> -3 </integer><?pi x?></array></plist>",
         Value(plist::Array{Value(-3)})},
        {"<plist><string>&lt;&amp;&gt;&quot;&apos;&#65;&#x3042;<![CDATA[<a>&amp;]]></string></"
         "plist>",
         Value("<&>\"'A\u3042<a>&amp;")},
        {"<plist><dict><key>k</key><data>AP8Q\n\t</data><key>e</key><data/></dict></plist>",
         Value(plist::Dict{{"k", Value(plist::Data{0x00, 0xFF, 0x10})}, {"e", plist::Data{}}})},
        {"<plist><array><true/><false></false><string/><dict/><array/></array></plist>",
         Value(plist::Array{Value(true), Value(false), Value(""), Value(plist::Dict{}),
                            Value(plist::Array{})})},
        {"<plist><array><integer>0x10</integer><integer>18446744073709551615</integer>"
         "<real>-2.5e3</real></array></plist>",
         Value(plist::Array{Value(16), Value(int64_t{-1}), Value(-2500.0)})},
        {"<plist><date>1975-01-01T00:00:00Z</date></plist>",
         Value(plist::Date(std::chrono::seconds(157766400)))},
        {"\xEF\xBB\xBF<plist><string>\xE5\x90\x8D</string></plist>", Value("\u540D")},
        {"<array><integer>1</integer></array>", Value(plist::Array{Value(1)})},
    };
    for (const Case &c : cases) {
        std::string why;
        const Bytes bytes = bytesOf(c.xml);
        std::optional<Value> value = plist::parse(bytes.data(), bytes.size(), why);
        ASSERT_TRUE(value) << c.xml << ": " << why;
        EXPECT_EQ(*value, c.expected) << c.xml;
        EXPECT_EQ(plist::checkBytes(bytes.data(), bytes.size()), "") << c.xml;
    }
}

TEST(Plist, XmlThatIsNoPropertyListIsRefusedWithItsReason) {
    // The reasons are compared word for word, so rewording a message in the reader means changing
    // it here. A few traced: 12a leaves the a unread, A$== fails at the $, month 13 is out of
    // range, the byte C3 lacks its second byte, and the x element comes after plist has closed,
    // when read accepts no further element.
    const std::pair<const char *, const char *> cases[] = {
        {"<plist><array></dict></plist>", "mismatched end tag"},
        {"<plist><dict><key>a</key></dict></plist>", "dictionary key without a value"},
        {"<plist><dict><string>a</string></dict></plist>", "dictionary value without a key"},
        {"<plist><true/><true/></plist>", "more than one value in plist"},
        {"<plist><array>x</array></plist>", "text or markup where an element belongs"},
        {"<plist><object/></plist>", "unknown element"},
        {"<plist><integer>12a</integer></plist>", "bad value text"},
        {"<plist><data>A$==</data></plist>", "bad value text"},
        {"<plist><date>1975-13-01T00:00:00Z</date></plist>", "bad value text"},
        {"<plist><string>&bogus;</string></plist>", "unknown entity"},
        {"<plist><string>&#0;</string></plist>", "bad character reference"},
        {"<plist><string>\xC3</string></plist>", "text is no UTF-8 or holds U+0000"},
        {"<plist a='<'><true/></plist>", "'<' in an attribute value"},
        {"<plist a=b><true/></plist>", "unquoted attribute value"},
        {"<plist><string><b/></string></plist>", "element inside a text"},
        {"<plist><array><!-- open", "unterminated markup"},
        {"<plist><array>", "unexpected end"},
        {"<plist><true/></plist><x/>", "bytes after the root value"},
    };
    for (const auto &[xml, reason] : cases) {
        const Bytes bytes = bytesOf(xml);
        EXPECT_EQ(plist::checkBytes(bytes.data(), bytes.size()), reason) << xml;
        EXPECT_EQ(plist::parse(bytes), std::nullopt) << xml;
    }
}

TEST(Plist, BrokenBinaryFramesAreRefused) {
    Bytes cut = requestFrame(asciiObject("getStatus:"));
    // Bytes 20 to 23 lie inside the dict's references (it starts at 8 and is 17 long). Removing
    // them shifts all that follows by four, while the offsets and the trailer keep their old
    // numbers.
    cut.erase(cut.begin() + 20, cut.begin() + 24);
    Bytes badOffset = requestFrame(asciiObject("getStatus:"));
    // The last 32 bytes are the trailer, so this is the low byte of the last table entry: 55
    // becomes 240, while the frame has 108 bytes.
    badOffset[badOffset.size() - 32 - 1] = 0xF0;  // the last object's offset past the table
    Bytes longText = binaryList({marker(0x5, 1000)});
    const Bytes frames[] = {
        binaryList({arrayObject({0})}),                       // an array holding itself
        binaryList({arrayObject({1}), arrayObject({0})}),     // a cycle of two
        binaryList({arrayObject({5})}),                       // a reference to no object
        binaryList({dictObject({1}, {1}), arrayObject({})}),  // a key that is no text
        binaryList({Bytes{0x70}}),                            // an unknown object type
        binaryList({arrayObject({})}, 1),                     // a root past the objects
        cut,
        badOffset,
        longText,
    };
    for (const Bytes &frame : frames) {
        EXPECT_NE(plist::checkBytes(frame.data(), frame.size()), "");
        EXPECT_EQ(plist::parse(frame), std::nullopt);
    }
}

TEST(Plist, SharedObjectsThatExpandWithoutBoundAreRefused) {
    // 64 arrays, each holding the next twice: 2^64 nodes once expanded.
    std::vector<Bytes> objects;
    // Each of these arrays takes 9 bytes and the frame 864 in all, yet every level doubles the
    // nodes. No reference is wrong and there is no cycle, so the check has to count the nodes as
    // expanded.
    for (uint64_t i = 0; i < 63; ++i) objects.push_back(arrayObject({i + 1, i + 1}));
    objects.push_back(arrayObject({}));
    Bytes frame = binaryList(objects);
    EXPECT_EQ(plist::checkBytes(frame.data(), frame.size()),
              "shared objects expand beyond the frame");
}

TEST(Plist, FilesAreWrittenWholeAndReadBack) {
    // HOME has to be set and writable, and the folder new or empty, since its entries are counted
    // below and broken is left in it at the end.
    std::string folder = std::string(std::getenv("HOME")) + "/settings";
    std::filesystem::create_directories(folder);
    std::string path = folder + "/daemon.settings";
    ASSERT_TRUE(plist::writeFile(path, sample()));
    EXPECT_EQ(plist::readFile(path), sample());
    // Writes over the existing file in the other form; readFile is not told the form and has to
    // find it from the bytes.
    ASSERT_TRUE(plist::writeFile(path, Value(plist::Dict{}), plist::Format::Binary));
    EXPECT_EQ(plist::readFile(path), Value(plist::Dict{}));
    // Nothing but the file is left in the folder.
    int entries = 0;
    // The iterator lists names with a leading dot too, so a temporary file left by writeFile would
    // be counted. This has to run before broken is made.
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(plist::readFile(folder + "/missing"), std::nullopt);
    EXPECT_FALSE(plist::writeFile(folder + "/no/such/folder.plist", sample()));
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before readFile opens it.
    std::ofstream(folder + "/broken") << "<plist>";
    EXPECT_EQ(plist::readFile(folder + "/broken"), std::nullopt);
}

}  // namespace
