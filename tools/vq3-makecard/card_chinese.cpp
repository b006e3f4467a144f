/*
 * card_chinese.cpp: Chinese cards (card_set.h, chineseCard): horizontal cards in one column,
 * and vertical cards whose company, department, title and name run down in columns from the
 * right above horizontal contact lines; in simplified characters and the SC faces, or the same
 * card in traditional characters and the TC faces.
 *
 *   chineseDrawn, chineseItems, drawChineseFaces, chineseCard, traditionalForm
 */
#include <iterator>
#include <map>
#include <optional>

#include "card_drawn.h"
#include "held_out.h"
#include "platform/fonts.h"
#include "platform/text.h"

namespace makecard {

namespace {

using vqtest::Random;

std::string coined(const std::vector<std::string> &syllables, int n, Random &random) {
    std::string out;
    for (int i = 0; i < n; ++i) out += pick(syllables, random);
    return out;
}

/* Whether the installed face of the family has a glyph of its own for every character of the
 * text (spaces aside). */
bool faceHasText(const std::string &family, const std::string &text) {
    static std::map<std::string, std::optional<platform::fonts::Face>> faces;
    auto found = faces.find(family);
    if (found == faces.end()) {
        found = faces.emplace(family, platform::fonts::Face::fromFamily(family)).first;
    }
    if (!found->second) return false;
    const auto units = platform::text::toUtf16(text);
    if (!units) return false;
    for (size_t i = 0; i < units->size(); ++i) {
        char32_t c = (*units)[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units->size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + ((*units)[++i] - 0xDC00);
        }
        if (c == ' ' || c == 0x3000) continue;
        if (!found->second->hasGlyph(c)) return false;
    }
    return true;
}

}  // namespace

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

CardFaces drawChineseFaces(ChineseScript script, Random &random) {
    auto draw = [&]() -> std::string {
        if (script == ChineseScript::Traditional) {
            return heldout::kHeldOutTraditionalFaces[random.below(
                static_cast<int32_t>(std::size(heldout::kHeldOutTraditionalFaces)))];
        }
        return heldout::kHeldOutSimplifiedFaces[random.below(
            static_cast<int32_t>(std::size(heldout::kHeldOutSimplifiedFaces)))];
    };
    CardFaces faces;
    faces.body = draw();
    /* The company line in another face on half the cards. */
    faces.company = random.below(2) == 0 ? draw() : faces.body;
    return faces;
}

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

namespace {

/* Today's layouts: one column, or columns from the right on a vertical card. */
CardContent todayChinese(const ChineseDrawn &d, const CardFaces &faces, bool vertical) {
    const std::string &body = faces.body, &company = faces.company;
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

/* The training faces: Noto Sans or Serif CJK SC for the body, the company line in the other
 * one on half the cards. */
CardFaces trainingFaces(Random &random) {
    const bool serif = random.below(2) == 0;
    const std::string body =
        vqtest::familyOf(serif ? vqtest::TextFont::ChineseSerif : vqtest::TextFont::ChineseSans);
    const std::string company =
        random.below(2) == 0 ? body
                             : vqtest::familyOf(serif ? vqtest::TextFont::ChineseSans
                                                      : vqtest::TextFont::ChineseSerif);
    return {body, company};
}

/* The simplified card in the script: traditional texts, and the training faces' TC forms. */
void toScript(CardContent &c, ChineseScript script) {
    if (script == ChineseScript::Simplified) return;
    const std::string sans = vqtest::familyOf(vqtest::TextFont::ChineseSans);
    const std::string serif = vqtest::familyOf(vqtest::TextFont::ChineseSerif);
    for (PrintedLine &line : c.lines) {
        line.text = traditionalForm(line.text);
        if (line.face == serif) {
            line.face = "Noto Serif CJK TC";
        } else if (line.face == sans) {
            line.face = "Noto Sans CJK TC";
        }
    }
    for (CardItem &item : c.items) item.text = traditionalForm(item.text);
}

}  // namespace

CardContent chineseCard(const ChineseSamples &samples, Random &random, ChineseScript script) {
    CardContent c = chineseCard(samples, random);
    toScript(c, script);
    return c;
}

CardContent chineseCard(const ChineseSamples &samples, Random &random, ChineseScript script,
                        const CardStyle &style) {
    if (!style.heldOutFonts && !style.wideLayouts) return chineseCard(samples, random, script);
    const ChineseDrawn d = chineseDrawn(samples, random);
    const CardFaces faces =
        style.heldOutFonts ? drawChineseFaces(script, random) : trainingFaces(random);
    CardContent c = style.wideLayouts ? wideChinese(d, faces, random)
                                      : todayChinese(d, faces, random.below(4) == 0);
    toScript(c, script);
    if (style.heldOutFonts) {
        /* A face that lacks a character of its line gives way to one that has them all. */
        for (PrintedLine &line : c.lines) {
            if (faceHasText(line.face, line.text)) continue;
            const bool traditional = script == ChineseScript::Traditional;
            const std::vector<const char *> list =
                traditional ? std::vector<const char *>(std::begin(heldout::kHeldOutTraditionalFaces),
                                                        std::end(heldout::kHeldOutTraditionalFaces))
                            : std::vector<const char *>(std::begin(heldout::kHeldOutSimplifiedFaces),
                                                        std::end(heldout::kHeldOutSimplifiedFaces));
            for (const char *face : list) {
                if (faceHasText(face, line.text)) {
                    line.face = face;
                    break;
                }
            }
        }
    }
    return c;
}

CardContent chineseCard(const ChineseSamples &samples, Random &random) {
    const ChineseDrawn d = chineseDrawn(samples, random);
    const CardFaces faces = trainingFaces(random);
    const bool vertical = random.below(4) == 0;
    return todayChinese(d, faces, vertical);
}

}  // namespace makecard
