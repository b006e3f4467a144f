// The CSV layouts: byte-exact goldens of every layout, and their particular columns.
#include <algorithm>
#include <cstring>
#include <functional>

#include "export_test_support.h"
#include "vq/zq_csv.h"

namespace {

using namespace exporttest;
using Rows = std::vector<vq::ZQCSV::Row>;

// Writes name cards through the CSV writers into a test folder and checks the files read back from
// disk, either as whole bytes against goldens or as single columns by index. Three of the tests
// share the header and cards of writeSample, while the last builds a card of its own and writes no
// header. Bytes show marks, encodings and line ends; parsed rows show the values after unquoting.
// Column indexes count from 0, so a column inserted into a layout shifts the later indexes here as
// well as changing its golden and its column count.
class CsvLayouts : public ExportFolderTest {
protected:
    // The layout's file of the header and the three sample cards, with the test's folder
    // written as "@FOLDER@" so that full paths compare.
    Bytes sample(vq::ZQExportFileWriter &writer) {
        writeSample(writer);
        Bytes bytes = readBytes(writer.fileName());
        const std::string from = folder, to = "@FOLDER@";
        // Built from a byte range, the string keeps zero bytes, so the UTF-16 file passes through
        // unchanged.
        std::string text(bytes.begin(), bytes.end());
        // The search resumes where the marker was just put; it moves on because the marker does
        // not itself contain the folder's path.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
            text.replace(at, from.size(), to);
        }
        return Bytes(text.begin(), text.end());
    }
    Rows rows(const std::string &path) {
        // A file that cannot be parsed gives no rows, so the callers' row-count assertions fail
        // instead of an empty optional being read.
        std::optional<Rows> read = vq::ZQCSV::parse(path);
        return read ? *read : Rows{};
    }
};

TEST_F(CsvLayouts, EveryLayoutMatchesItsGolden) {
    struct Case {
        const char *golden;
        std::function<std::unique_ptr<vq::ZQExportFileWriter>(const std::string &)> make;
        size_t columns;
        const char *start; /* the first bytes of the file */
    };
    // The device layouts and Nosk14 start with the UTF-8 mark EF BB BF, Gmail with FF FE, and the
    // other address books directly with the opening quote of the first header.
    const Case cases[] = {
        {"olmera2.csv", [](auto p) { return std::make_unique<vq::ZQOlmera2ExportCsvWriter>(p); },
         36, "\xEF\xBB\xBF\"No.\""},
        {"olmera3.csv", [](auto p) { return std::make_unique<vq::ZQOlmera3ExportCsvWriter>(p); },
         36, "\xEF\xBB\xBF\"No.\""},
        {"tarvik.csv", [](auto p) { return std::make_unique<vq::ZQTarvikExportCsvWriter>(p); }, 45,
         "\xEF\xBB\xBF\"No.\""},
        {"brisko_v2.csv",
         [](auto p) { return std::make_unique<vq::ZQBriskoExportCsvWriter>(p, true); }, 11,
         "\xEF\xBB\xBF\"No.\""},
        {"brisko.csv",
         [](auto p) { return std::make_unique<vq::ZQBriskoExportCsvWriter>(p, false); }, 10,
         "\xEF\xBB\xBF\"No.\""},
        {"gmail.csv", [](auto p) { return std::make_unique<vq::ZQGmailExportCsvWriter>(p); }, 54,
         "\xFF\xFE\"\0N\0"},
        {"yahoo.csv", [](auto p) { return std::make_unique<vq::ZQYahooMailExportCsvWriter>(p); },
         59, "\"First\""},
        {"outlook.csv", [](auto p) { return std::make_unique<vq::ZQOutlookExportCsvWriter>(p); },
         95, "\"\x8C\xA8"},
        {"winaddress.csv",
         [](auto p) { return std::make_unique<vq::ZQWinAddressExportCsvWriter>(p); }, 14,
         "\"\xE5\xA7\x93\""},
        {"nosk14.csv", [](auto p) { return std::make_unique<vq::ZQNosk14ExportCsvWriter>(p); }, 68,
         "\xEF\xBB\xBF\"\xE6\xB0\x8F"},
    };
    for (const Case &c : cases) {
        // Names the layout in every failure message of this round, since the checks below are the
        // same for all of them.
        SCOPED_TRACE(c.golden);
        const std::string path = at(c.golden);
        std::unique_ptr<vq::ZQExportFileWriter> writer = c.make(path);
        const Bytes bytes = sample(*writer);
        expectGolden(c.golden, bytes);
        const std::string text(bytes.begin(), bytes.end());
        // Gmail's start holds zero bytes (FF FE 22 00 4E 00), where strlen would stop after 3, so
        // its length of 6 is given outright.
        const std::string start(c.start,
                                c.golden == std::string("gmail.csv") ? 6 : std::strlen(c.start));
        EXPECT_EQ(text.substr(0, start.size()), start);
        // Every line ends in CR LF; only a memo's own line break stands alone inside a field.
        const bool utf16 = c.golden == std::string("gmail.csv");
        // In UTF-16 the line end takes four bytes, 0D 00 0A 00; the explicit length keeps the
        // zeros in the expected string.
        EXPECT_EQ(text.substr(text.size() - (utf16 ? 4 : 2)),
                  utf16 ? std::string("\r\0\n\0", 4) : std::string("\r\n"));
        // A header and three cards, every one with the layout's number of columns.
        const Rows read = rows(path);
        // Rows are CSV records, not text lines: the line break inside a quoted memo adds none. A
        // wrong count ends the whole test, so the layouts after it go unchecked.
        ASSERT_EQ(read.size(), 4u);
        for (const vq::ZQCSV::Row &row : read) EXPECT_EQ(row.size(), c.columns);
    }
}

TEST_F(CsvLayouts, ShiftJisFilesReadBackThroughCodePage932) {
    for (const char *name : {"yahoo.csv", "outlook.csv"}) {
        // File types 3 and 4 are Yahoo and Outlook; the device kind and the Brisko flag matter
        // only for type 1, hence 0 and false.
        std::unique_ptr<vq::ZQExportFileWriter> writer =
            vq::ZQExportFileWriter::fileWriterWithFilePath(at(name), name[0] == 'y' ? 3 : 4, 0,
                                                           false);
        writeSample(*writer);
        const std::optional<std::string> text =
            platform::text::decode(readBytes(at(name)), platform::text::CodePage::ShiftJis);
        ASSERT_TRUE(text) << name;
        // The search runs over the decoded text, not parsed rows, so the memo's quotes are still
        // doubled; its comma and backslash stand as they are.
        EXPECT_NE(text->find("\"1行目, \"\"引用\"\"; C:\\temp\r\n2行目\""), std::string::npos)
            << name;
        // fitToEncoding replaces just the character that code page 932 lacks, so the rest of the
        // name must survive beside the full-width question mark.
        EXPECT_NE(text->find("？田 花子"), std::string::npos) << name;
    }
}

TEST_F(CsvLayouts, DeviceLayoutsCarryTheCardsValuesAndFileNames) {
    vq::ZQTarvikExportCsvWriter tarvik(at("tarvik.csv"));
    writeSample(tarvik);
    const Rows read = rows(at("tarvik.csv"));
    ASSERT_EQ(read.size(), 4u);
    // Row 0 is the header, so the first sample card is row 1 and the second row 2.
    const vq::ZQCSV::Row &full = read[1], &own = read[2];
    EXPECT_EQ(full[0], "7");
    EXPECT_EQ(full[1], "★");
    EXPECT_EQ(full[22], "2014年03月05日　09：08：07");
    EXPECT_EQ(full[23], "1行目, \"引用\"; C:\\temp\n2行目");
    EXPECT_EQ(full[27], "有り");
    // Never on a Brisko device: the star order in decimal, row and letter 0 ("？"), the
    // group, card and date numbers empty.
    EXPECT_EQ(std::vector<std::string>(full.begin() + 33, full.begin() + 39),
              (std::vector<std::string>{"0", "？", "？", "", "", ""}));
    // Taking the range to the end also checks that these four are the last of the 45 columns. The
    // names derive from card number 7, padded to five digits, and carry no folder, unlike
    // Nosk14's.
    EXPECT_EQ(std::vector<std::string>(full.begin() + 41, full.end()),
              (std::vector<std::string>{"00007.jpg", "00007_back.jpg", "00007_memo.jpg",
                                        "00007_memo.dat"}));
    // Another person's card shows its display order as own-card number in this layout.
    EXPECT_EQ(full[31], "2");
    EXPECT_EQ(own[30], "Ｍｙ名刺");
    EXPECT_EQ(own[32], "●");
    EXPECT_EQ(std::vector<std::string>(own.begin() + 33, own.begin() + 39),
              (std::vector<std::string>{"4", "か", "き", "2", "5", "1"}));
    EXPECT_EQ(own[27], "有り");
    EXPECT_EQ(own[42], "");  // back flagged but not passed

    // The export path also decides the image folder, so this file's images go to olmera2 and leave
    // those of the Tarvik file alone.
    vq::ZQOlmera2ExportCsvWriter olmera2(at("olmera2.csv"));
    writeSample(olmera2);
    const Rows second = rows(at("olmera2.csv"));
    EXPECT_EQ(second[1][30], "");  // another person's card: no own-card number
    EXPECT_EQ(second[2][30], "3");
}

TEST_F(CsvLayouts, AddressBookColumns) {
    vq::ZQNameCardData card;
    card.setName("山田");
    card.setNameKana("ヤマダ");
    card.setTel1("03-1234-5678");
    card.setMail1("y@example.jp");
    card.setUpdateTime("2014/03/05 10:00:00");

    vq::ZQGmailExportCsvWriter gmail(at("gmail.csv"));
    // With no writeHeader before it, write opens the file itself, and each file here holds the
    // card line alone.
    gmail.write(card, nullptr, nullptr, std::nullopt);
    // Closing comes before the file is read back, so that output still buffered in the stream
    // reaches the disk.
    gmail.close();
    vq::ZQOutlookExportCsvWriter outlook(at("outlook.csv"));
    outlook.write(card, nullptr, nullptr, std::nullopt);
    outlook.close();
    vq::ZQYahooMailExportCsvWriter yahoo(at("yahoo.csv"));
    yahoo.write(card, nullptr, nullptr, std::nullopt);
    yahoo.close();
    vq::ZQNosk14ExportCsvWriter noskWriter(at("nosk.csv"));
    // Only this layout exports images, and doing so resets the export paths on the shared card; a
    // front image and no back one are passed to tell the two path columns apart.
    noskWriter.write(card, frontImage(), nullptr, std::nullopt);
    noskWriter.close();

    // The Gmail card line alone: UTF-16 without a mark.
    const Bytes gmailBytes = readBytes(at("gmail.csv"));
    // The byte order has to be stated, because the only mark in a Gmail file comes with the
    // header, which was not written.
    const std::optional<std::string> gmailLine = platform::text::decodeUtf16(
        gmailBytes.data(), gmailBytes.size(), platform::text::Utf16Order::LittleEndian);
    ASSERT_TRUE(gmailLine);
    // A phone field joins three slots with " ::: ", and an empty slot is a single space: one
    // number gives the number and two blanks, no fax gives three blanks.
    EXPECT_NE(gmailLine->find(R"("Work","03-1234-5678 :::   :::  ","Work Fax","  :::   :::  ")"),
              std::string::npos)
        << *gmailLine;

    const Rows outlookRows = rows(at("outlook.csv")), yahooRows = rows(at("yahoo.csv")),
               noskRows = rows(at("nosk.csv"));
    ASSERT_EQ(outlookRows.size(), 1u);
    EXPECT_EQ(outlookRows[0][82], "山田 (y@example.jp)");
    // The display text keeps its brackets even when the card has no address for that slot.
    EXPECT_EQ(outlookRows[0][85], "山田 ()");
    EXPECT_EQ(outlookRows[0][77], "ヤマダ");
    ASSERT_EQ(yahooRows.size(), 1u);
    // Yahoo turns the katakana reading into hiragana, while Outlook above keeps ヤマダ as entered.
    EXPECT_EQ(yahooRows[0][56], "やまだ");
    EXPECT_EQ(yahooRows[0][15], "work");
    ASSERT_EQ(noskRows.size(), 1u);
    const vq::ZQCSV::Row &nosk = noskRows[0];
    EXPECT_EQ(nosk[37], "");  // no contact time
    // The date in column 44 comes from the update time, cut to the day and without leading zeros:
    // 2014/03/05 10:00:00 becomes 2014/3/5. Times that were never set leave their columns empty.
    EXPECT_EQ(nosk[44], "2014/3/5");
    EXPECT_EQ(nosk[55], "");  // no creation time
    EXPECT_EQ(nosk[2], "ヤマダ");
    // Column 55 is left out of the list because it is the empty creation time checked above.
    for (size_t column : {47, 48, 49, 50, 51, 52, 53, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65}) {
        EXPECT_EQ(nosk[column], "0") << column;
    }
    // Nosk14 names images by full path: nosk.csv gives the folder nosk, and a card whose number
    // was not set counts as 0, hence 00000.jpg.
    EXPECT_EQ(nosk[66], at("nosk/00000.jpg"));
    EXPECT_EQ(nosk[67], "");
}

}  // namespace
