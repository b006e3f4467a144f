// What the export writer tests share: the cards they export, their images, files read back,
// golden files, and a small line-oriented vCard reader.
#ifndef VQ_EXPORT_TEST_SUPPORT_H
#define VQ_EXPORT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"
#include "vq/database.h"
#include "vq/export_writers.h"

namespace exporttest {

using Bytes = std::vector<uint8_t>;
using ImageHold = vq::ZQExportFileWriter::ImageHold;
using vq::ZQNameCardData;

inline Bytes readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string readText(const std::string &path) {
    const Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A patterned opaque image of the size.
inline ImageHold patternImage(int width, int height, uint8_t tint) {
    auto image = std::make_shared<platform::raster::Image>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image->setPixel(x, y,
                            {uint8_t(tint + 9 * x), uint8_t(40 + 11 * y), uint8_t(x * y), 255});
        }
    }
    return image;
}

// A memo block of one red pen stroke from (100, 100) to (300, 100).
inline vq::ZQFreeHandMemoData::Block memoBlock() {
    vq::ZQFreeHandMemoData::Block block(vq::ZQFreeHandMemoConstants::kBlockSize, 0);
    const uint16_t words[] = {0, 1, uint16_t(2 << 13 | 2), 0xF800, 100, 100, 300, 100};
    for (size_t i = 0; i < std::size(words); ++i) {
        block[2 * i] = uint8_t(words[i]);
        block[2 * i + 1] = uint8_t(words[i] >> 8);
    }
    return block;
}

inline vq::ZQGroupMasterData group(int64_t kind, const std::string &name,
                                   const std::string &color) {
    vq::ZQGroupMasterData made;
    made.setGroupId(name);
    made.setGroupKind(kind);
    made.setGroupName(name);
    if (!color.empty()) made.setColorCode(color);
    return made;
}

// A card with every kind of text the layouts must carry: readings, a memo with a line break,
// a double quotation mark, a comma, a semicolon and a backslash, my lists with colours, a
// bookmark, its times, a back side and a hand-drawn memo. Never on a Brisko device.
inline ZQNameCardData fullCard() {
    ZQNameCardData card;
    card.setNumber(7);
    card.setCompanyName("株式会社テスト");
    card.setCompanyNameKana("カブシキガイシャテスト");
    card.setName("山田 太郎");
    card.setNameKana("ヤマダ タロウ");
    card.setDepartment("営業部");
    card.setTitle("課長");
    card.setZipCode1("100-0001");
    card.setAddress1("東京都千代田区千代田1-1");
    card.setAddress2("大阪府大阪市北区梅田2-2");
    card.setTel1("03-1234-5678");
    card.setTel2("03-1234-5679");
    card.setTel3("090-1111-2222");
    card.setFax1("03-1234-5670");
    card.setUrl1("https://example.jp/");
    card.setMail1("yamada@example.jp");
    card.setMemo("1行目, \"引用\"; C:\\temp\r\n2行目");
    card.setCreateTime("2014/03/05 09:08:07");
    card.setUpdateTime("2015/11/20 18:30:00");
    card.setContactTime("2014/04/01 12:00:00");
    card.setStar(true);
    card.setDisplayOrder(2);
    card.setFrontImageAngle(90);
    card.setHasBackImage(true);
    card.setHasFreeHandMemo(true);
    card.setFreeHandMemoData(std::make_shared<vq::ZQFreeHandMemoData>(memoBlock()));
    card.setMyListList({group(3, "取引先", "1"), group(3, "重要, 顧客", "2")});
    card.setBookmarkList({group(2, "後で", "")});
    return card;
}

// An own card whose name holds a character Shift_JIS lacks, with a department but no company,
// only a postal code in its first address, no mail addresses, Brisko indexes, the back and
// memo flags without images or memo data.
inline ZQNameCardData ownCard() {
    ZQNameCardData card;
    card.setNumber(0);
    card.setName("𠮷田 花子");
    card.setNameKana("ヨシダ ハナコ");
    card.setDepartment("開発部");
    card.setZipCode1("530-0001");
    card.setMyCard(true);
    card.setSendTarget(true);
    card.setDisplayOrder(3);
    card.setBriskoSubIndex(33);
    card.setBriskoGroupIndex(2);
    card.setBriskoNameCardIndex(5);
    card.setBriskoStarIndex(4);
    card.setBriskoCreateDateIndex(1);
    card.setCreateTime("2013/12/31 23:59:59");
    card.setHasBackImage(true);
    card.setHasFreeHandMemo(true);
    return card;
}

// A card with nothing in it but its number.
inline ZQNameCardData emptyCard() {
    ZQNameCardData card;
    card.setNumber(12);
    return card;
}

inline ImageHold frontImage() {
    static const ImageHold image = patternImage(24, 16, 30);
    return image;
}
inline ImageHold backImage() {
    static const ImageHold image = patternImage(16, 16, 90);
    return image;
}

// The header and the three cards through the writer (front and back images with the full
// card), closed.
inline void writeSample(vq::ZQExportFileWriter &writer) {
    writer.writeHeader(0);
    ZQNameCardData full = fullCard(), own = ownCard(), empty = emptyCard();
    writer.write(full, frontImage(), backImage(), "SERIAL-0001");
    writer.write(own, nullptr, nullptr, std::nullopt);
    writer.write(empty, nullptr, backImage(), std::nullopt);
    writer.close();
}

// The folder of the goldens, or the file to compare with.
inline std::string goldenPath(const std::string &name) {
    return std::string(VQ_EXPORT_GOLDENS) + "/" + name;
}

// The bytes equal the golden file's; with VQ_WRITE_GOLDENS set the golden is written instead.
inline void expectGolden(const std::string &name, const Bytes &bytes) {
    if (std::getenv("VQ_WRITE_GOLDENS")) {
        std::ofstream out(goldenPath(name), std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return;
    }
    const Bytes golden = readBytes(goldenPath(name));
    ASSERT_FALSE(golden.empty()) << name;
    EXPECT_TRUE(bytes == golden) << name << ": " << bytes.size() << " bytes, golden "
                                 << golden.size();
}

// One property of a vCard read back: its name with parameters and its components.
struct VCardProperty {
    std::string name;
    std::vector<std::string> components;
};

// A line-oriented vCard reader: lines split at CR LF; a line after a space continues the one
// before; a quoted-printable line that ends in "=" continues on the next; the name ends at the
// first colon not after a backslash; quoted-printable bytes decoded; the text decoded from
// code page 932 for version 2.1; components split at ";" not after a backslash; "\\", "\,",
// "\;" and "\n" undone.
inline std::vector<VCardProperty> readVCards(const Bytes &file, bool shiftJis) {
    std::vector<std::string> lines;
    std::string raw(file.begin(), file.end());
    for (size_t at = 0; at < raw.size();) {
        size_t end = raw.find("\r\n", at);
        if (end == std::string::npos) end = raw.size();
        std::string piece = raw.substr(at, end - at);
        at = end + 2;
        const bool continued = !lines.empty() &&
                               lines.back().find("QUOTED-PRINTABLE") != std::string::npos &&
                               !lines.back().empty() && lines.back().back() == '=';
        if (continued) {
            lines.back().pop_back();
            lines.back() += piece;
        } else if (!piece.empty() && piece[0] == ' ' && !lines.empty()) {
            lines.back() += piece.substr(1);
        } else if (!piece.empty()) {
            lines.push_back(piece);
        }
    }
    std::vector<VCardProperty> properties;
    for (const std::string &line : lines) {
        size_t colon = 0;
        while (colon < line.size() &&
               !(line[colon] == ':' && (colon == 0 || line[colon - 1] != '\\'))) {
            ++colon;
        }
        VCardProperty property{line.substr(0, colon), {}};
        std::string value = colon < line.size() ? line.substr(colon + 1) : std::string();
        if (property.name.find("ENCODING=QUOTED-PRINTABLE") != std::string::npos) {
            std::string decoded;
            for (size_t i = 0; i < value.size(); ++i) {
                if (value[i] == '=' && i + 2 < value.size()) {
                    decoded += char(std::stoi(value.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    decoded += value[i];
                }
            }
            value = decoded;
        }
        if (shiftJis) {
            const Bytes bytes(value.begin(), value.end());
            value =
                platform::text::decode(bytes, platform::text::CodePage::ShiftJis).value_or("<bad>");
        }
        std::string component;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                const char next = value[++i];
                component += next == 'n' ? '\n' : next;
            } else if (value[i] == ';') {
                property.components.push_back(component);
                component.clear();
            } else {
                component += value[i];
            }
        }
        property.components.push_back(component);
        properties.push_back(property);
    }
    return properties;
}

// A temporary folder of the test's own.
class ExportFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vq-export-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string at(const std::string &name) const { return folder + "/" + name; }
    std::string folder;
};

}  // namespace exporttest

#endif
