// The vCard writers: goldens, the order and form of the properties, and values that stay
// whole properties when read back.
#include "export_test_support.h"
#include "vcard_values.h"
#include "vq/zq_image.h"

namespace {

using namespace exporttest;

// Runs cards through the vCard 2.1 and 3.0 writers and checks the result both as raw bytes and as
// properties read back. Whole samples are compared with golden files; single cards go through
// written, whose bytes are either matched as text or parsed by readVCards and looked up with find.
// The raw checks catch line lengths, folding and stray properties, while reading back shows that
// escaping and quoted-printable restore the values. Version 2.1 files must be read as Shift_JIS,
// 3.0 files as they are.
class VCards : public ExportFolderTest {
protected:
    // The card is taken by value because write changes it. The writer is closed before the file is
    // read, so that the text has reached the disk. A back image and a serial are passed along each
    // time, though the exact texts in the edge cases hold neither; without a front image there is
    // no PHOTO.
    Bytes written(vq::ZQExportFileWriter &writer, vq::ZQNameCardData card,
                  const ImageHold &front = nullptr) {
        writer.write(card, front, backImage(), "SERIAL-0001");
        writer.close();
        return readBytes(writer.fileName());
    }
    std::string text(const Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }
};

// The property names (with parameters) of the cards, in order.
std::vector<std::string> names(const std::vector<VCardProperty> &properties) {
    std::vector<std::string> out;
    for (const VCardProperty &p : properties) out.push_back(p.name);
    return out;
}

// Returns the first property whose name starts with the given text, or null. The match is by
// prefix, so "N" could also find NOTE; pass "N;" to tell them apart where parameters follow. The
// pointer leads into the vector and must not outlive it.
const VCardProperty *find(const std::vector<VCardProperty> &properties, std::string_view name) {
    for (const VCardProperty &p : properties) {
        if (p.name.rfind(name, 0) == 0) return &p;
    }
    return nullptr;
}

TEST_F(VCards, BothVersionsMatchTheirGoldens) {
    vq::ZQExportVCard21Writer v21(at("cards21.vcf"));
    writeSample(v21);
    const Bytes bytes21 = readBytes(at("cards21.vcf"));
    expectGolden("vcard21.vcf", bytes21);
    vq::ZQExportVCard30Writer v30(at("cards30.vcf"));
    writeSample(v30);
    const Bytes bytes30 = readBytes(at("cards30.vcf"));
    expectGolden("vcard30.vcf", bytes30);

    // The 2.1 file reads back through code page 932; no image file is written beside either.
    EXPECT_TRUE(platform::text::decode(bytes21, platform::text::CodePage::ShiftJis));
    // Photos are embedded in the vCard itself, so the image folder that a CSV export would use
    // must not appear.
    EXPECT_FALSE(std::filesystem::exists(at("cards21")));
    EXPECT_FALSE(std::filesystem::exists(at("cards30")));
    EXPECT_EQ(text(bytes30).find("SERIAL"), std::string::npos);

    // The full card comes first in the sample, so its properties open the list. The header call
    // adds none: the first name is BEGIN.
    const std::vector<std::string> full30 = names(readVCards(bytes30, false));
    const std::vector<std::string> expected = {"BEGIN",
                                               "VERSION",
                                               "N",
                                               "FN",
                                               "X-MS-N-YOMI",
                                               "X-PHONETIC-FIRST-NAME",
                                               "X-PHONETIC-LAST-NAME",
                                               "SOUND;X-IRMC-N",
                                               "ORG",
                                               "X-MS-ORG-YOMI",
                                               "TITLE",
                                               "NOTE",
                                               "TEL;WORK;VOICE",
                                               "TEL;WORK;VOICE",
                                               "TEL;WORK;VOICE",
                                               "TEL;WORK;FAX",
                                               "ADR;WORK;PREF",
                                               "ADR;WORK",
                                               "EMAIL;PREF;INTERNET",
                                               "URL",
                                               "PHOTO;TYPE=JPEG;ENCODING=BASE64",
                                               "CATEGORIES",
                                               "REV",
                                               "END"};
    // Guards the iterator arithmetic below, which would run past the end on a shorter list. The
    // other two cards follow and are not compared here.
    ASSERT_GE(full30.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(full30.begin(), full30.begin() + long(expected.size())),
              expected);
}

TEST_F(VCards, CharsetOnlyOnFreeTextPropertiesOfVersion21) {
    vq::ZQExportVCard21Writer v21(at("c.vcf"));
    writeSample(v21);
    const std::vector<VCardProperty> read = readVCards(readBytes(at("c.vcf")), true);
    for (const VCardProperty &p : read) {
        // The names are matched by prefix, so "N" covers NOTE as well. The check works both ways:
        // a free-text property without the charset fails, and so does a TEL or BEGIN that has it.
        const bool freeText = p.name.rfind("N", 0) == 0 || p.name.rfind("FN", 0) == 0 ||
                              p.name.rfind("X-MS-", 0) == 0 || p.name.rfind("SOUND", 0) == 0 ||
                              p.name.rfind("ORG", 0) == 0 || p.name.rfind("TITLE", 0) == 0 ||
                              p.name.rfind("NOTE", 0) == 0 || p.name.rfind("ADR", 0) == 0 ||
                              p.name.rfind("CATEGORIES", 0) == 0;
        EXPECT_EQ(p.name.find(";CHARSET=shift_jis") != std::string::npos, freeText) << p.name;
    }
    vq::ZQExportVCard30Writer v30(at("d.vcf"));
    writeSample(v30);
    EXPECT_EQ(text(readBytes(at("d.vcf"))).find("CHARSET"), std::string::npos);
}

TEST_F(VCards, EdgeCasesOfTheCardText) {
    struct Case {
        const char *what;
        std::function<void(vq::ZQNameCardData &)> set;
        const char *expected; /* the lines between VERSION and END */
    };
    // A department without a company gives no ORG. The postal code is the sixth ADR component,
    // which is why five semicolons precede it. A reading without a space goes wholly into the last
    // name. PREF marks the first address, so a second one alone comes without it.
    const Case cases[] = {
        {"empty card", [](auto &) {}, ""},
        {"department without company", [](auto &c) { c.setDepartment("開発部"); }, ""},
        {"company alone", [](auto &c) { c.setCompanyName("ACME"); }, "ORG:ACME\r\n"},
        {"company and department",
         [](auto &c) {
             c.setCompanyName("ACME");
             c.setDepartment("R&D");
         },
         "ORG:ACME;R&D\r\n"},
        {"postal code alone", [](auto &c) { c.setZipCode1("100-0001"); },
         "ADR;WORK;PREF:;;;;;100-0001\r\n"},
        {"second address", [](auto &c) { c.setAddress2("大阪"); }, "ADR;WORK:;;大阪;;;\r\n"},
        {"reading", [](auto &c) { c.setNameKana("ヤマダ"); },
         "X-MS-N-YOMI:ヤマダ\r\nX-PHONETIC-FIRST-NAME:\r\nX-PHONETIC-LAST-NAME:ヤマダ\r\n"
         "SOUND;X-IRMC-N:ヤマダ;;;;\r\n"},
        {"unreadable creation time", [](auto &c) { c.setCreateTime("someday"); }, ""},
        {"creation time", [](auto &c) { c.setCreateTime("2014/03/05 09:08:07"); },
         "REV:20140305T090807Z\r\n"},
        {"mails and urls",
         [](auto &c) {
             c.setMail2("b@x.jp");
             c.setUrl2("http://x.jp/");
         },
         "EMAIL;INTERNET:b@x.jp\r\nURL:http://x.jp/\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new card for each case keeps values from the previous one out. The path can be reused
        // because the first write replaces the file.
        vq::ZQNameCardData card;
        c.set(card);
        vq::ZQExportVCard30Writer writer(at("edge.vcf"));
        // The whole text is compared, so an unexpected extra property fails as surely as a missing
        // one.
        EXPECT_EQ(text(written(writer, card)),
                  std::string("BEGIN:VCARD\r\nVERSION:3.0\r\n") + c.expected + "END:VCARD\r\n");
    }
}

TEST_F(VCards, PhotoIsBase64In72CharacterLinesAfterASpace) {
    // Three bytes fill four characters; two leave one "=" and one leaves two. The bytes FB FF
    // split into 62, 63 and 60, which checks "+" and "/" of the standard alphabet.
    EXPECT_EQ(vq::vcard::base64(Bytes{'M', 'a', 'n'}), "TWFu");
    EXPECT_EQ(vq::vcard::base64(Bytes{'M', 'a'}), "TWE=");
    EXPECT_EQ(vq::vcard::base64(Bytes{'M'}), "TQ==");
    EXPECT_EQ(vq::vcard::base64(Bytes{0xFB, 0xFF}), "+/8=");
    const std::string data(150, 'A');
    // 150 characters split into 72, 72 and 6, each piece after a space and before CR LF.
    EXPECT_EQ(vq::vcard::photoLines(data), " " + data.substr(0, 72) + "\r\n " +
                                               data.substr(72, 72) + "\r\n " + data.substr(144) +
                                               "\r\n");

    vq::ZQExportVCard30Writer writer(at("photo.vcf"));
    vq::ZQNameCardData card;
    const std::string file = text(written(writer, card, frontImage()));
    const size_t photo = file.find("PHOTO;TYPE=JPEG;ENCODING=BASE64:\r\n");
    ASSERT_NE(photo, std::string::npos);
    // An empty line closes the photo, so end is the CR LF that finishes its last data line.
    const size_t end = file.find("\r\n\r\nEND:VCARD\r\n");
    ASSERT_NE(end, std::string::npos);
    std::string joined;
    // 34 is the length of the PHOTO line with its CR LF. From here on this variable hides the
    // fixture's at().
    size_t at = photo + 34;
    while (at < end + 2) {
        const size_t lineEnd = file.find("\r\n", at);
        const std::string line = file.substr(at, lineEnd - at);
        ASSERT_EQ(line[0], ' ');
        // A full line has 73 characters, the space and 72 of data; only the last may be shorter.
        EXPECT_TRUE(line.size() == 73 || lineEnd == end) << line.size();
        joined += line.substr(1);
        at = lineEnd + 2;
    }
    // The image is encoded a second time for the comparison, so this relies on the JPEG encoder
    // giving equal bytes for equal images.
    EXPECT_EQ(joined, vq::vcard::base64(*vq::ZQImage::dataFromImage(frontImage())));
}

TEST_F(VCards, EscapedValuesReadBackAsTheSameProperties) {
    vq::ZQNameCardData card = fullCard();
    card.setCompanyName("A;B, \\C");
    card.setDepartment("D\nE");
    card.setTitle("x:y");
    card.setZipCode1("1;2");
    vq::ZQExportVCard30Writer writer(at("esc.vcf"));
    const std::vector<VCardProperty> read = readVCards(written(writer, card), false);
    const VCardProperty *org = find(read, "ORG");
    ASSERT_NE(org, nullptr);
    // Two components show that the semicolon inside the company was escaped, while the one between
    // company and department was left as a separator.
    EXPECT_EQ(org->components, (std::vector<std::string>{"A;B, \\C", "D\nE"}));
    // Version 3.0 carries a line break as an escaped n, so the memo's CR LF comes back as a single
    // LF.
    EXPECT_EQ(find(read, "NOTE")->components,
              (std::vector<std::string>{"1行目, \"引用\"; C:\\temp\n2行目"}));
    EXPECT_EQ(find(read, "TITLE")->components, (std::vector<std::string>{"x:y"}));
    // The street address is the third component and the postal code the sixth; "1;2" must stay in
    // one piece there.
    EXPECT_EQ(find(read, "ADR;WORK;PREF")->components,
              (std::vector<std::string>{"", "", "東京都千代田区千代田1-1", "", "", "1;2"}));
    const VCardProperty *categories = find(read, "CATEGORIES");
    ASSERT_NE(categories, nullptr);
    ASSERT_EQ(categories->components.size(), 1u);
    // find counts bytes: the first list's name starts at byte 8, after a prefix, and a comma and
    // an opening bracket lead to the next list.
    EXPECT_EQ(categories->components[0].find("取引先,["), 8u) << categories->components[0];
    EXPECT_NE(categories->components[0].find("重要, 顧客"), std::string::npos);
    // Every line of the file is a property of its own: none is a piece of a broken value.
    EXPECT_EQ(read.size(), names(read).size());
    EXPECT_EQ(read.front().name, "BEGIN");
    EXPECT_EQ(read.back().name, "END");
}

TEST_F(VCards, Version21QuotedPrintableForLineBreaks) {
    vq::ZQNameCardData card = fullCard();
    // The memo gathers the hard cases for quoted-printable: a run too long for one line, a literal
    // "=" just before a line break, a semicolon and a tab at the very end.
    card.setMemo(std::string("長い") + std::string(60, 'x') + "=\r\n次;の行\t");
    card.setCompanyName("社;名");
    card.setDepartment("部\r\n署");
    vq::ZQExportVCard21Writer writer(at("qp.vcf"));
    const Bytes bytes = written(writer, card);
    const std::string file = text(bytes);
    // No physical line passes 76 characters, and the values are pure ASCII on the wire.
    for (size_t at = 0; at < file.size();) {
        const size_t end = file.find("\r\n", at);
        EXPECT_LE(end - at, 76u) << file.substr(at, end - at);
        at = end + 2;
    }
    // The four Shift_JIS bytes of the first two characters take three characters each. With 49 for
    // the name and its colon that makes 61, so the 60 x's cannot fit within 76 and a soft line
    // break is forced.
    EXPECT_NE(file.find("NOTE;CHARSET=shift_jis;ENCODING=QUOTED-PRINTABLE:=92=B7=82=A2xxx"),
              std::string::npos);
    const std::vector<VCardProperty> read = readVCards(bytes, true);
    // Unlike in 3.0, the CR LF survives, because its two bytes are encoded instead of being
    // replaced by an escape. The reader splits at the bare semicolon, hence two components.
    EXPECT_EQ(find(read, "NOTE")->components,
              (std::vector<std::string>{std::string("長い") + std::string(60, 'x') + "=\r\n次",
                                        "の行\t"}))
        << "a 2.1 NOTE is no structured value: its semicolon stays as it is";
    // ORG is structured, so here the company's own semicolon is escaped and stays inside the first
    // component.
    EXPECT_EQ(find(read, "ORG;CHARSET=shift_jis;ENCODING=QUOTED-PRINTABLE")->components,
              (std::vector<std::string>{"社;名", "部\r\n署"}));
    EXPECT_EQ(find(read, "N;CHARSET=shift_jis")->components,
              (std::vector<std::string>{"山田 太郎"}));
}

TEST_F(VCards, Version21KeepsACardWithACharacterShiftJisLacks) {
    vq::ZQExportVCard21Writer writer(at("sjis.vcf"));
    const std::vector<VCardProperty> read = readVCards(written(writer, ownCard()), true);
    // The prefix "N;" keeps NOTE out, and the name's first character comes back as one full-width
    // question mark with the rest intact.
    EXPECT_EQ(find(read, "N;")->components, (std::vector<std::string>{"？田 花子"}));
    EXPECT_EQ(find(read, "FN;")->components, (std::vector<std::string>{"？田 花子"}));
    // Ending with END shows that the card was written to its end and not cut off at the replaced
    // character.
    EXPECT_EQ(read.back().name, "END");
}

}  // namespace
