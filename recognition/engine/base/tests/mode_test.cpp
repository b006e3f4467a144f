// The mode record's defaults and the mode file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "enomen.h"

namespace {

namespace fs = std::filesystem;

// The record is filled with a non-zero pattern first, so a byte that fmodeInit forgets to write
// shows up as 0xA5 in the comparison. Comparing raw bytes rather than named members pins each
// default to its offset and also checks that the remaining bytes among the first 72 are zero.
TEST(ModeRecord, Defaults) {
    fmode m;
    std::memset(&m, 0xA5, sizeof m);
    fmodeInit(&m);
    unsigned char expected[72] = {};
    expected[2] = 2;                                 // formStyle TEXT_MODE
    expected[4] = 1;                                 // modeFlagA
    expected[5] = 1;                                 // modeFlagB
    expected[8] = 1;                                 // modeFlagC
    expected[14] = 10;                               // modeValueA
    expected[16] = 2;                                // charZoom LAGRANGE_ZOOM
    expected[18] = 4;                                // letterDir LETTER_UNKNOWN
    expected[19] = 100;                              // areaType LETTER_AREA
    for (int i = 26; i <= 31; ++i) expected[i] = 1;  // dotted lines, indent and title splits
    EXPECT_EQ(std::memcmp(&m, expected, sizeof expected), 0);
    // A null record has to be accepted without a crash; there is nothing to compare afterwards.
    fmodeInit(nullptr);
}

// Binary mode matters here: the line-ending cases need their CR and LF bytes on disk exactly as
// written. The stream is a temporary that is destroyed at the end of its statement, so the text is
// flushed and the file closed before the path is returned. An existing file of the same name is
// overwritten.
std::string writeModeFile(const std::string &name, const std::string &text) {
    const fs::path path = fs::temp_directory_path() / ("vq3-mode-" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// One row of the mode file table. A null before starts from the plain defaults; a null expect
// means that the text must leave the record as it was.
struct ModeCase {
    const char *name;
    std::string text;
    std::function<void(fmode &)> before;  // changes made to the defaults before reading
    std::function<void(fmode &)> expect;  // changes the file must make to that record
};

// With 254 filler characters in front, the keyword starts exactly where the reader begins its next
// piece of the line. Another length would split the keyword or leave filler attached to it, and
// formStyle would not become 254.
const std::string kLong(254, 'x');

// Rows whose result is less plain: columnN:70000 keeps the low 16 bits, 70000 - 65536 = 4464;
// numericExchange takes 2 and then refuses 3, so 2 stays; after columnN:4 the unknown colour:7 is
// applied to columnN, giving 7. With no keyword before it, an unknown one is applied to region,
// which accepts SUB_REGION but not 7.
const ModeCase kCases[] = {
    {"word", "formStyle:TABLE_MODE\n", nullptr, [](fmode &m) { m.formStyle = 255; }},
    {"tab and spaces", "letterDir\t  LETTER_VERTICAL # note\n", nullptr,
     [](fmode &m) { m.letterDir = 1; }},
    {"two lines", "vline:VLINE_NO\nhline:HLINE_YES\n", [](fmode &m) { m.hline = 1; },
     [](fmode &m) {
         // For the two rule-line keywords NO stores 1 and YES stores 0, the reverse of titleSplit.
         // hline is raised to 1 beforehand, since a YES that stores 0 over the default 0 would
         // prove nothing.
         m.vline = 1;
         m.hline = 0;
     }},
    {"space is no separator", "titleSplit YES\n", [](fmode &m) { m.titleSplit = 0; }, nullptr},
    {"case-sensitive value", "oneByte:yes\n", nullptr, nullptr},
    {"CRLF keeps the CR", "oneByte:YES\r\nblancOut:YES\r\n", nullptr, nullptr},
    {"LF", "oneByte:YES\nblancOut:YES\n", nullptr,
     [](fmode &m) {
         // The counterpart of the CRLF row: the same two lines take effect here, while with a CR
         // the value compared is "YES" plus that CR, which matches no word.
         m.oneByte = 1;
         m.blancOut = 1;
     }},
    {"TAB ends no value", "areaType:TABLE_AREA\t\n", nullptr, nullptr},
    {"columnN not above 0", "columnN:0\ncolumnN:-3\n", [](fmode &m) { m.columnN = 5; }, nullptr},
    {"columnN 12", "columnN:12\n", nullptr, [](fmode &m) { m.columnN = 12; }},
    {"columnN low 16 bits", "columnN:70000\n", nullptr, [](fmode &m) { m.columnN = 4464; }},
    {"columnN leading digits", "columnN:12abc\n", nullptr, [](fmode &m) { m.columnN = 12; }},
    {"punctuationExchange 16", "punctuationExchange:16\n", nullptr, nullptr},
    {"punctuationExchange 15", "punctuationExchange:15\n", nullptr,
     [](fmode &m) { m.punctuationExchange = 15; }},
    {"numericExchange 2 and 3", "numericExchange:2\nnumericExchange:3\n", nullptr,
     [](fmode &m) { m.numericExchange = 2; }},
    {"empty number reads 0", "numericExchange:\n", [](fmode &m) { m.numericExchange = 2; },
     [](fmode &m) { m.numericExchange = 0; }},
    {"unknown keyword goes to the last", "columnN:4\ncolour:7\n", nullptr,
     [](fmode &m) { m.columnN = 7; }},
    {"unknown keyword first goes to region", "colour:7\n", nullptr, nullptr},
    {"unknown keyword with a region word", "colour:SUB_REGION\n", nullptr,
     [](fmode &m) { m.region = 1; }},
    {"empty keyword", ":TEMPLATE_MODE\ntransaction:TEMPLATE_MODE\n", nullptr,
     [](fmode &m) { m.transaction = 1; }},
    {"comments and empty lines", "#formStyle:TABLE_MODE\n;formStyle:PICT_MODE\n\n", nullptr,
     nullptr},
    {"long line read in pieces", kLong + "formStyle:PICT_MODE\n", nullptr,
     [](fmode &m) { m.formStyle = 254; }},
    {"rubyInfo changes nothing", "rubyInfo:ON\ncolour:ON\n", nullptr, nullptr},
    {"no final newline", "letterDir:LETTER_HMIXED", nullptr, [](fmode &m) { m.letterDir = 2; }},
    {"every word keyword",
     "region:SUB_REGION\ntransaction:TEMPLATE_MODE\nformStyle:KEISEN_MODE\n"
     "charAuto:SET_AUTO_LANG\ncharKind:ENG_KIND\ncharZoom:SPLINE_ZOOM\n"
     "letterDir:LETTER_VMIXED\nareaType:TABLE_RECT_AREA\njudgeKeisen:KEISEN_HAND\n"
     "hline:HLINE_NO\nvline:VLINE_NO\ncellConnect:CELL_CONNECT_YES\n"
     "forceConnect:FCONNECT_YES\nhdottedSeparate:NO\nvdottedSeparate:NO\nhdottedLine:NO\n"
     "vdottedLine:NO\nindentSplit:NO\ntitleSplit:NO\nblancOut:YES\nrubyDelete:YES\n"
     "rubyParenthesis:YES\nkeisenDelete:YES\noneByte:YES\nregisterDel:ON\n",
     [](fmode &m) { m.cellConnect = 1; },
     [](fmode &m) {
         // The values below differ from what the record held before the read, so a keyword that is
         // skipped makes the comparison fail.
         m.region = 1;
         m.transaction = 1;
         m.formStyle = 252;
         m.charAuto = 1;
         m.charKind = 1;
         m.charZoom = 3;
         m.letterDir = 3;
         m.areaType = 102;
         m.judgeKeisen = 1;
         m.hline = 1;
         m.vline = 1;
         // CELL_CONNECT_YES stores 0, which is also the default, so this row sets cellConnect to 1
         // before the read.
         m.cellConnect = 0;
         m.forceConnect = 1;
         m.hdottedSeparate = 0;
         m.vdottedSeparate = 0;
         m.hdottedLine = 0;
         m.vdottedLine = 0;
         m.indentSplit = 0;
         m.titleSplit = 0;
         m.blancOut = 1;
         m.rubyDelete = 1;
         m.rubyParenthesis = 1;
         m.keisenDelete = 1;
         m.oneByte = 1;
         m.registerDel = 1;
     }},
    {"rubyCharKind sets charKind", "rubyCharKind:ENG_KIND\n", nullptr,
     [](fmode &m) { m.charKind = 1; }},
    {"remaining words",
     "registerDel:ON\nregisterDel:OFF\nletterDir:LETTER_MIXED\n"
     "areaType:PICT_AREA\nformStyle:DELETE_MODE\nformStyle:MIXED_MODE\n",
     nullptr,
     [](fmode &m) {
         // When a keyword is repeated the last line wins: formStyle ends at 0 from MIXED_MODE, and
         // registerDel goes ON and back OFF, so it is not listed here. LETTER_MIXED stores the
         // same 2 as LETTER_HMIXED.
         m.letterDir = 2;
         m.areaType = 101;
         m.formStyle = 0;
     }},
};

// Start, expected and got share the same beginnings; expected is changed by the row's function and
// got by the file. The whole records are compared, so a change to a member that the row does not
// mention fails as well. Unknown words and refused numbers still return ENG_OK: the status reports
// on opening and reading, not on the contents.
TEST(ModeFile, Table) {
    for (const ModeCase &c : kCases) {
        SCOPED_TRACE(c.name);
        fmode start;
        fmodeInit(&start);
        if (c.before) c.before(start);
        fmode expected = start;
        if (c.expect) c.expect(expected);
        fmode got = start;
        const std::string path = writeModeFile("case", c.text);
        EXPECT_EQ(SetFModeFromFile(path.c_str(), &got), ENG_OK);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
        fs::remove(path);
    }
}

// columnN is moved off its default so that a reader which reset the record before failing would be
// caught. The leftover file is removed first in case an earlier run created it. The temporary
// folder itself serves as a path that can be opened but not read as a file, which separates
// ENG_ERR_READ from ENG_ERR_OPEN.
TEST(ModeFile, FailuresLeaveTheRecordUntouched) {
    fmode m;
    fmodeInit(&m);
    m.columnN = 3;
    const fmode before = m;
    const fs::path missing = fs::temp_directory_path() / "vq3-mode-missing";
    fs::remove(missing);
    EXPECT_EQ(SetFModeFromFile(missing.c_str(), &m), ENG_ERR_OPEN);
    EXPECT_EQ(SetFModeFromFile(nullptr, &m), ENG_ERR_OPEN);
    EXPECT_EQ(SetFModeFromFile(missing.c_str(), nullptr), ENG_ERR_OPEN);
    EXPECT_EQ(SetFModeFromFile(fs::temp_directory_path().c_str(), &m), ENG_ERR_READ);
    EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
}

}  // namespace
