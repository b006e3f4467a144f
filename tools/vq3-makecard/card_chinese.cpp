/*
 * card_chinese.cpp: Chinese cards (card_set.h, chineseCard): horizontal cards in one column,
 * and vertical cards whose company, department, title and name run down in columns from the
 * right above horizontal contact lines; in simplified characters and the SC faces, or the same
 * card in traditional characters and the TC faces.
 *
 *   chineseDrawn, chineseItems, chineseCard, traditionalForm
 */
#include <iterator>

#include "card_drawn.h"
#include "platform/text.h"

namespace makecard {

namespace {

using vqtest::Random;

/* What one Chinese card is made of. */
struct ChineseDrawn {
    std::string family, given, company, department, title;
    const ChineseAddress *address;
    std::string street; /* road and number: 中山路128号 */
    std::string phone, fax, mobile, mail, url;
};

std::string coined(const std::vector<std::string> &syllables, int n, Random &random) {
    std::string out;
    for (int i = 0; i < n; ++i) out += pick(syllables, random);
    return out;
}

ChineseDrawn chineseDrawn(const ChineseSamples &s, Random &random) {
    ChineseDrawn d;
    d.family = pick(s.family, random);
    d.given = pick(s.given, random);
    d.company = pick(s.company, random) + pick(s.business, random) + pick(s.forms, random);
    d.department = pick(s.departments, random);
    d.title = pick(s.titles, random);
    d.address = &pick(s.addresses, random);
    static const char *const kRoadKinds[] = {"路", "街", "大道"};
    d.street = pick(s.roads, random) +
               kRoadKinds[random.below(static_cast<int32_t>(std::size(kRoadKinds)))] +
               std::to_string(1 + random.below(300)) + "号";
    /* Three-digit area codes have eight-digit numbers, four-digit ones seven. */
    const std::string &area = d.address->areaCode;
    const std::string number = std::to_string(2 + random.below(7)) +
                               digits(area.size() == 3 ? 6 : 5, random);
    d.phone = area + "-" + number + "0";
    d.fax = area + "-" + number + "1";
    static const char *const kMobile[] = {"13", "15", "18"};
    d.mobile = kMobile[random.below(3)] + digits(9, random);
    static const char *const kEnds[] = {".com.cn", ".cn", ".com"};
    const std::string domain = coined(s.syllables, 2, random) + kEnds[random.below(3)];
    d.mail = coined(s.syllables, 1 + random.below(2), random) + "@" + domain;
    d.url = "www." + domain;
    return d;
}

std::vector<CardItem> chineseItems(const ChineseDrawn &d) {
    const ChineseAddress &a = *d.address;
    return {{1, d.family},
            {2, d.given},
            {5, d.company},
            {7, d.title},
            {8, d.department},
            {9, fullWidth(d.mobile)},
            {10, fullWidth(d.mail)},
            {11, fullWidth(d.url)},
            {102, fullWidth(a.postcode)},
            /* The city and district levels are one item (kind 'R'), the road and number the
             * street (kind 'S'); the card has no building line. */
            {103, a.province},
            {104, a.city + a.district},
            {105, fullWidth(d.street)},
            {107, fullWidth(d.phone)},
            {108, fullWidth(d.fax)}};
}

}  // namespace

std::string traditionalForm(const std::string &text) {
    using platform::text::CodePage;
    const auto units = platform::text::toUtf16(text);
    if (!units) return text;
    const auto whole = platform::text::transform(*units, platform::text::Transform::SimplifiedTraditional);
    if (!whole) return text;
    if (const auto utf8 = platform::text::fromUtf16(*whole);
        utf8 && platform::text::encode(*utf8, CodePage::Gbk)) {
        return *utf8;
    }
    /* Some traditional forms lie outside code page 936: those characters keep their
     * simplified form, character by character. */
    std::string out;
    for (size_t i = 0; i < units->size();) {
        const size_t n = (i + 1 < units->size() && (*units)[i] >= 0xD800 && (*units)[i] < 0xDC00) ? 2 : 1;
        const std::u16string_view one(units->data() + i, n);
        const auto turned = platform::text::transform(one, platform::text::Transform::SimplifiedTraditional);
        std::optional<std::string> chosen;
        if (turned) chosen = platform::text::fromUtf16(*turned);
        if (!chosen || !platform::text::encode(*chosen, CodePage::Gbk)) {
            chosen = platform::text::fromUtf16(one);
        }
        out += chosen.value_or("");
        i += n;
    }
    return out;
}

CardContent chineseCard(const ChineseSamples &samples, Random &random, ChineseScript script) {
    CardContent c = chineseCard(samples, random);
    if (script == ChineseScript::Simplified) return c;
    /* The same card in traditional characters, set in the traditional faces of the same
     * families. */
    for (PrintedLine &line : c.lines) {
        line.text = traditionalForm(line.text);
        line.face = line.face == vqtest::familyOf(vqtest::TextFont::ChineseSerif)
                        ? "Noto Serif CJK TC"
                        : "Noto Sans CJK TC";
    }
    for (CardItem &item : c.items) item.text = traditionalForm(item.text);
    return c;
}

CardContent chineseCard(const ChineseSamples &samples, Random &random) {
    const ChineseDrawn d = chineseDrawn(samples, random);
    const bool serif = random.below(2) == 0;
    const std::string body =
        vqtest::familyOf(serif ? vqtest::TextFont::ChineseSerif : vqtest::TextFont::ChineseSans);
    const std::string company =
        random.below(2) == 0 ? body
                             : vqtest::familyOf(serif ? vqtest::TextFont::ChineseSans
                                                      : vqtest::TextFont::ChineseSerif);
    const bool vertical = random.below(4) == 0;
    const ChineseAddress &a = *d.address;
    const std::string address = "地址：" + a.province + a.city + a.district + d.street;

    CardContent c;
    c.language = 3;
    c.items = chineseItems(d);
    if (vertical) {
        /* 55 x 91 mm: columns from the right, the contact lines across the foot. */
        c.portrait = true;
        c.layoutName = "vertical: company, department, title and name in columns";
        c.lines = {{company, d.company, 4.4, 44, 6, true, 52},
                   {body, d.department, 3.0, 37, 8, true, 52},
                   {body, d.title, 3.0, 32.5, 8, true, 52},
                   {body, d.family + d.given, 6.5, 20, 12, true, 52}};
        const std::string contact[] = {address,           "邮编：" + a.postcode,
                                       "电话：" + d.phone, "传真：" + d.fax,
                                       "手机：" + d.mobile, "邮箱：" + d.mail,
                                       "网址：" + d.url};
        double y = 60;
        for (const std::string &text : contact) {
            c.lines.push_back({body, text, 2.2, 5, y});
            y += 3.2;
        }
        return c;
    }
    c.layoutName = "horizontal: one column, telephone and fax side by side";
    c.lines = {{company, d.company, 4.0, kLeft, 4.5},
               {body, d.department, 2.8, kLeft, 11},
               {body, d.title, 2.8, kLeft, 14.5},
               {body, d.family + d.given, 6.0, kLeft, 18.5},
               {body, address, kSmall, kLeft, 28},
               {body, "邮编：" + a.postcode, kSmall, kLeft, 28 + kPitch},
               {body, "电话：" + d.phone, kSmall, kLeft, 28 + 2 * kPitch, false, kRight - 1},
               {body, "传真：" + d.fax, kSmall, kRight, 28 + 2 * kPitch},
               {body, "手机：" + d.mobile, kSmall, kLeft, 28 + 3 * kPitch},
               {body, "邮箱：" + d.mail, kSmall, kLeft, 28 + 4 * kPitch},
               {body, "网址：" + d.url, kSmall, kLeft, 28 + 5 * kPitch}};
    return c;
}

}  // namespace makecard
