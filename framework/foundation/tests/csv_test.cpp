// CSV lines, CSV files and their encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "vq/zq_csv.h"

namespace {

using Encoding = vq::ZQCSV::Encoding;
using Rows = std::vector<vq::ZQCSV::Row>;
using Bytes = std::vector<uint8_t>;

TEST(ZQCSV, FormatQuotesEveryField) {
    // Numbers are quoted like texts, and a quote inside a field is doubled.
    EXPECT_EQ(vq::ZQCSV::format({"plain", "say \"hi\"", 12}),
              "\"plain\",\"say \"\"hi\"\"\",\"12\"");
    EXPECT_EQ(vq::ZQCSV::format({}), "");
    // One empty field gives a pair of quotes while a row without fields gives nothing, so the two
    // stay distinct.
    EXPECT_EQ(vq::ZQCSV::format({""}), "\"\"");
    // True is written as 1 and null as an empty field. Commas and line breaks go in unchanged, as
    // the surrounding quotes protect them.
    EXPECT_EQ(vq::ZQCSV::format({1.5, true, plist::Null(), -7, "a,b\nc"}),
              "\"1.5\",\"1\",\"\",\"-7\",\"a,b\nc\"");
}

struct ReadCase {
    const char *what;
    std::string file;
    Rows rows;
};

TEST(ZQCSV, ReadsRowsThroughTheStateMachine) {
    // A line break inside quotes always comes back as \n, whatever ended the line in the file. A
    // field still open at the end has \n added for its last line too, hence "open\nrest\n". Some
    // literals are split after a hex escape because a following a to f would be read as a further
    // hex digit.
    const ReadCase cases[] = {
        {"an empty middle field", "a,,b", {{"a", "", "b"}}},
        {"a trailing comma", "a,\n", {{"a", ""}}},
        {"a leading comma", ",a\n", {{"", "a"}}},
        {"a quoted line break", "\"x\ny\",z\n", {{"x\ny", "z"}}},
        {"an empty line inside quotes is lost", "\"x\n\ny\"\n", {{"x\ny"}}},
        {"quotes inside an unquoted field", "a\"b\"c,d\n", {{"a\"b\"c", "d"}}},
        {"characters after a closing quote", "\"ab\"c\n", {{"abc"}}},
        {"a doubled quote", "\"q\"\"q\",\"\"\n", {{"q\"q", ""}}},
        {"a quoted field open at the end", "a,\"open\nrest", {{"a", "open\nrest\n"}}},
        {"a final line break", "a\nb\n", {{"a"}, {"b"}}},
        {"empty lines skipped", "a\n\n\nb", {{"a"}, {"b"}}},
        {"CR LF line ends", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"CR LF inside quotes", "\"x\r\ny\"\r\n", {{"x\ny"}}},
        {"the other line breaks",
         "a\xC2\x85"
         "b\xE2\x80\xA8"
         "c\xE2\x80\xA9"
         "d\x0B"
         "e\x0C"
         "f",
         {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}}},
        {"a UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "a,b",
         {{"a", "b"}}},
        {"multi-byte characters", "名刺,\"会社\"\n", {{"名刺", "会社"}}},
        {"an empty file", "", {}},
        {"only line breaks", "\n\r\n", {}},
    };
    const std::string path = vqtest::home() + "/rows.csv";
    // Every case overwrites the same file, so the text must be written before each parse.
    for (const ReadCase &c : cases) {
        vqtest::writeText(path, c.file);
        EXPECT_EQ(vq::ZQCSV::parse(path), c.rows) << c.what;
    }
}

TEST(ZQCSV, UnreadableFileGivesNothing) {
    // An unreadable path gives no value, whereas the empty file in the test above gives a value
    // with no rows. Callers can tell the two apart.
    EXPECT_EQ(vq::ZQCSV::parse(vqtest::home() + "/missing.csv"), std::nullopt);
    // The path of a folder counts as unreadable too.
    EXPECT_EQ(vq::ZQCSV::parse(vqtest::home()), std::nullopt);
}

TEST(ZQCSV, ReadsShiftJisAndUtf16Files) {
    // The first file is Shift_JIS, where B1 alone is a half-width ｱ. The other two begin with a
    // byte-order mark, FF FE or FE FF, which decides how the following byte pairs are read and
    // does not end up in the first field.
    const std::pair<Bytes, Rows> cases[] = {
        {{0x93, 0xFA, 0x96, 0x7B, 0x2C, 0xB1, 0x0D, 0x0A}, {{"日本", "ｱ"}}},
        {{0xFF, 0xFE, 0x0D, 0x54, 0x2C, 0x00, 0x22, 0x00, 0x3A, 0x52, 0x22, 0x00}, {{"名", "刺"}}},
        {{0xFE, 0xFF, 0x54, 0x0D, 0x00, 0x0A, 0x52, 0x3A}, {{"名"}, {"刺"}}},
    };
    const std::string path = vqtest::home() + "/coded.csv";
    for (const auto &[bytes, rows] : cases) {
        // Building the string from iterators keeps the zero bytes of the UTF-16 files.
        vqtest::writeText(path, std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(vq::ZQCSV::parse(path), rows) << testing::PrintToString(bytes);
    }
}

TEST(ZQCSV, ParseRowConsumesTheLinesOfOneRow) {
    std::deque<std::string> lines = {"\"a", "b\",c", "", "d"};
    // The open quote pulls in a second line, so one call removes two lines from the front of the
    // deque and joins them with \n.
    EXPECT_EQ(vq::ZQCSV::parseRow(lines), (vq::ZQCSV::Row{"a\nb", "c"}));
    EXPECT_EQ(lines, (std::deque<std::string>{"", "d"}));
    // The empty line is skipped and removed on the way to the next row.
    EXPECT_EQ(vq::ZQCSV::parseRow(lines), (vq::ZQCSV::Row{"d"}));
    // With no lines left there is no row, which tells a calling loop to stop.
    EXPECT_EQ(vq::ZQCSV::parseRow(lines), std::nullopt);
}

// Every cell of the transition table: state, event, resulting state and field text.
TEST(ZQCSV, StateMachineTransitions) {
    // The position in this list is the event number printed when a cell fails, from 0 for Quote to
    // 4 for End.
    enum Event { Quote, Comma, Other, NewLine, End };
    struct Cell {
        int64_t state;
        Event event;
        int64_t next;
        const char *item;  // the field text afterwards ("x" before)
        size_t fields;     // fields in the row afterwards (none before)
    };
    // Going by the transitions, 1 is the start of a row, 2 an unquoted field, 3 the place after a
    // comma, 4 the inside of quotes, 5 a quote met inside quotes and 6 a finished row that ignores
    // further events. A doubled quote runs 4, 5, 4 and adds one quote. A row ending in state 1
    // gets no field, but one ending in state 3 gets a last field, so "a," has two.
    const Cell cells[] = {
        {1, Quote, 4, "x", 0},     {1, Comma, 3, "", 1},    {1, Other, 2, "xo", 0},
        {1, NewLine, 6, "x", 0},   {1, End, 6, "x", 0},     {2, Quote, 2, "x\"", 0},
        {2, Comma, 3, "", 1},      {2, Other, 2, "xo", 0},  {2, NewLine, 6, "", 1},
        {2, End, 6, "", 1},        {3, Quote, 4, "x", 0},   {3, Comma, 3, "", 1},
        {3, Other, 2, "xo", 0},    {3, NewLine, 6, "", 1},  {3, End, 6, "", 1},
        {4, Quote, 5, "x", 0},     {4, Comma, 4, "x,", 0},  {4, Other, 4, "xo", 0},
        {4, NewLine, 4, "x\n", 0}, {4, End, 6, "", 1},      {5, Quote, 4, "x\"", 0},
        {5, Comma, 3, "", 1},      {5, Other, 2, "xo", 0},  {5, NewLine, 6, "", 1},
        {5, End, 6, "", 1},        {6, Quote, 6, "x", 0},   {6, Comma, 6, "x", 0},
        {6, Other, 6, "x", 0},     {6, NewLine, 6, "x", 0}, {6, End, 6, "x", 0},
    };
    for (const Cell &c : cells) {
        vq::ZQCSV::Row row;
        // The text starts as "x" so that both outcomes show: storing a field moves "x" into the
        // row and empties the text, and anything else keeps or extends it.
        std::string item = "x";
        // 0 is none of the states, so it cannot be mistaken for a result.
        int64_t next = 0;
        switch (c.event) {
            case Quote:
                next = vq::ZQCSV::onQuate(row, item, c.state, "\"");
                break;
            case Comma:
                next = vq::ZQCSV::onSeparate(row, item, c.state, ",");
                break;
            case Other:
                next = vq::ZQCSV::onOther(row, item, c.state, "o");
                break;
            case NewLine:
                // The text passed is empty; in state 4 the handler adds the \n on its own.
                next = vq::ZQCSV::onNewLine(row, item, c.state, "");
                break;
            case End:
                next = vq::ZQCSV::onEOF(row, item, c.state, "");
                break;
        }
        const std::string where = "state " + std::to_string(c.state) + " event " +
                                  std::to_string(static_cast<int>(c.event));
        EXPECT_EQ(next, c.next) << where;
        EXPECT_EQ(item, c.item) << where;
        // A wrong size has to stop the test here, because row[0] is read next.
        ASSERT_EQ(row.size(), c.fields) << where;
        if (c.fields == 1) {
            EXPECT_EQ(row[0], "x") << where;
        }
    }
}

struct DetectCase {
    const char *what;
    Bytes bytes;
    Encoding encoding;
};

// Worked out by hand along the order: the first encoding in which all the bytes are valid.
TEST(ZQCSV, DetectsTheFirstEncodingThatDecodes) {
    // The order decides, since one byte sequence can be valid in several encodings. Mac OS Roman
    // assigns a character to every byte value, so it can only be useful at the end, and plain
    // 7-bit text settles on UTF-8 although Shift_JIS would take it as well.
    const DetectCase cases[] = {
        {"UTF-8 text", {0xE5, 0x90, 0x8D, 0x2C, 0x61}, Encoding::UTF8},
        {"7-bit text is UTF-8", {0x5C, 0x75, 0x30, 0x30, 0x65, 0x39}, Encoding::UTF8},
        {"no bytes", {}, Encoding::UTF8},
        // 93 is no UTF-8 lead byte; 93 FA and 96 7B are 日本 in Shift_JIS.
        {"Shift_JIS", {0x93, 0xFA, 0x96, 0x7B}, Encoding::ShiftJIS},
        // FF and FE are neither UTF-8 nor Shift_JIS bytes; the mark sets the order.
        {"UTF-16 marked little-endian", {0xFF, 0xFE, 0x41, 0x00}, Encoding::UTF16},
        {"UTF-16 marked big-endian", {0xFE, 0xFF, 0x00, 0x41}, Encoding::UTF16},
        // E9 00: E9 needs continuation bytes in UTF-8 and a trail byte of 40 or more in
        // Shift_JIS; without a mark it is é in UTF-16 little-endian.
        {"even length without a mark", {0xE9, 0x00}, Encoding::UTF16LittleEndian},
        // C6 FC 61: FC 61 is unassigned in Shift_JIS, three bytes are no UTF-16, C6 is not
        // 7-bit; EUC-JP reads 日a.
        {"odd-length EUC-JP", {0xC6, 0xFC, 0x61}, Encoding::EUCJP},
        // A0 alone: no UTF-8 lead, unassigned in Shift_JIS, odd, not 7-bit, no EUC-JP lead
        // byte; Mac OS Roman's dagger.
        {"only Mac OS Roman", {0xA0}, Encoding::MacOSRoman},
    };
    for (const DetectCase &c : cases) {
        EXPECT_EQ(vq::ZQCSV::detectEncoding(c.bytes), c.encoding) << c.what;
    }
    EXPECT_EQ(vq::ZQCSV::encodingName(Encoding::ShiftJIS), "Shift_JIS");
    EXPECT_EQ(vq::ZQCSV::encodingName(Encoding::UTF16LittleEndian), "UTF-16LE");
}

TEST(ZQCSV, ReadsAFileInTheEncodingItDetected) {
    // These files are told apart by validity and length alone, as they carry no mark. The last one
    // has three bytes, and the odd length rules out UTF-16; A0 2C by itself would be an even pair.
    const std::pair<Bytes, Rows> cases[] = {
        {{0xC6, 0xFC, 0x61}, {{"日a"}}},
        {{0xE9, 0x00, 0x2C, 0x00, 0x78, 0x00}, {{"é", "x"}}},
        {{0xA0, 0x2C, 0x8E}, {{"†", "é"}}},
    };
    const std::string path = vqtest::home() + "/detected.csv";
    for (const auto &[bytes, rows] : cases) {
        vqtest::writeText(path, std::string(bytes.begin(), bytes.end()));
        // Detection must see the whole file before any splitting, because the commas and line
        // breaks are found in the decoded text.
        EXPECT_EQ(vq::ZQCSV::parse(path), rows) << testing::PrintToString(bytes);
    }
}

}  // namespace
