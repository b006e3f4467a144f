/*
 * card_wide.cpp: the wide layouts, the ways business cards are really laid out.
 *
 *   Features   WideFeatures, drawFeatures, featureNames
 *   Blocks     ContactRow, contactRows, placeColumn, Frame, drawFrame, companyLine
 *   Cards      wideJapanese, wideLatin, wideCard, wideChinese, wideKorean
 *
 * Each card draws its arrangement (a left column as today, two columns, the name centred, or
 * on Japanese cards a vertical card: company, department, title and name in columns from the
 * right, the contact lines across the foot), where its title goes (a line of its own, on one
 * line with the department separated by a space, or before the name on the name's line), its
 * reading (kana or romaji, above or beside the name), a logo box beside the company, a
 * coloured band along the top or the left edge, the labels before the values ("TEL", "Tel:",
 * "T.", "〒", "E-mail", "URL:" and their kin), a direct line beside the main telephone, and on
 * Latin cards the address on one line with its postcode. The truth items are the same as
 * today's layouts give; the readings are items only where kana are printed. Chinese cards draw
 * the same arrangements, the title on its own line, with the department or after the name, a
 * label set in hanzi or Latin letters, the address on one or two lines, and the telephone and
 * mobile number forms. Korean cards draw the horizontal arrangements, the title's place, a label
 * set in Hangul or Latin letters, the building on the address line or its own, and a logo box
 * or a band.
 */
#include <algorithm>
#include <cmath>
#include <iterator>

#include "card_drawn.h"

namespace makecard {

namespace {

using vqtest::Random;

enum class Arrangement { Column, TwoColumns, Centred, Vertical };
enum class TitlePlace { OwnLine, WithDepartment, BeforeName };
enum class Reading { KanaAbove, KanaBeside, RomajiAbove, RomajiBeside, None };

struct WideFeatures {
    Arrangement arrangement;
    TitlePlace title;
    Reading reading;
    bool logo, band, bandOnTop, direct, addressOneLine;
    int labels; /* the label set's index */
};

WideFeatures drawFeatures(Layout layout, Random &random) {
    WideFeatures f{};
    f.arrangement = static_cast<Arrangement>(random.below(layout == Layout::Japanese ? 4 : 3));
    f.title = static_cast<TitlePlace>(random.below(3));
    f.reading = static_cast<Reading>(random.below(4));
    f.logo = random.below(2) == 0;
    f.band = random.below(3) == 0;
    f.bandOnTop = random.below(2) == 0;
    f.direct = random.below(3) == 0;
    f.addressOneLine = random.below(2) == 0;
    f.labels = random.below(4);
    return f;
}

std::string featureNames(const WideFeatures &f, Layout layout) {
    static const char *const kArrangements[] = {"one column", "two columns", "name centred",
                                                "vertical"};
    static const char *const kTitles[] = {
        "title on its own line", "department and title on one line", "title before the name"};
    static const char *const kReadings[] = {"kana reading above", "kana reading beside",
                                            "romaji reading above", "romaji reading beside",
                                            "no reading"};
    std::string out = std::string("wide: ") + kArrangements[static_cast<int>(f.arrangement)] +
                      ", " + kTitles[static_cast<int>(f.title)];
    if (layout == Layout::Japanese)
        out += std::string(", ") + kReadings[static_cast<int>(f.reading)];
    if (layout == Layout::Latin && f.addressOneLine) out += ", address and postcode on one line";
    if (f.logo) out += ", logo box";
    if (f.band) out += f.bandOnTop ? ", band along the top" : ", band along the left edge";
    if (f.direct) out += ", direct line";
    out += ", labels " + std::to_string(f.labels + 1);
    return out;
}

/* The labels before the values: telephone, fax, mobile, mail, web address, postcode. */
struct Labels {
    const char *tel, *fax, *mobile, *mail, *url, *postcode, *direct;
};
const Labels kJapaneseLabels[] = {
    {"TEL ", "FAX ", "携帯 ", "E-mail: ", "", "〒", "直通 "},
    {"Tel: ", "Fax: ", "Mobile: ", "E-mail ", "URL: ", "〒 ", "Direct: "},
    {"T. ", "F. ", "M. ", "Mail: ", "URL ", "〒", "D. "},
    {"電話 ", "FAX ", "携帯電話 ", "e-mail: ", "", "〒", "直通電話 "}};
const Labels kLatinLabels[] = {{"Tel ", "Fax ", "Mobile ", "E-mail: ", "", "", "Direct "},
                               {"Tel: ", "Fax: ", "Mobile: ", "Email: ", "Web: ", "", "Direct: "},
                               {"T ", "F ", "M ", "E ", "W ", "", "D "},
                               {"Phone: ", "Fax: ", "Cell: ", "Mail: ", "URL: ", "", "Direct: "}};

/* The width in millimetres of a line set at size millimetres (600 dpi measure). */
double widthMm(const std::string &face, const std::string &text, double size) {
    const auto px = vqtest::PageComposer::textWidth(
        face, text, static_cast<int32_t>(std::lround(size * 600 / 25.4)));
    return px ? *px * 25.4 / 600 : size * static_cast<double>(text.size()) / 2;
}

/* One row of the contact lines: one line, or two side by side. */
struct ContactRow {
    std::string left, right; /* right: the second of a row, or "" */
};

/* Places rows down from top, the second of a row at the column's middle, closer together
 * when they would pass bottom. */
void placeColumn(CardContent &c, const std::string &face, const std::vector<ContactRow> &rows,
                 double left, double right, double top, double bottom) {
    const double pitch = std::max(
        2.5, std::min(kPitch, (bottom - kSmall - top) / std::max<double>(1, rows.size() - 1)));
    double y = top;
    const double middle = left + (right - left) / 2;
    for (const ContactRow &r : rows) {
        if (r.right.empty()) {
            c.lines.push_back({face, r.left, kSmall, left, y, false, right});
        } else {
            c.lines.push_back({face, r.left, kSmall, left, y, false, middle - 1});
            c.lines.push_back({face, r.right, kSmall, middle, y, false, right});
        }
        y += pitch;
    }
}

/* The contact rows, the numbers in pairs (telephone and fax, mobile and web address) when
 * paired. */
std::vector<ContactRow> contactRows(const std::vector<std::string> &address, const Labels &l,
                                    const Drawn &d, bool direct, bool paired) {
    std::vector<ContactRow> rows;
    for (const std::string &line : address) rows.push_back({line, ""});
    auto add = [&](const std::string &a, const std::string &b) {
        if (paired) {
            rows.push_back({a, b});
        } else {
            rows.push_back({a, ""});
            rows.push_back({b, ""});
        }
    };
    add(l.tel + d.phone, l.fax + d.fax);
    if (direct) rows.push_back({l.direct + d.direct, ""});
    add(l.mobile + d.mobile, l.url + d.url);
    rows.push_back({l.mail + d.mail, ""});
    return rows;
}

/* The band and the logo, and where the content starts. */
struct Frame {
    double left, top;
};
Frame drawFrame(CardContent &c, const WideFeatures &f, Random &random, double width,
                double height) {
    Frame fr{kLeft, 4.5};
    if (f.band) {
        const double thick = 3 + random.below(3);
        const uint8_t r = static_cast<uint8_t>(random.below(160)),
                      g = static_cast<uint8_t>(60 + random.below(160)),
                      b = static_cast<uint8_t>(100 + random.below(156));
        if (f.bandOnTop) {
            c.shapes.push_back({0, 0, width, thick, r, g, b});
            fr.top += thick;
        } else {
            c.shapes.push_back({0, 0, thick, height, r, g, b});
            fr.left += thick;
        }
    }
    return fr;
}

/* The company line at the frame's top left, after a 6 mm logo box when the card has one. */
void companyLine(CardContent &c, const WideFeatures &f, Random &random, const Frame &fr,
                 const std::string &face, const std::string &company, double size, double right) {
    double left = fr.left;
    if (f.logo) {
        const uint8_t r = static_cast<uint8_t>(40 + random.below(200)),
                      g = static_cast<uint8_t>(random.below(200)),
                      b = static_cast<uint8_t>(random.below(200));
        c.shapes.push_back({fr.left, fr.top - 0.5, 6, 6, r, g, b, random.below(2) == 0});
        left += 8;
    }
    c.lines.push_back({face, company, size, left, fr.top, false, right});
}

/* The contact rows at the card's foot: in the right column of a two-column card, else below
 * the name block (which ends at below) at the frame's left. */
void placeContact(CardContent &c, const std::string &face, const std::vector<ContactRow> &rows,
                  bool twoColumns, const Frame &fr, double below, double width, double height) {
    const double rowsHeight = kPitch * static_cast<double>(rows.size());
    if (twoColumns) {
        placeColumn(c, face, rows, 48, width - kEdge, std::max(fr.top + 2, height - 3 - rowsHeight),
                    height - 1.2);
    } else {
        placeColumn(c, face, rows, fr.left, width - kEdge, std::max(below, height - 3 - rowsHeight),
                    height - 1.2);
    }
}

CardContent wideJapanese(const Drawn &d, const CardFaces &faces, Random &random) {
    WideFeatures f = drawFeatures(Layout::Japanese, random);
    const bool formFirst = random.below(2) == 0;
    const std::string company = formFirst ? d.form + d.company : d.company + d.form;
    const SampleAddress &a = *d.address;
    const std::string postcode = a.postcode.substr(0, 3) + "-" + a.postcode.substr(3);
    const std::string building = buildingLine(d);
    const std::string kana = d.family->reading + "　" + d.given->reading;
    const std::string romaji = d.given->latin + " " + d.family->latin;
    const std::string name = d.family->name + "　" + d.given->name;
    const Labels &l = kJapaneseLabels[f.labels];
    /* A vertical card sets its company, department, title and name down the card: a long
     * vowel mark or a Latin letter would need the vertical forms the renderer lacks, so such
     * a card is laid out in one column instead. */
    auto verticalSafe = [](const std::string &t) {
        return t.find("ー") == std::string::npos &&
               std::none_of(t.begin(), t.end(), [](char ch) { return ch > 0 && ch < 0x7F; });
    };
    if (f.arrangement == Arrangement::Vertical &&
        !(verticalSafe(company) && verticalSafe(d.department) && verticalSafe(d.title))) {
        f.arrangement = Arrangement::Column;
    }
    if (f.arrangement == Arrangement::Vertical) {
        /* Down the card the title has a column of its own or shares the department's, and a
         * kana reading runs beside the name; a romaji one is not printed. */
        if (f.title == TitlePlace::BeforeName) f.title = TitlePlace::OwnLine;
        const bool kana = f.reading == Reading::KanaAbove || f.reading == Reading::KanaBeside;
        f.reading = kana ? Reading::KanaBeside : Reading::None;
    }
    const bool kanaPrinted = f.reading == Reading::KanaAbove || f.reading == Reading::KanaBeside;

    CardContent c;
    c.language = 1;
    c.portrait = f.arrangement == Arrangement::Vertical;
    const double width = c.portrait ? 55 : 91, height = c.portrait ? 91 : 55;
    const Frame fr = drawFrame(c, f, random, width, height);
    const std::string &jp = faces.body;

    std::vector<std::string> address = {l.postcode + postcode,
                                        a.prefecture + a.municipality + a.town + d.block};
    if (d.building) address.push_back(building);
    const std::vector<ContactRow> contact =
        contactRows(address, l, d, f.direct, f.arrangement != Arrangement::TwoColumns);
    const double contactHeight = kPitch * static_cast<double>(contact.size());

    if (f.arrangement == Arrangement::Vertical) {
        /* Columns from the right, down to the contact lines across the foot: company,
         * department and title, name with its kana beside. */
        const double foot = height - 3 - contactHeight, end = foot - 2;
        double x = width - 9;
        c.lines.push_back({faces.company, company, 4.0, x, fr.top + 1, true, end});
        x -= 6;
        if (f.title == TitlePlace::WithDepartment) {
            c.lines.push_back({jp, d.department + "　" + d.title, 2.8, x, fr.top + 4, true, end});
        } else {
            c.lines.push_back({jp, d.department, 2.8, x, fr.top + 4, true, end});
            x -= 4;
            c.lines.push_back({jp, d.title, 2.8, x, fr.top + 4, true, end});
        }
        x -= 10;
        c.lines.push_back({jp, name, 6.0, x, fr.top + 8, true, end});
        if (kanaPrinted) c.lines.push_back({jp, kana, kSmall, x + 6.8, fr.top + 8, true, end});
        placeColumn(c, jp, contact, fr.left, width - kEdge, foot, height - 1.2);
    } else {
        const bool two = f.arrangement == Arrangement::TwoColumns;
        const double nameRight = two ? 46 : width - kEdge;
        companyLine(c, f, random, fr, faces.company, company, 4.0, nameRight);
        double y = fr.top + 6.5;
        if (f.title == TitlePlace::OwnLine) {
            c.lines.push_back({jp, d.department, 2.8, fr.left, y, false, nameRight});
            c.lines.push_back({jp, d.title, 2.8, fr.left, y + 3.5, false, nameRight});
            y += 8;
        } else if (f.title == TitlePlace::WithDepartment) {
            c.lines.push_back(
                {jp, d.department + "　" + d.title, 2.8, fr.left, y, false, nameRight});
            y += 4.5;
        } else {
            c.lines.push_back({jp, d.department, 2.8, fr.left, y, false, nameRight});
            y += 4.5;
        }
        double nameLeft = fr.left;
        if (f.arrangement == Arrangement::Centred) {
            nameLeft = std::max(fr.left, (width - widthMm(jp, name, 6.0)) / 2);
        }
        const std::string reading = kanaPrinted ? kana : romaji;
        const double titleWidth =
            f.title == TitlePlace::BeforeName ? widthMm(jp, d.title, 2.8) + 2.5 : 0;
        const double beside = nameLeft + titleWidth + widthMm(jp, name, 6.0) + 2.5;
        if ((f.reading == Reading::KanaBeside || f.reading == Reading::RomajiBeside) &&
            beside + widthMm(jp, reading, kSmall) > nameRight) {
            /* No room beside the name: the reading goes above it. */
            f.reading = kanaPrinted ? Reading::KanaAbove : Reading::RomajiAbove;
        }
        if (f.reading == Reading::KanaAbove || f.reading == Reading::RomajiAbove) {
            c.lines.push_back({jp, reading, kSmall, nameLeft, y, false, nameRight});
            y += 3;
        }
        if (f.title == TitlePlace::BeforeName) {
            c.lines.push_back({jp, d.title, 2.8, nameLeft, y + 2.6, false, nameRight});
            nameLeft += titleWidth;
        }
        c.lines.push_back({jp, name, 6.0, nameLeft, y, false, nameRight});
        if (f.reading == Reading::KanaBeside || f.reading == Reading::RomajiBeside) {
            c.lines.push_back({jp, reading, kSmall, beside, y + 3.2, false, nameRight});
        }
        placeContact(c, jp, contact, two, fr, y + 8, width, height);
    }

    c.layoutName = featureNames(f, Layout::Japanese);
    c.items = japaneseItems(d, company, kanaPrinted);
    return c;
}

CardContent wideLatin(const Drawn &d, const CardFaces &faces, Random &random) {
    const WideFeatures f = drawFeatures(Layout::Latin, random);
    const std::string company = d.companyLatin + " " + d.latinForm;
    const SampleAddress &a = *d.address;
    const std::string postcode = a.postcode.substr(0, 3) + "-" + a.postcode.substr(3);
    const std::string street = d.block + " " + a.latinTown;
    const std::string name = d.given->latin + " " + d.family->latin;
    const Labels &l = kLatinLabels[f.labels];

    CardContent c;
    c.language = 2;
    c.layoutName = featureNames(f, Layout::Latin);
    const double width = 91, height = 55;
    const Frame fr = drawFrame(c, f, random, width, height);
    const std::string &la = faces.body;

    std::vector<std::string> address;
    if (f.addressOneLine) {
        address = {street + ", " + a.latinMunicipality + ", " + a.latinPrefecture + " " + postcode +
                   ", Japan"};
    } else {
        address = {street + ", " + a.latinMunicipality,
                   a.latinPrefecture + " " + postcode + ", Japan"};
    }
    const std::vector<ContactRow> contact =
        contactRows(address, l, d, f.direct, f.arrangement != Arrangement::TwoColumns);

    const bool two = f.arrangement == Arrangement::TwoColumns;
    const double nameRight = two ? 46 : width - kEdge;
    companyLine(c, f, random, fr, faces.company, company, 3.6, nameRight);
    double y = fr.top + 7;
    double nameLeft = fr.left;
    if (f.arrangement == Arrangement::Centred) {
        nameLeft = std::max(fr.left, (width - widthMm(la, name, 5.0)) / 2);
    }
    c.lines.push_back({la, name, 5.0, nameLeft, y, false, nameRight});
    y += 7;
    if (f.title == TitlePlace::WithDepartment) {
        c.lines.push_back(
            {la, d.latinTitle + ", " + d.latinDepartment, 2.6, nameLeft, y, false, nameRight});
        y += 3.5;
    } else {
        /* Title then department, or the department first. */
        const bool titleFirst = f.title == TitlePlace::OwnLine;
        c.lines.push_back({la, titleFirst ? d.latinTitle : d.latinDepartment, 2.6, nameLeft, y,
                           false, nameRight});
        c.lines.push_back({la, titleFirst ? d.latinDepartment : d.latinTitle, 2.6, nameLeft,
                           y + 3.5, false, nameRight});
        y += 7;
    }
    placeContact(c, la, contact, two, fr, y + 1, width, height);

    c.items = latinItems(d, company);
    return c;
}


/* The labels of Chinese cards: telephone, fax, mobile, mail, web address, postcode, address. */
struct ChineseLabels {
    const char *tel, *fax, *mobile, *mail, *url, *postcode, *address;
};
const ChineseLabels kChineseLabels[] = {
    {"电话：", "传真：", "手机：", "邮箱：", "网址：", "邮编：", "地址："},
    {"Tel: ", "Fax: ", "Mobile: ", "E-mail: ", "Web: ", "邮编：", "地址："},
    {"T：", "F：", "M：", "E：", "W：", "邮编 ", ""},
    {"电话 ", "传真 ", "手机 ", "电子邮箱：", "网址 ", "邮政编码：", "地址 "}};

}  // namespace

CardContent wideChinese(const ChineseDrawn &drawn, const CardFaces &faces, Random &random) {
    WideFeatures f = drawFeatures(Layout::Japanese, random);
    ChineseDrawn d = drawn;
    /* The number forms: the area code in brackets, the mobile number in groups. */
    const bool bracketed = random.below(3) == 0, grouped = random.below(3) == 0;
    auto bracket = [](const std::string &n) {
        const size_t dash = n.find('-');
        return dash == std::string::npos ? n : "(" + n.substr(0, dash) + ")" + n.substr(dash + 1);
    };
    if (bracketed) {
        d.phone = bracket(d.phone);
        d.fax = bracket(d.fax);
    }
    if (grouped) d.mobile = d.mobile.substr(0, 3) + "-" + d.mobile.substr(3, 4) + "-" + d.mobile.substr(7);
    const ChineseLabels &l = kChineseLabels[f.labels];
    const ChineseAddress &a = *d.address;
    const std::string name = d.family + d.given;
    if (f.arrangement == Arrangement::Vertical && f.title == TitlePlace::BeforeName) {
        f.title = TitlePlace::OwnLine;
    }

    CardContent c;
    c.language = 3;
    c.portrait = f.arrangement == Arrangement::Vertical;
    const double width = c.portrait ? 55 : 91, height = c.portrait ? 91 : 55;
    const Frame fr = drawFrame(c, f, random, width, height);
    const std::string &body = faces.body;
    const bool two = f.arrangement == Arrangement::TwoColumns;

    std::vector<ContactRow> rows;
    if (f.addressOneLine && !two) {
        rows.push_back({l.address + a.province + a.city + a.district + d.street, ""});
    } else {
        rows.push_back({l.address + a.province + a.city + a.district, ""});
        rows.push_back({d.street, ""});
    }
    rows.push_back({l.postcode + a.postcode, ""});
    auto add = [&](const std::string &x, const std::string &y) {
        if (!two && !c.portrait) {
            rows.push_back({x, y});
        } else {
            rows.push_back({x, ""});
            rows.push_back({y, ""});
        }
    };
    add(l.tel + d.phone, l.fax + d.fax);
    add(l.mobile + d.mobile, l.url + d.url);
    rows.push_back({l.mail + d.mail, ""});
    const double contactHeight = kPitch * static_cast<double>(rows.size());

    std::string titleName = "title on its own line";
    if (c.portrait) {
        /* Columns from the right down to the contact lines across the foot. */
        const double foot = height - 3 - contactHeight, end = foot - 2;
        double x = width - 9;
        c.lines.push_back({faces.company, d.company, 4.4, x, fr.top + 1, true, end});
        x -= 6.5;
        if (f.title == TitlePlace::WithDepartment) {
            titleName = "department and title in one column";
            c.lines.push_back({body, d.department + "　" + d.title, 3.0, x, fr.top + 4, true, end});
        } else {
            c.lines.push_back({body, d.department, 3.0, x, fr.top + 4, true, end});
            x -= 4.5;
            c.lines.push_back({body, d.title, 3.0, x, fr.top + 4, true, end});
        }
        x -= 11;
        c.lines.push_back({body, name, 6.5, x, fr.top + 8, true, end});
        placeColumn(c, body, rows, fr.left, width - kEdge, foot, height - 1.2);
    } else {
        const double nameRight = two ? 46 : width - kEdge;
        companyLine(c, f, random, fr, faces.company, d.company, 4.0, nameRight);
        double y = fr.top + 6.5;
        if (f.title == TitlePlace::OwnLine) {
            c.lines.push_back({body, d.department, 2.8, fr.left, y, false, nameRight});
            c.lines.push_back({body, d.title, 2.8, fr.left, y + 3.5, false, nameRight});
            y += 8;
        } else if (f.title == TitlePlace::WithDepartment) {
            titleName = "department and title on one line";
            c.lines.push_back(
                {body, d.department + "　" + d.title, 2.8, fr.left, y, false, nameRight});
            y += 4.5;
        } else {
            titleName = "title after the name";
            c.lines.push_back({body, d.department, 2.8, fr.left, y, false, nameRight});
            y += 4.5;
        }
        double nameLeft = fr.left;
        const double nameWidth = widthMm(body, name, 6.0);
        if (f.arrangement == Arrangement::Centred) {
            nameLeft = std::max(fr.left, (width - nameWidth) / 2);
        }
        c.lines.push_back({body, name, 6.0, nameLeft, y, false, nameRight});
        if (f.title == TitlePlace::BeforeName) {
            const double titleLeft = std::min(nameLeft + nameWidth + 2.5, nameRight - 12);
            c.lines.push_back({body, d.title, 2.8, titleLeft, y + 2.8, false, nameRight});
        }
        if (two) {
            placeColumn(c, body, rows, 48, width - kEdge,
                        std::max(fr.top + 2, height - 3 - contactHeight), height - 1.2);
        } else {
            placeColumn(c, body, rows, fr.left, width - kEdge,
                        std::max(y + 8, height - 3 - contactHeight), height - 1.2);
        }
    }
    static const char *const kArrangements[] = {"one column", "two columns", "name centred",
                                                "vertical"};
    c.layoutName = std::string("wide: ") + kArrangements[static_cast<int>(f.arrangement)] + ", " +
                   titleName + (f.addressOneLine && !two ? "" : ", address on two lines") +
                   (f.logo && !c.portrait ? ", logo box" : "") +
                   (f.band ? (f.bandOnTop ? ", band along the top" : ", band along the left edge")
                           : "") +
                   (bracketed ? ", area code in brackets" : "") +
                   (grouped ? ", mobile in groups" : "") + ", labels " +
                   std::to_string(f.labels + 1);
    c.items = chineseItems(d);
    return c;
}

CardContent wideCard(const Drawn &d, Layout layout, const CardFaces &faces, Random &random) {
    return layout == Layout::Japanese ? wideJapanese(d, faces, random)
                                      : wideLatin(d, faces, random);
}

namespace {

/* The labels of Korean cards: telephone, fax, mobile, mail, web address, postcode. */
const Labels kKoreanLabels[] = {
    {"전화 ", "팩스 ", "휴대폰 ", "이메일 ", "홈페이지 ", "우편번호 ", ""},
    {"TEL ", "FAX ", "휴대폰 ", "E-mail: ", "Web: ", "우편번호 ", ""},
    {"T. ", "F. ", "M. ", "E. ", "W. ", "우편번호 ", ""},
    {"전화: ", "팩스: ", "휴대전화: ", "E-mail: ", "홈페이지: ", "우편번호: ", ""}};

}  // namespace

CardContent wideKorean(const KoreanDrawn &d, const CardFaces &faces, Random &random) {
    WideFeatures f = drawFeatures(Layout::Latin, random); /* the horizontal arrangements */
    const Labels &l = kKoreanLabels[f.labels];
    const std::string name = d.family + d.given;
    const bool buildingOwnLine = random.below(2) == 0;

    CardContent c;
    c.language = 4;
    const double width = 91, height = 55;
    const Frame fr = drawFrame(c, f, random, width, height);
    const std::string &body = faces.body;
    const bool two = f.arrangement == Arrangement::TwoColumns;

    std::vector<std::string> address = {l.postcode + d.postcode};
    if (d.building.empty() || buildingOwnLine) {
        address.push_back(koreanAddress(d));
        if (!d.building.empty()) address.push_back(d.building);
    } else {
        address.push_back(koreanAddress(d) + " " + d.building);
    }
    std::vector<ContactRow> rows;
    for (const std::string &line : address) rows.push_back({line, ""});
    const auto add = [&](const std::string &a, const std::string &b) {
        if (two) {
            rows.push_back({a, ""});
            rows.push_back({b, ""});
        } else {
            rows.push_back({a, b});
        }
    };
    add(l.tel + d.phone, l.fax + d.fax);
    add(l.mobile + d.mobile, l.url + d.url);
    rows.push_back({l.mail + d.mail, ""});

    const double nameRight = two ? 46 : width - kEdge;
    companyLine(c, f, random, fr, faces.company, d.company, 4.0, nameRight);
    double y = fr.top + 6.5;
    if (f.title == TitlePlace::OwnLine) {
        c.lines.push_back({body, d.department, 2.8, fr.left, y, false, nameRight});
        c.lines.push_back({body, d.title, 2.8, fr.left, y + 3.5, false, nameRight});
        y += 8;
    } else if (f.title == TitlePlace::WithDepartment) {
        c.lines.push_back({body, d.department + " " + d.title, 2.8, fr.left, y, false, nameRight});
        y += 4.5;
    } else {
        c.lines.push_back({body, d.department, 2.8, fr.left, y, false, nameRight});
        y += 4.5;
    }
    double nameLeft = fr.left;
    const double nameWidth = widthMm(body, name, 6.0);
    if (f.arrangement == Arrangement::Centred) nameLeft = std::max(fr.left, (width - nameWidth) / 2);
    c.lines.push_back({body, name, 6.0, nameLeft, y, false, nameRight});
    if (f.title == TitlePlace::BeforeName) {
        /* On Korean cards the title follows the name on its line. */
        const double titleLeft = std::min(nameLeft + nameWidth + 2.5, nameRight - 12);
        c.lines.push_back({body, d.title, 2.8, titleLeft, y + 2.8, false, nameRight});
    }
    placeContact(c, body, rows, two, fr, y + 8, width, height);

    static const char *const kArrangements[] = {"one column", "two columns", "name centred"};
    static const char *const kTitles[] = {"title on its own line",
                                          "department and title on one line",
                                          "title after the name"};
    c.layoutName = std::string("wide: ") + kArrangements[static_cast<int>(f.arrangement)] + ", " +
                   kTitles[static_cast<int>(f.title)] +
                   (d.building.empty()   ? ""
                    : buildingOwnLine    ? ", building on its own line"
                                         : ", building on the address line") +
                   (f.logo ? ", logo box" : "") +
                   (f.band ? (f.bandOnTop ? ", band along the top" : ", band along the left edge")
                           : "") +
                   ", labels " + std::to_string(f.labels + 1);
    c.items = koreanItems(d);
    return c;
}

}  // namespace makecard
