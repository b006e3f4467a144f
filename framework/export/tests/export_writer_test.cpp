// The export writer base: the factory, the file's life, line counting, the encodings and the
// image folder.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <typeinfo>

#include "export_test_support.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_exception.h"
#include "vq/zq_image.h"
#include "vq/zq_log.h"

namespace {

using namespace exporttest;
using vq::ZQDeviceIds;
using vq::ZQExportFileWriter;
namespace fs = std::filesystem;

// Tests what the export writers share, mostly through the files they leave on disk. A test builds
// a writer on a path in its own temporary folder, passes cards through writeHeader and write,
// closes the writer and then reads the file or the image folder back. The file opens at the first
// write, not at construction, and write also records image paths on the card, so the order of
// calls and the card objects are part of what is checked. Failing to create the export file or its
// folder raises ZQException, while a single image file that fails just leaves its path empty.
class ExportWriter : public ExportFolderTest {};

TEST_F(ExportWriter, FactoryPicksTheWriterOfTheTypeAndDeviceKind) {
    struct Case {
        int32_t type;
        int64_t device;
        const std::type_info *writer; /* null: no writer */
        uint64_t encoding;
        bool images;
    };
    // Type 1 is the one type tried with several devices: four give a CSV writer of their own,
    // while olmera, femuro and unknown give null. Type 7 gets a writer even for the unknown
    // device, and types 0, 6 and 10 get none.
    const Case cases[] = {
        {0, ZQDeviceIds::tarvik(), nullptr, 0, false},
        {1, ZQDeviceIds::olmera2(), &typeid(vq::ZQOlmera2ExportCsvWriter), 4, true},
        {1, ZQDeviceIds::brisko(), &typeid(vq::ZQBriskoExportCsvWriter), 4, true},
        {1, ZQDeviceIds::tarvik(), &typeid(vq::ZQTarvikExportCsvWriter), 4, true},
        {1, ZQDeviceIds::olmera3(), &typeid(vq::ZQOlmera3ExportCsvWriter), 4, true},
        {1, ZQDeviceIds::olmera(), nullptr, 0, false},
        {1, ZQDeviceIds::femuro(), nullptr, 0, false},
        {1, ZQDeviceIds::unknown(), nullptr, 0, false},
        {2, ZQDeviceIds::brisko(), &typeid(vq::ZQGmailExportCsvWriter), 10, false},
        {3, ZQDeviceIds::tarvik(), &typeid(vq::ZQYahooMailExportCsvWriter), 8, false},
        {4, ZQDeviceIds::tarvik(), &typeid(vq::ZQOutlookExportCsvWriter), 8, false},
        {5, ZQDeviceIds::tarvik(), &typeid(vq::ZQWinAddressExportCsvWriter), 4, false},
        {6, ZQDeviceIds::tarvik(), nullptr, 0, false},
        {7, ZQDeviceIds::unknown(), &typeid(vq::ZQNosk14ExportCsvWriter), 4, true},
        {8, ZQDeviceIds::tarvik(), &typeid(vq::ZQExportVCard21Writer), 8, true},
        {9, ZQDeviceIds::tarvik(), &typeid(vq::ZQExportVCard30Writer), 4, true},
        {10, ZQDeviceIds::tarvik(), nullptr, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " device " << c.device);
        std::unique_ptr<ZQExportFileWriter> writer =
            ZQExportFileWriter::fileWriterWithFilePath(at("out.csv"), c.type, c.device, true);
        if (!c.writer) {
            EXPECT_EQ(writer, nullptr);
            continue;
        }
        ASSERT_NE(writer, nullptr);
        // typeid of the dereferenced pointer names the dynamic class, so a writer of a base or
        // derived class fails here too.
        EXPECT_EQ(typeid(*writer), *c.writer);
        EXPECT_EQ(writer->encoding(), c.encoding);
        EXPECT_EQ(writer->supportOutputImage(), c.images);
        EXPECT_EQ(writer->fileName(), at("out.csv"));
        // Making a writer must leave its file unopened; otherwise an export given up before its
        // first line would already have replaced an older file.
        EXPECT_FALSE(writer->isOpen());
        EXPECT_EQ(writer->lineCount(), 0);
    }
    // The cast to a reference throws unless device 4 gives the Brisko writer. With the last
    // factory argument false, isVer2OrLater must be false as well.
    auto brisko = ZQExportFileWriter::fileWriterWithFilePath(at("b.csv"), 1, 4, false);
    EXPECT_FALSE(dynamic_cast<vq::ZQBriskoExportCsvWriter &>(*brisko).isVer2OrLater());
    EXPECT_FALSE(vq::ZQExportFileWriter(at("x"), 4).supportOutputImage());
}

TEST_F(ExportWriter, LineCountGrowsByOnePerHeaderAndCard) {
    for (int32_t type : {1, 2, 3, 8, 9}) {
        auto writer = ZQExportFileWriter::fileWriterWithFilePath(at("count.csv"), type,
                                                                 ZQDeviceIds::tarvik(), false);
        // The cards are made anew for each type because write takes them by non-const reference
        // and stores exported image paths in them.
        ZQNameCardData one = fullCard(), two = emptyCard();
        writer->writeHeader(0);
        writer->write(one, nullptr, nullptr, std::nullopt);
        writer->write(two, nullptr, nullptr, std::nullopt);
        // The count follows calls, not lines of text: one header and two cards make 3, even in a
        // vCard file, where one card spans many lines.
        EXPECT_EQ(writer->lineCount(), 3) << "type " << type;
        writer->close();
        EXPECT_FALSE(writer->isOpen());
        // A second close on a closed writer has to be harmless.
        writer->close();
    }
}

TEST_F(ExportWriter, AnExistingFileIsReplacedAtTheFirstWrite) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the writer sees it.
    std::ofstream(at("old.vcf")) << "old contents that are longer than a card";
    vq::ZQExportVCard30Writer writer(at("old.vcf"));
    EXPECT_EQ(readText(at("old.vcf")), "old contents that are longer than a card");
    ZQNameCardData card = emptyCard();
    writer.write(card, nullptr, nullptr, std::nullopt);
    EXPECT_TRUE(writer.isOpen());
    writer.dispose();
    // The old text has 40 bytes and this card 37, so a file opened without truncation would keep
    // three old bytes at its end.
    EXPECT_EQ(readText(at("old.vcf")), "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n");
    // Written again after the close: a new, empty file first.
    writer.write(card, nullptr, nullptr, std::nullopt);
    writer.close();
    EXPECT_EQ(readText(at("old.vcf")), "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n");
    // Reopening replaces the file but does not reset the count: two cards were written, though the
    // file holds one.
    EXPECT_EQ(writer.lineCount(), 2);
}

TEST_F(ExportWriter, AFileThatCannotBeCreatedRaisesCode1) {
    // The parent folders do not exist and the writer does not make them. Construction still
    // succeeds; the failure shows at the first write.
    vq::ZQExportVCard30Writer writer(at("missing/folder/cards.vcf"));
    try {
        writer.writeHeader(0);
        FAIL() << "no exception";
    } catch (const vq::ZQException &failure) {
        EXPECT_EQ(failure.errorCode(), 1);
        EXPECT_EQ(failure.localizedMessage(), "ファイル作成に失敗");
    }
    EXPECT_FALSE(writer.isOpen());
    // A header that could not be written is not counted.
    EXPECT_EQ(writer.lineCount(), 0);
}

TEST_F(ExportWriter, ImageFolderHoldsTheCardFilesByNumber) {
    vq::ZQTarvikExportCsvWriter writer(at("cards.csv"));
    writer.writeHeader(0);
    ZQNameCardData full = fullCard(), own = ownCard(), plain = emptyCard();
    writer.write(full, frontImage(), backImage(), std::nullopt);
    // A back image file needs both the card's flag and a passed image; this card and the next each
    // lack one of the two.
    writer.write(own, frontImage(), nullptr, std::nullopt);        // back flagged, none passed
    writer.write(plain, frontImage(), backImage(), std::nullopt);  // back passed, not flagged
    writer.close();
    const std::string images = at("cards");
    EXPECT_EQ(ZQExportFileWriter::imageFolderPath(at("cards.csv")), images);
    // The name is the card number padded to five digits, so 7 gives 00007 and 0 gives 00000, with
    // _back or _memo before the extension.
    EXPECT_EQ(full.exportFrontImagePath(), images + "/00007.jpg");
    EXPECT_EQ(full.exportBackImagePath(), images + "/00007_back.jpg");
    EXPECT_EQ(full.exportFreeHandMemoImagePath(), images + "/00007_memo.jpg");
    EXPECT_EQ(full.exportFreeHandMemoDataPath(), images + "/00007_memo.dat");
    EXPECT_EQ(own.exportFrontImagePath(), images + "/00000.jpg");
    EXPECT_EQ(own.exportBackImagePath(), "");
    EXPECT_EQ(own.exportFreeHandMemoImagePath(), "");  // memo flag without memo data
    EXPECT_EQ(plain.exportBackImagePath(), "");
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(images))
        names.push_back(entry.path().filename());
    // directory_iterator gives entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"00000.jpg", "00007.jpg", "00007_back.jpg",
                                               "00007_memo.dat", "00007_memo.jpg", "00012.jpg"}));
    // The files are what was passed: JPEGs of the images' sizes, the memo block unchanged.
    auto front = vq::ZQImage::imageFromData(readBytes(images + "/00007.jpg"));
    ASSERT_NE(front, nullptr);
    // JPEG is lossy, so the size is compared and not the pixels. The memo data file below is a
    // plain copy and must match byte for byte.
    EXPECT_EQ(front->width(), 24);
    auto memo = vq::ZQImage::imageFromData(readBytes(images + "/00007_memo.jpg"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->width(), 480);
    EXPECT_EQ(readBytes(images + "/00007_memo.dat"), memoBlock());
}

TEST_F(ExportWriter, ImageFolderPathDropsOnlyTheExtensionOfTheLastName) {
    // The last dot counts only inside the last name and not as its first character: the dot in a.b
    // belongs to a folder, and .cards is all name.
    EXPECT_EQ(ZQExportFileWriter::imageFolderPath("/a/cards.csv"), "/a/cards");
    EXPECT_EQ(ZQExportFileWriter::imageFolderPath("/a.b/cards"), "/a.b/cards");
    EXPECT_EQ(ZQExportFileWriter::imageFolderPath("/a/cards.2014.csv"), "/a/cards.2014");
    EXPECT_EQ(ZQExportFileWriter::imageFolderPath("/a/.cards"), "/a/.cards");
}

TEST_F(ExportWriter, AnExportPathWithoutExtensionFailsOnTheFirstCardWithCode1) {
    vq::ZQNosk14ExportCsvWriter writer(at("cards"));
    // The header goes first so that "cards" exists as a regular file. Without an extension the
    // image folder has the same path, so it cannot be created when the card needs it.
    writer.writeHeader(0);
    ZQNameCardData card = fullCard();
    try {
        writer.write(card, frontImage(), nullptr, std::nullopt);
        FAIL() << "no exception";
    } catch (const vq::ZQException &failure) {
        EXPECT_EQ(failure.errorCode(), 1);
    }
    // The header was counted, the failed card was not.
    EXPECT_EQ(writer.lineCount(), 1);
    writer.close();
    // Nothing of the card reached the file: the header line alone.
    const std::string text = readText(at("cards"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST_F(ExportWriter, AnImageFileThatCannotBeWrittenLeavesItsPathAndColumnEmpty) {
    // A folder stands where the back image would go, so that file cannot be moved into place.
    fs::create_directories(at("cards/00007_back.jpg"));
    vq::ZQOlmera3ExportCsvWriter writer(at("cards.csv"));
    ZQNameCardData card = fullCard();
    // No exception is expected: losing one image does not stop the card or its other files.
    writer.write(card, frontImage(), backImage(), std::nullopt);
    writer.close();
    EXPECT_EQ(card.exportBackImagePath(), "");
    EXPECT_EQ(card.exportFrontImagePath(), at("cards/00007.jpg"));
    const std::string line = readText(at("cards.csv"));
    // The columns hold bare file names without the folder, and the failed back image keeps its
    // column as an empty pair of quotes.
    EXPECT_NE(line.find(R"("00007.jpg","","00007_memo.jpg","00007_memo.dat")"), std::string::npos)
        << line;
    for (const auto &entry : fs::directory_iterator(at("cards"))) {
        // The blocking folder is listed here too and passes because its own name ends in .jpg.
        EXPECT_EQ(entry.path().extension(),
                  entry.path().filename() == "00007_memo.dat" ? ".dat" : ".jpg")
            << "no temporary file is left: " << entry.path();
    }
}

TEST_F(ExportWriter, ACharacterShiftJisLacksBecomesAQuestionMarkAndTheCardIsKept) {
    const std::string log = at("export.log");
    // The log path is shared by the whole program, so it is reset below before the checks, where a
    // failed ASSERT could leave the test early.
    vq::ZQLog::setPath(log);
    vq::ZQYahooMailExportCsvWriter writer(at("yahoo.csv"));
    ZQNameCardData card = ownCard();
    card.setMemo("絵文字😀と\"引用\"");
    writer.write(card, nullptr, nullptr, std::nullopt);
    writer.close();
    vq::ZQLog::setPath(std::nullopt);
    const std::optional<std::string> text =
        platform::text::decode(readBytes(at("yahoo.csv")), platform::text::CodePage::ShiftJis);
    ASSERT_TRUE(text);
    // rfind with position 0 can match only at the start, so this is a "starts with" test. No
    // header was written, so the card's row opens the file.
    EXPECT_EQ(text->rfind(R"("","","？田 花子",)", 0), 0u) << *text;
    // The emoji becomes one full-width question mark, and each quotation mark inside the field is
    // doubled.
    EXPECT_NE(text->find(R"("絵文字？と""引用""")"), std::string::npos) << *text;
    // The warnings name the card and the column, never the text.
    const std::string logged = readText(log);
    EXPECT_NE(logged.find("number=0 column=Last"), std::string::npos) << logged;
    EXPECT_NE(logged.find("number=0 column=Comments"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("田"), std::string::npos) << logged;
}

TEST_F(ExportWriter, Utf16FileCarriesOneByteOrderMarkAtItsStart) {
    vq::ZQGmailExportCsvWriter writer(at("gmail.csv"));
    writeSample(writer);
    const Bytes bytes = readBytes(at("gmail.csv"));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    size_t marks = 0;
    // Steps of two bytes look at whole UTF-16 units, so an FF and an FE from neighbouring units
    // are not taken for a mark. A writer that put a mark before each line would count more than
    // one.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        marks += bytes[i] == 0xFF && bytes[i + 1] == 0xFE;
    EXPECT_EQ(marks, 1u);
    const std::optional<std::string> text = platform::text::decodeUtf16(
        bytes.data(), bytes.size(), platform::text::Utf16Order::ByteOrderMark);
    ASSERT_TRUE(text);
    // The header is expected at position 0 because decoding takes the byte order from the mark and
    // leaves the mark out of the text.
    EXPECT_EQ(text->rfind("\"Name\",\"Given Name\"", 0), 0u);
}

}  // namespace
