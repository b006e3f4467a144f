/*
 * card_set.cpp: business cards with known field texts.
 *
 *   Samples    readSampleList
 *   Content    fullWidth, makeCardContent (japaneseCard, latinCard)
 *   Images     composeBits, turnGrey, colourHalf
 *   Files      truthText, writeCardSet
 */
#include "card_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "vktimgio.h"

namespace makecard {

namespace {

using vqtest::Random;
using vqtest::TextFont;

std::vector<std::string> splitTabs(const std::string &line) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return parts;
        start = tab + 1;
    }
}

bool sevenDigits(const std::string &text) {
    return text.size() == 7 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <class T>
const T &pick(const std::vector<T> &list, Random &random) {
    return list[static_cast<size_t>(random.below(static_cast<int32_t>(list.size())))];
}

/* n random digits. */
std::string digits(int n, Random &random) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>('0' + random.below(10));
    return out;
}

std::string lower(std::string text) {
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

/* Titles and departments of Latin cards (the sample list holds Japanese ones). */
const std::vector<std::string> kLatinTitles = {
    "President", "Director",   "General Manager", "Sales Manager",     "Manager",
    "Engineer",  "Consultant", "Senior Engineer", "Senior Researcher", "Chief Designer"};
const std::vector<std::string> kLatinDepartments = {
    "Sales Department",         "Marketing Department",      "Planning Department",
    "Engineering Division",     "Accounting Department",     "International Division",
    "Research and Development", "Human Resources Department"};

/* What both layouts draw from the list and the generator, in one order. */
struct Drawn {
    const SampleName *family, *given;
    const SampleWord *organisation, *business;
    const SampleAddress *address;
    std::string form;
    std::string block; /* "1-2-3" */
    std::string phone, fax, mobile;
    std::string mail, url;
    int floor;
    bool building;
};

Drawn drawSamples(const SampleList &s, Random &random) {
    Drawn d{};
    d.family = &pick(s.family, random);
    d.given = &pick(s.given, random);
    d.organisation = &pick(s.company, random);
    d.business = &pick(s.business, random);
    d.address = &pick(s.addresses, random);
    /* The company forms that end in 会社 (株式会社, 有限会社, ...) when the list has them. */
    std::vector<std::string> forms;
    for (const std::string &f : s.forms) {
        if (f.size() > 6 && f.compare(f.size() - 6, 6, "会社") == 0) forms.push_back(f);
    }
    d.form = pick(forms.empty() ? s.forms : forms, random);
    d.block = std::to_string(1 + random.below(9)) + "-" + std::to_string(1 + random.below(30)) +
              "-" + std::to_string(1 + random.below(20));
    /* Tokyo's numbers have a one-digit area code, the rest two digits; 050 to 090 are no area
     * codes (internet and mobile numbers), so they are passed over. */
    const bool tokyo = d.address->prefecture == "東京都";
    int areaCode = 42 + static_cast<int>(random.below(52));
    for (int tens = 50; tens <= 90; tens += 10) areaCode += areaCode >= tens ? 1 : 0;
    const std::string area = tokyo ? "03" : "0" + std::to_string(areaCode);
    const std::string exchange = digits(tokyo ? 4 : 3, random);
    const std::string line = digits(3, random);
    d.phone = area + "-" + exchange + "-" + line + "0";
    d.fax = area + "-" + exchange + "-" + line + "1";
    d.mobile = std::string(random.below(2) == 0 ? "090" : "080") + "-" + digits(4, random) + "-" +
               digits(4, random);
    const std::string domain =
        lower(d.organisation->latin) + "-" + lower(d.business->latin) + ".co.jp";
    d.mail = lower(d.given->latin) + "." + lower(d.family->latin) + "@" + domain;
    d.url = "https://www." + domain;
    d.floor = 2 + random.below(9);
    d.building = random.below(2) == 0;
    return d;
}

/* Millimetres of the layouts: the left column, the right column and the line pitch of the
 * small lines. */
constexpr double kLeft = 6, kRight = 46, kSmall = 2.4, kPitch = 3.4;
/* The least white kept between a line and the right edge of the card. */
constexpr double kEdge = 3;

CardContent japaneseCard(const SampleList &s, Random &random) {
    const Drawn d = drawSamples(s, random);
    const std::string department = pick(s.departments, random);
    const std::string title = pick(s.titles, random);
    const bool formFirst = random.below(2) == 0;
    const std::string company = formFirst ? d.form + d.organisation->word + d.business->word
                                          : d.organisation->word + d.business->word + d.form;
    const SampleAddress &a = *d.address;
    const std::string postcode = a.postcode.substr(0, 3) + "-" + a.postcode.substr(3);
    const std::string building = a.town + "ビル" + std::to_string(d.floor) + "階";

    CardContent c;
    c.language = 1;
    const TextFont jp = TextFont::Japanese;
    c.lines = {{jp, company, 4.0, kLeft, 4.5},
               {jp, department, 2.8, kLeft, 11},
               {jp, title, 2.8, kLeft, 14.5},
               {jp, d.family->reading + "　" + d.given->reading, kSmall, kLeft, 19.5},
               {jp, d.family->name + "　" + d.given->name, 6.0, kLeft, 22.5},
               {jp, "〒" + postcode, kSmall, kLeft, 31.5},
               {jp, a.prefecture + a.municipality + a.town + d.block, kSmall, kLeft, 34.9}};
    double y = 34.9 + kPitch;
    if (d.building) {
        c.lines.push_back({jp, building, kSmall, kLeft, y});
        y += kPitch;
    }
    c.lines.push_back({jp, "TEL " + d.phone, kSmall, kLeft, y});
    c.lines.push_back({jp, "FAX " + d.fax, kSmall, kRight, y});
    c.lines.push_back({jp, "携帯 " + d.mobile, kSmall, kLeft, y + kPitch});
    c.lines.push_back({jp, d.url, kSmall, kRight, y + kPitch});
    c.lines.push_back({jp, "E-mail: " + d.mail, kSmall, kLeft, y + 2 * kPitch});

    c.items = {{1, d.family->name},
               {2, d.given->name},
               {3, d.family->reading},
               {4, d.given->reading},
               {5, company},
               {7, title},
               {8, department},
               {9, fullWidth(d.mobile)},
               {10, fullWidth(d.mail)},
               {11, fullWidth(d.url)},
               {102, fullWidth(postcode)},
               {103, a.prefecture},
               // The engine gives the town the municipality's kind (city), so the city item
               // holds both and the street item the block number.
               {104, a.municipality + a.town},
               {105, fullWidth(d.block)}};
    if (d.building) c.items.push_back({106, fullWidth(building)});
    c.items.push_back({107, fullWidth(d.phone)});
    c.items.push_back({108, fullWidth(d.fax)});
    return c;
}

CardContent latinCard(const SampleList &s, Random &random) {
    const Drawn d = drawSamples(s, random);
    const std::string title = pick(kLatinTitles, random);
    const std::string department = pick(kLatinDepartments, random);
    const std::string company = d.organisation->latin + " " + d.business->latin + " Co., Ltd.";
    const SampleAddress &a = *d.address;
    const std::string postcode = a.postcode.substr(0, 3) + "-" + a.postcode.substr(3);
    const std::string street = d.block + " " + a.latinTown;

    CardContent c;
    c.language = 2;
    const TextFont la = TextFont::Latin;
    c.lines = {{la, company, 3.6, kLeft, 5},
               {la, d.given->latin + " " + d.family->latin, 5.0, kLeft, 12},
               {la, title, 2.6, kLeft, 19.5},
               {la, department, 2.6, kLeft, 23},
               {la, street + ", " + a.latinMunicipality, kSmall, kLeft, 31.5},
               {la, a.latinPrefecture + " " + postcode + ", Japan", kSmall, kLeft, 34.9},
               {la, "Tel " + d.phone, kSmall, kLeft, 40},
               {la, "Fax " + d.fax, kSmall, kRight, 40},
               {la, "Mobile " + d.mobile, kSmall, kLeft, 40 + kPitch},
               {la, d.url, kSmall, kRight, 40 + kPitch},
               {la, "E-mail: " + d.mail, kSmall, kLeft, 40 + 2 * kPitch}};
    c.items = {{1, d.family->latin},
               {2, d.given->latin},
               {5, company},
               {7, title},
               {8, department},
               {9, d.mobile},
               {10, d.mail},
               {11, d.url},
               {102, postcode},
               {103, a.latinPrefecture},
               // As on a Japanese card the town takes the municipality's kind (city): the city
               // item holds the town and the municipality as printed, the street item the block.
               {104, a.latinTown + ", " + a.latinMunicipality},
               {105, d.block},
               {107, d.phone},
               {108, d.fax}};
    return c;
}

/* The 1-bit page of the content at dpi. */
vqtest::Pict composeBits(const CardContent &content, int16_t dpi, bool *complete) {
    const auto mm = [dpi](double millimetres) {
        return static_cast<int32_t>(std::lround(millimetres * dpi / 25.4));
    };
    vqtest::PageComposer composer(mm(91), mm(55), dpi);
    *complete = true;
    for (const PrintedLine &line : content.lines) {
        // A line too long for the card is set smaller so that it ends inside the right margin:
        // the truth holds the whole text, so the card must show it whole.
        const int32_t left = composer.mm(line.left);
        const int32_t room = mm(91) - composer.mm(kEdge) - left;
        int32_t size = composer.mm(line.size);
        for (auto width = vqtest::PageComposer::textWidth(line.font, line.text, size);
             width && *width > room && size > 1;
             width = vqtest::PageComposer::textWidth(line.font, line.text, size)) {
            size = std::max<int32_t>(1, static_cast<int32_t>(int64_t{size} * room / *width));
            if (size > 1) --size;
        }
        if (!composer.text(line.font, line.text, left, composer.mm(line.top), size)) {
            *complete = false;
        }
    }
    return composer.render();
}

constexpr uint8_t kPaper = 245, kInk = 25;

/* A 24-bit card at half the resolution: each 2 x 2 block's ink share mixes a cream paper
 * with a dark blue ink. */
vqtest::Pict colourHalf(const CPict &bits) {
    const int32_t w = bits.width / 2, h = bits.height / 2;
    vqtest::Pict out = vqtest::makeImage(w, h, 24, static_cast<int16_t>(bits.xres / 2));
    static const double paper[3] = {250, 244, 228}, ink[3] = {24, 36, 92};
    for (int32_t y = 0; y < h; ++y) {
        unsigned char *row = out.row(y);
        for (int32_t x = 0; x < w; ++x) {
            int black = 0;
            for (int32_t dy = 0; dy < 2; ++dy) {
                const unsigned char *src = bits.data + static_cast<size_t>(2 * y + dy) * bits.cje;
                for (int32_t dx = 0; dx < 2; ++dx) {
                    const int32_t sx = 2 * x + dx;
                    black += (src[sx >> 3] >> (7 - (sx & 7))) & 1;
                }
            }
            const double share = black / 4.0;
            for (int k = 0; k < 3; ++k) {
                row[3 * x + k] =
                    static_cast<unsigned char>(std::lround(paper[k] + (ink[k] - paper[k]) * share));
            }
        }
    }
    return out;
}

bool save(vqtest::Pict &pict, const std::string &path, int16_t format) {
    std::string name = path;
    pict->filename = name.data();
    pict->format = format;
    pict->quality = 92;
    const int status = SaveImageFileProc(pict.get());
    pict->filename = nullptr;
    if (status != VI_OK) {
        std::fprintf(stderr, "vq3-makecard: %s: cannot write (status %d)\n", path.c_str(), status);
        return false;
    }
    return true;
}

}  // namespace

std::optional<SampleList> readSampleList(const std::string &path, std::string *error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read (vq3-dicgen build writes it into the data folder)";
        return std::nullopt;
    }
    SampleList s;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = splitTabs(line);
        const std::string &kind = f[0];
        const bool empty = std::any_of(f.begin(), f.end(), [](const auto &x) { return x.empty(); });
        bool ok = !empty;
        if (ok && (kind == "family" || kind == "given") && f.size() == 4) {
            (kind == "family" ? s.family : s.given).push_back({f[1], f[2], f[3]});
        } else if (ok && (kind == "company" || kind == "business") && f.size() == 4) {
            (kind == "company" ? s.company : s.business).push_back({f[1], f[2], f[3]});
        } else if (ok && (kind == "form" || kind == "department" || kind == "title") &&
                   f.size() == 2) {
            (kind == "form"         ? s.forms
             : kind == "department" ? s.departments
                                    : s.titles)
                .push_back(f[1]);
        } else if (ok && kind == "address" && f.size() == 8 && sevenDigits(f[4])) {
            s.addresses.push_back({f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
        } else if (ok && kind != "family" && kind != "given" && kind != "company" &&
                   kind != "business" && kind != "form" && kind != "department" &&
                   kind != "title" && kind != "address") {
            continue; /* a kind of a later list: not needed here */
        } else {
            *error = path + ":" + std::to_string(number) + ": malformed " + kind + " line";
            return std::nullopt;
        }
    }
    const std::pair<const char *, size_t> needed[] = {
        {"family", s.family.size()},   {"given", s.given.size()},
        {"company", s.company.size()}, {"business", s.business.size()},
        {"form", s.forms.size()},      {"department", s.departments.size()},
        {"title", s.titles.size()},    {"address", s.addresses.size()}};
    for (const auto &[kind, n] : needed) {
        if (n == 0) {
            *error = path + ": no " + kind + " entry";
            return std::nullopt;
        }
    }
    return s;
}

std::string fullWidth(const std::string &text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u == ' ') {
            out += "\u3000";
        } else if (u > 0x20 && u < 0x7F) {
            const char32_t wide = 0xFEE0 + u; /* U+FF01 .. U+FF5E, three UTF-8 bytes */
            out += static_cast<char>(0xE0 | (wide >> 12));
            out += static_cast<char>(0x80 | ((wide >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (wide & 0x3F));
        } else {
            out += c;
        }
    }
    return out;
}

CardContent makeCardContent(const SampleList &samples, Layout layout, Random &random) {
    return layout == Layout::Japanese ? japaneseCard(samples, random) : latinCard(samples, random);
}

vqtest::Pict turnGrey(const vqtest::Pict &grey, double angle, uint8_t paper) {
    const int32_t w = grey->width, h = grey->height;
    const double radians = angle * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    auto at = [&](int32_t x, int32_t y) -> double {
        if (x < 0 || y < 0 || x >= w || y >= h) return paper;
        return grey.row(y)[x];
    };
    return vqtest::makeGray(
        w, h,
        [&](int32_t x, int32_t y) {
            /* The source point that lands on (x, y) when the card turns counter-clockwise on
             * the screen (y downwards). */
            const double dx = x - cx, dy = y - cy;
            const double sx = cx + dx * c - dy * s, sy = cy + dx * s + dy * c;
            const double fx = std::floor(sx), fy = std::floor(sy);
            const auto x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
            const double ax = sx - fx, ay = sy - fy;
            const double top = at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax;
            const double bottom = at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax;
            return static_cast<uint8_t>(std::lround(top * (1 - ay) + bottom * ay));
        },
        grey->xres);
}

std::string truthText(const CardContent &content) {
    std::string out = std::to_string(content.language) + "\n";
    for (const CardItem &item : content.items) {
        out += std::to_string(item.number) + "\t" + item.text + "\n";
    }
    return out;
}

int writeCardSet(const SetOptions &o) {
    std::string error;
    const auto samples = readSampleList(o.dataDir + "/samples.txt", &error);
    if (!samples) {
        std::fprintf(stderr, "vq3-makecard: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "vq3-makecard: %s: %s\n", o.outDir.c_str(), ec.message().c_str());
        return 1;
    }
    for (int i = 1; i <= o.count; ++i) {
        /* Each card has a generator of its own, so a card does not depend on the count. */
        Random random(o.seed * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(i));
        const Layout layout = i % 2 == 1 ? Layout::Japanese : Layout::Latin;
        const CardContent content = makeCardContent(*samples, layout, random);
        char stem[32];
        std::snprintf(stem, sizeof stem, "/card-%03d", i);
        const std::string base = o.outDir + stem;

        bool complete = false;
        vqtest::Pict bits = composeBits(content, 600, &complete);
        if (!complete) {
            std::fprintf(stderr,
                         "vq3-makecard: the IPA Gothic or DejaVu Sans font is not installed\n");
            return 1;
        }
        bool saved = false;
        if (o.variant == Variant::Colour300) {
            vqtest::Pict colour = colourHalf(*bits);
            saved = save(colour, base + ".jpg", VI_FORMAT_JPEG);
        } else {
            vqtest::Pict grey = vqtest::greyFromBits(*bits, kInk, kPaper);
            if (o.variant == Variant::Skew) {
                grey = turnGrey(grey, random.unit() * 4 - 2, kPaper);
            } else if (o.variant == Variant::UpsideDown &&
                       Make180DegreeRotatedImage(grey.get()) != VI_OK) {
                std::fprintf(stderr, "vq3-makecard: %s: cannot turn the card\n", base.c_str());
                return 1;
            }
            saved = save(grey, base + ".png", VI_FORMAT_PNG);
        }
        if (!saved) return 1;
        std::ofstream truth(base + ".truth", std::ios::binary);
        truth << truthText(content);
        if (!truth.flush()) {
            std::fprintf(stderr, "vq3-makecard: %s.truth: cannot write\n", base.c_str());
            return 1;
        }
    }
    std::printf("wrote %d cards to %s\n", o.count, o.outDir.c_str());
    return 0;
}

}  // namespace makecard
