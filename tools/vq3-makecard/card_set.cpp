/*
 * card_set.cpp: business cards with known field texts.
 *
 *   Samples    readSampleList (readChineseEntry)
 *   Content    fullWidth, makeCardContent (japaneseCard, latinCard: today's layouts)
 *   Images     composeBits, greyCard, colourCard, turnGrey, colourHalf
 *   Files      truthText, linesText, writeCardSet
 * Korean cards: card_korean.cpp.
 */
#include "card_set.h"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "card_conditions.h"
#include "card_drawn.h"
#include "vktimgio.h"

namespace makecard {

namespace {

using vqtest::Random;

// Splits at each tab and keeps empty parts, so "a\t\tb" gives "a", "" and "b", and an empty line
// gives one empty part. The result therefore has at least one element, which lets readSampleList
// use f[0] without a check.
std::vector<std::string> splitTabs(const std::string &line) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        // On the last part tab is npos, and substr cuts the oversized count down to the rest of
        // the line.
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return parts;
        start = tab + 1;
    }
}

// A plain range test on '0' to '9', so the locale plays no part and the bytes of multi-byte
// characters fail it.
bool sevenDigits(const std::string &text) {
    return text.size() == 7 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The items are built in rising number order, the order truthText writes them in. The caller
// passes the company name already joined with its form, so that the truth repeats the printed line
// exactly. Family, given name and address are reached through pointers that must be set.
std::vector<CardItem> japaneseItems(const Drawn &d, const std::string &company, bool readings) {
    const SampleAddress &a = *d.address;
    std::vector<CardItem> items = {{1, d.family->name}, {2, d.given->name}};
    if (readings) {
        items.push_back({3, d.family->reading});
        items.push_back({4, d.given->reading});
    }
    // Kept apart because items 3 and 4 are optional and must come before item 5. ASCII fields such
    // as numbers, mail and URL go through fullWidth; names, company, title and department are
    // taken as they are.
    const std::vector<CardItem> rest = {
        {5, company},
        {7, d.title},
        {8, d.department},
        {9, fullWidth(d.mobile)},
        {10, fullWidth(d.mail)},
        {11, fullWidth(d.url)},
        {102, fullWidth(a.postcode.substr(0, 3) + "-" + a.postcode.substr(3))},
        {103, a.prefecture},
        // The engine gives the town the municipality's kind (city), so the city item holds
        // both and the street item the block number.
        {104, a.municipality + a.town},
        {105, fullWidth(d.block)}};
    items.insert(items.end(), rest.begin(), rest.end());
    // The building takes its place between 105 and 107, and only when the card prints such a line.
    if (d.building) items.push_back({106, fullWidth(buildingLine(d))});
    items.push_back({107, fullWidth(d.phone)});
    items.push_back({108, fullWidth(d.fax)});
    return items;
}

// The Latin counterpart of japaneseItems: texts stay in ASCII, there are no readings, and a drawn
// building is left out because latinCard prints no line for it.
std::vector<CardItem> latinItems(const Drawn &d, const std::string &company) {
    const SampleAddress &a = *d.address;
    return {{1, d.family->latin},
            {2, d.given->latin},
            {5, company},
            {7, d.latinTitle},
            {8, d.latinDepartment},
            {9, d.mobile},
            {10, d.mail},
            {11, d.url},
            {102, a.postcode.substr(0, 3) + "-" + a.postcode.substr(3)},
            {103, a.latinPrefecture},
            // As on a Japanese card the town takes the municipality's kind (city): the city
            // item holds the town and the municipality as printed, the street item the block.
            {104, a.latinTown + ", " + a.latinMunicipality},
            {105, d.block},
            {107, d.phone},
            {108, d.fax}};
}

// One function serves both the printed line and item 106, so the two cannot drift apart. It keeps
// ASCII digits: floor 3 ends in "ビル3階", which japaneseItems widens for the truth while the card
// prints it as returned.
std::string buildingLine(const Drawn &d) {
    return d.address->town + "ビル" + std::to_string(d.floor) + "階";
}

namespace {

// Lays out the card from top to bottom at fixed heights as far as the address; what follows moves
// down by one pitch when there is a building line. The strings printed here and the items from
// japaneseItems come from the same Drawn, so a change to a printed field needs the same change
// there.
CardContent japaneseCard(const Drawn &d, const CardFaces &faces, Random &random) {
    // The only draw made in this function: 0 puts the legal form before the company name,
    // otherwise it follows. The joined name goes to both the printed line and item 5.
    const bool formFirst = random.below(2) == 0;
    const std::string company = formFirst ? d.form + d.company : d.company + d.form;
    const SampleAddress &a = *d.address;
    const std::string postcode = a.postcode.substr(0, 3) + "-" + a.postcode.substr(3);
    const std::string building = buildingLine(d);

    CardContent c;
    c.language = 1;
    c.layoutName = "today";
    const std::string &jp = faces.body;
    c.lines = {{faces.company, company, 4.0, kLeft, 4.5},
               {jp, d.department, 2.8, kLeft, 11},
               {jp, d.title, 2.8, kLeft, 14.5},
               {jp, d.family->reading + "　" + d.given->reading, kSmall, kLeft, 19.5},
               {jp, d.family->name + "　" + d.given->name, 6.0, kLeft, 22.5},
               {jp, "〒" + postcode, kSmall, kLeft, 31.5},
               {jp, a.prefecture + a.municipality + a.town + d.block, kSmall, kLeft, 34.9}};
    // y is the next free line below the address. Without a building the telephone row takes it;
    // with one the building does, and the three contact rows move down together.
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

    c.items = japaneseItems(d, company, true);
    return c;
}

// Makes no draws of its own and needs no running height, since no optional line exists. The given
// name is printed before the family name, yet the items keep the family name as 1 and the given
// name as 2.
CardContent latinCard(const Drawn &d, const CardFaces &faces) {
    const std::string company = d.companyLatin + " " + d.latinForm;
    const SampleAddress &a = *d.address;
    const std::string postcode = a.postcode.substr(0, 3) + "-" + a.postcode.substr(3);
    // Block and town share the printed street line, but latinItems puts the block in item 105 and
    // the town, with the municipality, in item 104.
    const std::string street = d.block + " " + a.latinTown;

    CardContent c;
    c.language = 2;
    c.layoutName = "today";
    const std::string &la = faces.body;
    c.lines = {{faces.company, company, 3.6, kLeft, 5},
               {la, d.given->latin + " " + d.family->latin, 5.0, kLeft, 12},
               {la, d.latinTitle, 2.6, kLeft, 19.5},
               {la, d.latinDepartment, 2.6, kLeft, 23},
               {la, street + ", " + a.latinMunicipality, kSmall, kLeft, 31.5},
               {la, a.latinPrefecture + " " + postcode + ", Japan", kSmall, kLeft, 34.9},
               {la, "Tel " + d.phone, kSmall, kLeft, 40},
               {la, "Fax " + d.fax, kSmall, kRight, 40},
               {la, "Mobile " + d.mobile, kSmall, kLeft, 40 + kPitch},
               {la, d.url, kSmall, kRight, 40 + kPitch},
               {la, "E-mail: " + d.mail, kSmall, kLeft, 40 + 2 * kPitch}};
    c.items = latinItems(d, company);
    return c;
}

/* The code points of a UTF-8 text. */
int32_t characters(const std::string &utf8) {
    int32_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
    // characters: "〒1" is the bytes E3 80 92 31 and gives 2.
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

/* The 1-bit page of the content's text at dpi; with boxes, the ink box of each line. */
vqtest::Pict composeBits(const CardContent &content, int16_t dpi, bool *complete,
                         std::vector<vqtest::PageBox> *boxes = nullptr) {
    // Used for the page size only; positions and sizes on the card go through composer.mm. At 600
    // dpi 91 mm becomes 2150 pixels and 55 mm becomes 1299.
    const auto mm = [dpi](double millimetres) {
        return static_cast<int32_t>(std::lround(millimetres * dpi / 25.4));
    };
    const double cardWidth = content.portrait ? 55 : 91, cardHeight = content.portrait ? 91 : 55;
    vqtest::PageComposer composer(mm(cardWidth), mm(cardHeight), dpi);
    *complete = true;
    // Every line adds exactly one box when boxes are asked for, drawn or not, so that boxes[i]
    // belongs to content.lines[i]; linesText relies on this.
    for (const PrintedLine &line : content.lines) {
        // A line too long for the card is set smaller so that it ends inside its room: the
        // truth holds the whole text, so the card must show it whole.
        const int32_t left = composer.mm(line.left), top = composer.mm(line.top);
        int32_t size = composer.mm(line.size);
        // A vertical line is taken to need one em per character, so its length is size times the
        // character count. With 900 pixels of room, 12 characters at size 100 would need 1200 and
        // are set at 900 / 12 = 75.
        if (line.vertical) {
            // For a vertical line, right holds the lower limit measured from the top edge, not a
            // horizontal position.
            const double end = line.right > 0 ? line.right : cardHeight - kEdge;
            const int32_t room = composer.mm(end) - top;
            const int32_t n = std::max(1, characters(line.text));
            if (size * n > room) size = std::max(1, room / n);
        } else {
            const double right = line.right > 0 ? line.right : cardWidth - kEdge;
            const int32_t room = composer.mm(right) - left;
            // Horizontal text has no fixed advance, so its width is measured again after each
            // reduction. The loop ends when the line fits, when size reaches 1, or when the width
            // cannot be measured.
            for (auto width = vqtest::PageComposer::textWidth(line.face, line.text, size);
                 width && *width > room && size > 1;
                 width = vqtest::PageComposer::textWidth(line.face, line.text, size)) {
                // Scales by room over width, then takes one pixel more off, as rounding in the
                // font may leave the scaled text slightly too wide: size 100 with width 1200 and
                // room 900 gives 75, then 74. Each pass makes size smaller, so the loop must end.
                // The 64-bit product cannot overflow.
                size = std::max<int32_t>(1, static_cast<int32_t>(int64_t{size} * room / *width));
                if (size > 1) --size;
            }
        }
        const auto drawn = composer.text(line.face, line.text, left, top, size, line.vertical);
        // One failed line marks the whole card incomplete, but the loop goes on so that the boxes
        // stay in step with the lines.
        if (!drawn) *complete = false;
        // A line that could not be drawn gets a box whose left is greater than its right, the sign
        // by which linesText skips it.
        if (boxes) boxes->push_back(drawn ? drawn->box : vqtest::PageBox{0, 0, -1, -1});
    }
    return composer.render();
}

/* Whether (x, y), pixels at dpi, lies in the shape. */
bool inShape(const Shape &s, int32_t x, int32_t y, double dpi) {
    // Tests the centre of the pixel, hence the 0.5: at 600 dpi pixel 0 is tested at about 0.021
    // mm. The left and top edges belong to the shape, the right and bottom ones do not, so two
    // shapes that share an edge do not both claim a pixel.
    const double px = (x + 0.5) * 25.4 / dpi, py = (y + 0.5) * 25.4 / dpi;
    if (px < s.left || py < s.top || px >= s.left + s.width || py >= s.top + s.height) {
        return false;
    }
    if (!s.ellipse) return true;
    // Maps the shape's box to -1 .. 1 on both axes, where the ellipse is the unit circle. The
    // divisions cannot meet a zero width or height, because the box test above has already turned
    // away every point of such a shape.
    const double dx = (px - s.left) / s.width * 2 - 1, dy = (py - s.top) / s.height * 2 - 1;
    return dx * dx + dy * dy <= 1;
}

// writeCardSet also hands kPaper to turnGrey, so the corners filled in by a turn have the same
// grey as the card around them.
constexpr uint8_t kPaper = 245, kInk = 25;

/* The 8-bit grey card: ink 25 on paper 245, the shapes in their grey under the text. */
vqtest::Pict greyCard(const CardContent &content, const CPict &bits) {
    vqtest::Pict grey = vqtest::greyFromBits(bits, kInk, kPaper);
    for (const Shape &s : content.shapes) {
        // The usual luma weights; they add up to 1, so the level stays within 0 .. 255. Pure red
        // (255, 0, 0) becomes 76.
        const auto level =
            static_cast<uint8_t>(std::lround(0.299 * s.red + 0.587 * s.green + 0.114 * s.blue));
        for (int32_t y = 0; y < grey->height; ++y) {
            unsigned char *row = grey.row(y);
            // Rows of the 1-bit page are cje bytes apart, eight pixels to a byte with the leftmost
            // in the highest bit: x = 10 is bit 5 of byte 1. A set bit is ink.
            const unsigned char *ink = bits.data + static_cast<size_t>(y) * bits.cje;
            for (int32_t x = 0; x < grey->width; ++x) {
                // Only pixels without ink are painted, which keeps the text on top although the
                // shapes are painted after it. Where shapes overlap, the later one in the list
                // wins.
                if (((ink[x >> 3] >> (7 - (x & 7))) & 1) == 0 && inShape(s, x, y, bits.xres)) {
                    row[x] = level;
                }
            }
        }
    }
    return grey;
}

/* The colour card at the page's resolution: the plan's paper and ink, the shapes under the
 * text. */
Rgb colourCard(const CardContent &content, const CPict &bits, const ConditionPlan &plan) {
    Rgb out(bits.width, bits.height);
    for (int32_t y = 0; y < bits.height; ++y) {
        const unsigned char *ink = bits.data + static_cast<size_t>(y) * bits.cje;
        for (int32_t x = 0; x < bits.width; ++x) {
            uint8_t *p = out.at(x, y);
            // Ink is settled first and skips the shapes, so text stays readable on a band or logo.
            if ((ink[x >> 3] >> (7 - (x & 7))) & 1) {
                std::copy(plan.ink.begin(), plan.ink.end(), p);
                continue;
            }
            std::copy(plan.paper.begin(), plan.paper.end(), p);
            // No early exit: the last shape that holds the pixel decides its colour, the same
            // stacking order as in greyCard.
            for (const Shape &s : content.shapes) {
                if (inShape(s, x, y, bits.xres)) p[0] = s.red, p[1] = s.green, p[2] = s.blue;
            }
        }
    }
    return out;
}

/* A 24-bit card at half the resolution: each 2 x 2 block's ink share mixes a cream paper
 * with a dark blue ink. */
vqtest::Pict colourHalf(const CPict &bits) {
    // An odd last row or column is dropped, so the 2 x 2 blocks never read past the page: 2150 x
    // 1299 pixels become 1075 x 649.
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
            // The share is 0, 0.25, 0.5, 0.75 or 1. One black pixel in four gives 250 + (24 - 250)
            // * 0.25 = 193.5 for the first channel, rounded to 194, then 192 and 194 for the
            // others.
            const double share = black / 4.0;
            for (int k = 0; k < 3; ++k) {
                row[3 * x + k] =
                    static_cast<unsigned char>(std::lround(paper[k] + (ink[k] - paper[k]) * share));
            }
        }
    }
    return out;
}

// Sets the format and quality on the image itself before the call, so the image is changed even
// though its pixels are not. A failure is reported here; callers need only stop.
bool save(vqtest::Pict &pict, const std::string &path, int16_t format, int16_t quality = 92) {
    // The image's filename field takes a writable pointer, so it gets a local copy of the path.
    std::string name = path;
    pict->filename = name.data();
    pict->format = format;
    pict->quality = quality;
    const int status = SaveImageFileProc(pict.get());
    // The pointer leads into the local name, which dies on return; clearing it on success and
    // failure alike keeps the image from holding a dangling pointer.
    pict->filename = nullptr;
    if (status != VI_OK) {
        std::fprintf(stderr, "vq3-makecard: %s: cannot write (status %d)\n", path.c_str(), status);
        return false;
    }
    return true;
}

}  // namespace

namespace {

/* One "chn-" entry (fields without the held-out mark) into the list: false when malformed. */
bool readChineseEntry(const std::vector<std::string> &f, ChineseSamples &into) {
    // The caller has already removed the "held-out" mark and made sure that no field is empty, so
    // only the count and the form of the fields are checked here.
    const std::string &kind = f[0];
    if (kind == "chn-address") {
        // The field count is tested first, since f[4] exists only in a line that is long enough.
        // An address line has the kind and five fields, the fourth of them a postcode of six
        // digits.
        if (f.size() != 6 || f[4].size() != 6 ||
            !std::all_of(f[4].begin(), f[4].end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
        into.addresses.push_back({f[1], f[2], f[3], f[4], f[5]});
        return true;
    }
    std::vector<std::string> *list = kind == "chn-family"       ? &into.family
                                     : kind == "chn-given"      ? &into.given
                                     : kind == "chn-company"    ? &into.company
                                     : kind == "chn-business"   ? &into.business
                                     : kind == "chn-form"       ? &into.forms
                                     : kind == "chn-department" ? &into.departments
                                     : kind == "chn-title"      ? &into.titles
                                     : kind == "chn-road"       ? &into.roads
                                     : kind == "chn-syllable"   ? &into.syllables
                                                                : nullptr;
    // An unknown "chn-" kind ends here as malformed, whereas readSampleList passes over unknown
    // kinds without that prefix.
    if (list == nullptr || f.size() != 2) return false;
    list->push_back(f[1]);
    return true;
}

/* The Chinese part read, its short hand lists filled from the training part: "" or the first
 * kind without an entry. */
std::string completeChinese(ChineseSamples &s, const ChineseSamples &training, WordPart part) {
    // Filling comes before the check below, so a kind counts as missing only when the fall-back is
    // empty too. Family names, given names, companies and addresses have no fall-back: the
    // held-out part must bring its own.
    if (part == WordPart::HeldOut) {
        for (auto [list, fallback] :
             {std::pair{&s.forms, &training.forms}, {&s.departments, &training.departments},
              {&s.titles, &training.titles}, {&s.roads, &training.roads},
              {&s.syllables, &training.syllables}, {&s.business, &training.business}}) {
            // The training list is taken whole or not at all: a single held-out entry is enough to
            // keep training entries out of that kind.
            if (list->empty()) *list = *fallback;
        }
    }
    // The order of this table decides which kind is named when several are missing.
    const std::pair<const char *, size_t> needed[] = {
        {"chn-family", s.family.size()},         {"chn-given", s.given.size()},
        {"chn-company", s.company.size()},       {"chn-business", s.business.size()},
        {"chn-form", s.forms.size()},            {"chn-department", s.departments.size()},
        {"chn-title", s.titles.size()},          {"chn-road", s.roads.size()},
        {"chn-syllable", s.syllables.size()},    {"chn-address", s.addresses.size()}};
    for (const auto &[kind, n] : needed) {
        if (n == 0) return kind;
    }
    return "";
}

}  // namespace

// Reads the file in one pass, sorting entries into the wanted part and the other one, then fills
// the short lists and checks that every needed kind has an entry. The first malformed line ends
// the reading, and no partly filled list is returned.
std::optional<SampleList> readSampleList(const std::string &path, std::string *error,
                                         WordPart part, SampleScript script) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read (vq3-dicgen build writes it into the data folder)";
        return std::nullopt;
    }
    SampleList s, training; /* training: the part's fall-back for the short hand lists */
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before comments and empty lines are skipped, so that an error names the line as
        // an editor shows it.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = splitTabs(line);
        // A line holding only "held-out" is not taken as a mark; the word stays as the kind and
        // the line is reported as malformed in a Japanese reading.
        const bool heldOut = f[0] == "held-out" && f.size() > 1;
        // With the mark gone the fields have the same positions in both parts, and one set of
        // checks serves both.
        if (heldOut) f.erase(f.begin());
        // s receives the lines of the wanted part and training the others. When the training part
        // itself is wanted, the held-out lines therefore land in training, which nothing reads in
        // that case.
        SampleList &into = heldOut == (part == WordPart::HeldOut) ? s : training;
        const std::string &kind = f[0];
        const bool empty = std::any_of(f.begin(), f.end(), [](const auto &x) { return x.empty(); });
        bool ok = !empty;
        // Lines of the other script are passed over without any check, in both directions: a
        // malformed "chn-" line does not stop a Japanese reading, nor a malformed "family" line a
        // Chinese one.
        if (kind.rfind("chn-", 0) == 0) {
            if (script == SampleScript::Chinese) {
                if (!ok || !readChineseEntry(f, into.chinese)) {
                    *error = path + ":" + std::to_string(number) + ": malformed " + kind + " line";
                    return std::nullopt;
                }
            }
            continue;
        }
        if (script == SampleScript::Chinese) continue;
        // Each kind has a fixed number of fields, the kind included: 4 for names and words, 2 for
        // single words, 8 for an address. A known kind with another count, or any line with an
        // empty field, falls through to the error at the end of the chain.
        if (ok && (kind == "family" || kind == "given") && f.size() == 4) {
            (kind == "family" ? into.family : into.given).push_back({f[1], f[2], f[3]});
        } else if (ok && (kind == "company" || kind == "business") && f.size() == 4) {
            (kind == "company" ? into.company : into.business).push_back({f[1], f[2], f[3]});
        } else if (ok &&
                   (kind == "form" || kind == "department" || kind == "title" ||
                    kind == "latin-title" || kind == "latin-department") &&
                   f.size() == 2) {
            (kind == "form"          ? into.forms
             : kind == "department"  ? into.departments
             : kind == "title"       ? into.titles
             : kind == "latin-title" ? into.latinTitles
                                     : into.latinDepartments)
                .push_back(f[1]);
        } else if (ok && kind == "address" && f.size() == 8 && sevenDigits(f[4])) {
            into.addresses.push_back({f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
        } else if (ok && kind != "family" && kind != "given" && kind != "company" &&
                   kind != "business" && kind != "form" && kind != "department" &&
                   kind != "title" && kind != "latin-title" && kind != "latin-department" &&
                   kind != "address" && kind != "held-out") {
            continue; /* a kind of a later list: not needed here */
        } else {
            *error = path + ":" + std::to_string(number) + ": malformed " + kind + " line";
            return std::nullopt;
        }
    }
    const char *partName = part == WordPart::HeldOut ? " held-out" : "";
    if (script == SampleScript::Chinese) {
        const std::string missing = completeChinese(s.chinese, training.chinese, part);
        if (!missing.empty()) {
            *error = path + ": no" + partName + " " + missing +
                     " entry (vq3-dicgen build --chn writes the list into the _CHN folder)";
            return std::nullopt;
        }
        return s;
    }
    // Must run before the check below, which would otherwise reject a held-out part without these
    // kinds. The remaining kinds, Latin titles and departments among them, get no fall-back.
    if (part == WordPart::HeldOut) {
        /* The hand lists are short: their held-out part may be empty. */
        if (s.forms.empty()) s.forms = training.forms;
        if (s.departments.empty()) s.departments = training.departments;
        if (s.titles.empty()) s.titles = training.titles;
    }
    const std::pair<const char *, size_t> needed[] = {
        {"family", s.family.size()},
        {"given", s.given.size()},
        {"company", s.company.size()},
        {"business", s.business.size()},
        {"form", s.forms.size()},
        {"department", s.departments.size()},
        {"title", s.titles.size()},
        {"latin-title", s.latinTitles.size()},
        {"latin-department", s.latinDepartments.size()},
        {"address", s.addresses.size()}};
    for (const auto &[kind, n] : needed) {
        if (n == 0) {
            *error = path + ": no" + partName + " " + kind + " entry";
            return std::nullopt;
        }
    }
    return s;
}

std::string fullWidth(const std::string &text) {
    std::string out;
    // Works byte by byte: bytes from 0x80 up are copied, so multi-byte characters pass whole. The
    // result holds no printable ASCII, hence a second call changes nothing.
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u == ' ') {
            out += "\u3000";
        } else if (u > 0x20 && u < 0x7F) {
            // The full-width forms lie at a constant distance from ASCII: '-' is 0x2D and becomes
            // U+FF0D, written as the bytes EF BC 8D.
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
    return makeCardContent(samples, layout, CardStyle{}, random);
}

CardContent makeCardContent(const SampleList &samples, Layout layout, const CardStyle &style,
                            Random &random) {
    // The Chinese layout returns before style is looked at; writeCardSet calls chineseCard
    // directly to pass its script and style.
    if (layout == Layout::Chinese) return chineseCard(samples.chinese, random);
    // Words are drawn first, then faces, then whatever the layout draws, all from one generator.
    // Changing this order, or adding a draw in between, changes the cards that a given seed
    // yields.
    const Drawn d = drawSamples(samples, style.heldOutWords, random);
    const CardFaces faces = drawFaces(layout, style.heldOutFonts, random);
    if (style.wideLayouts) return wideCard(d, layout, faces, random);
    return layout == Layout::Japanese ? japaneseCard(d, faces, random) : latinCard(d, faces);
}

// Goes through the pixels of the result and looks up where each came from, so the turned image has
// no holes. Its size stays that of the card, and what turns beyond the edges is cut off.
vqtest::Pict turnGrey(const vqtest::Pict &grey, double angle, uint8_t paper) {
    const int32_t w = grey->width, h = grey->height;
    const double radians = angle * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    // The centre in pixel indices: for a width of 5 it is pixel 2, for a width of 4 it lies midway
    // between pixels 1 and 2.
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
            // Checked at 90 degrees, where c is 0 and s is 1: the result's point 10 above the
            // centre (dy = -10) takes the source point 10 to its right, so the right side moves to
            // the top.
            const double sx = cx + dx * c - dy * s, sy = cy + dx * s + dy * c;
            // floor and not a plain cast, which would round -0.3 to 0; the neighbour must be -1 so
            // that the weights ax and ay stay between 0 and 1 at the card's edges too.
            const double fx = std::floor(sx), fy = std::floor(sy);
            const auto x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
            const double ax = sx - fx, ay = sy - fy;
            // Weights the four neighbours, first along x and then along y: with ax = 0.25, values
            // 245 and 25 mix to 190. Neighbours outside the card count as paper, so the edges fade
            // into the filled corners.
            const double top = at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax;
            const double bottom = at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax;
            return static_cast<uint8_t>(std::lround(top * (1 - ay) + bottom * ay));
        },
        grey->xres);
}

std::string truthText(const CardContent &content) {
    // The language must stay alone on the first line: writeCardSet looks for the first newline to
    // insert the "#" lines after it. Item texts are written unescaped, so they must hold no tab or
    // newline.
    std::string out = std::to_string(content.language) + "\n";
    for (const CardItem &item : content.items) {
        out += std::to_string(item.number) + "\t" + item.text + "\n";
    }
    return out;
}

std::string linesText(const CardContent &content, const std::vector<vqtest::PageBox> &boxes) {
    std::string out;
    // Line i and box i belong together as composeBits filled them; the loop stops at the shorter
    // of the two lists.
    for (size_t i = 0; i < content.lines.size() && i < boxes.size(); ++i) {
        const vqtest::PageBox &b = boxes[i];
        if (b.left > b.right) continue; /* nothing drawn */
        out += std::to_string(b.left) + " " + std::to_string(b.top) + " " +
               std::to_string(b.right) + " " + std::to_string(b.bottom) + "\t" +
               fullWidth(content.lines[i].text) + "\n";
    }
    return out;
}

namespace {

/* The truth file's lines that tell how the card was made. */
std::string madeLines(const SetOptions &o, const CardContent &content, const ConditionPlan &plan) {
    // Indexed by the value of Variant, so the names must follow the order of that enum, and a new
    // variant needs its name here.
    static const char *const kVariants[] = {"clean", "skew", "upside-down", "colour300",
                                            "vertical"};
    std::string out = "# variant: " + std::string(kVariants[static_cast<int>(o.variant)]) +
                      ", words " + (o.style.heldOutWords ? "held-out" : "training") + ", layouts " +
                      (o.style.wideLayouts ? "wide" : "today") + ", fonts " +
                      (o.style.heldOutFonts ? "held-out" : "training") +
                      (o.language != 3                                ? ""
                       : o.script == ChineseScript::Traditional ? ", script traditional"
                                                                      : ", script simplified") +
                      "\n";
    out += "# layout: " + content.layoutName + "\n";
    // Each face is listed once, in the order in which the card first uses it.
    std::vector<std::string> faces;
    for (const PrintedLine &line : content.lines) {
        if (std::find(faces.begin(), faces.end(), line.face) == faces.end()) {
            faces.push_back(line.face);
        }
    }
    out += "# fonts:";
    for (size_t i = 0; i < faces.size(); ++i) out += (i ? ", " : " ") + faces[i];
    out += "\n# conditions: " + describe(plan) + "\n";
    return out;
}

}  // namespace

std::string withNumberDash(const std::string &text, const std::string &dash) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks at the input and not at what has been written so far, so every hyphen of
        // "03-1234-5678" is replaced, while those in "A-1" or at either end of the text stay. The
        // bounds are tested before the neighbours are read, and the casts are needed because
        // isdigit is undefined for negative values.
        const bool between = text[i] == '-' && i > 0 && i + 1 < text.size() &&
                             std::isdigit(static_cast<unsigned char>(text[i - 1])) != 0 &&
                             std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0;
        if (between) {
            out += dash;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Makes the cards one after another and stops at the first failure, leaving the files of earlier
// cards in place. Within a card the order is content, condition, page, image, truth, and for
// Chinese and Korean cards the lines file.
int writeCardSet(const SetOptions &o) {
    std::string error;
    const bool chinese = o.language == 3, korean = o.language == 4;
    const WordPart part = o.style.heldOutWords ? WordPart::HeldOut : WordPart::Training;
    std::optional<SampleList> samples;
    std::optional<KoreanSamples> koreanSamples;
    if (korean) {
        koreanSamples = readKoreanSamples(o.dataDir, &error, part);
        // An empty SampleList stands in for Korean cards, so that the one test on samples below
        // covers both ways of loading.
        if (koreanSamples) samples.emplace();
    } else {
        samples = readSampleList(o.dataDir + "/samples.txt", &error, part,
                                 chinese ? SampleScript::Chinese : SampleScript::Japanese);
    }
    if (!samples) {
        std::fprintf(stderr, "vq3-makecard: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    // A folder that already exists is no error here; ec is set only when the folder cannot be
    // made.
    std::filesystem::create_directories(o.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "vq3-makecard: %s: %s\n", o.outDir.c_str(), ec.message().c_str());
        return 1;
    }
    for (int i = 1; i <= o.count; ++i) {
        /* Each card has a generator of its own, so a card does not depend on the count. */
        Random random(o.seed * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(i));
        // Odd cards are Japanese and even ones Latin: a count of 4 gives two of each. Korean cards
        // do not use this value.
        const Layout layout = chinese      ? Layout::Chinese
                              : i % 2 == 1 ? Layout::Japanese
                                           : Layout::Latin;
        CardContent content =
            korean    ? koreanCard(*koreanSamples, random, o.style, o.variant == Variant::Vertical)
            : chinese ? chineseCard(samples->chinese, random, o.script, o.style)
                      : makeCardContent(*samples, layout, o.style, random);
        // Changes the printed lines only, after the items were made, and before the page is
        // composed, so that the image and the lines file show the dash while the truth keeps the
        // hyphen.
        if (chinese && !o.numberDash.empty()) {
            for (PrintedLine &line : content.lines) line.text = withNumberDash(line.text, o.numberDash);
        }
        // Drawn for every card, also without a condition, since madeLines describes the plan in
        // the truth file. It comes before the skew's draw, so its place in the sequence of draws
        // matters.
        const ConditionPlan plan = drawCondition(o.condition, random);
        char stem[32];
        std::snprintf(stem, sizeof stem, "/card-%03d", i);
        const std::string base = o.outDir + stem;

        bool complete = false;
        std::vector<vqtest::PageBox> boxes;
        // 600 dpi is the resolution the lines file's boxes refer to, and colourHalf brings it down
        // to 300.
        vqtest::Pict bits = composeBits(content, 600, &complete, &boxes);
        // Checked before anything is saved: a card with a missing line would contradict its truth
        // file.
        if (!complete) {
            std::fprintf(stderr,
                         "vq3-makecard: a face of the card is not installed (%s; "
                         "scripts/install-deps installs them)\n",
                         o.style.heldOutFonts ? "the held-out faces"
                         : korean             ? "Noto Sans CJK KR, Noto Serif CJK KR"
                         : !chinese           ? "IPA Gothic, DejaVu Sans"
                         : o.script == ChineseScript::Traditional
                             ? "Noto Sans CJK TC, Noto Serif CJK TC"
                             : "Noto Sans CJK SC, Noto Serif CJK SC"
);
            return 1;
        }
        bool saved = false;
        // The condition is tested first, so skew, upside-down and colour300 alter the image only
        // when there is none.
        if (o.condition != Condition::None) {
            vqtest::Pict image = applyCondition(colourCard(content, *bits, plan), plan);
            saved = save(image, base + ".jpg", VI_FORMAT_JPEG, static_cast<int16_t>(plan.quality));
        } else if (o.variant == Variant::Colour300) {
            vqtest::Pict colour = colourHalf(*bits);
            saved = save(colour, base + ".jpg", VI_FORMAT_JPEG);
        } else {
            vqtest::Pict grey = greyCard(content, *bits);
            if (o.variant == Variant::Skew) {
                // A single draw serves both cases: 0.75 gives 0.75 * 4 - 2 = 1 degree when the
                // angle is free, and picks the positive, counter-clockwise turn when skewDegrees
                // is set.
                const double drawn = random.unit();
                const double angle = o.skewDegrees == 0 ? drawn * 4 - 2
                                     : drawn < 0.5      ? -o.skewDegrees
                                                        : o.skewDegrees;
                grey = turnGrey(grey, angle, kPaper);
            } else if (o.variant == Variant::UpsideDown &&
                       Make180DegreeRotatedImage(grey.get()) != VI_OK) {
                std::fprintf(stderr, "vq3-makecard: %s: cannot turn the card\n", base.c_str());
                return 1;
            }
            saved = save(grey, base + ".png", VI_FORMAT_PNG);
        }
        if (!saved) return 1;
        std::string truth = truthText(content);
        // Puts the "#" lines between the language and the first item.
        truth.insert(truth.find('\n') + 1, madeLines(o, content, plan));
        std::ofstream file(base + ".truth", std::ios::binary);
        file << truth;
        // The stream buffers its output, so a write error may show only at the flush; without it a
        // full disk could pass unnoticed.
        if (!file.flush()) {
            std::fprintf(stderr, "vq3-makecard: %s.truth: cannot write\n", base.c_str());
            return 1;
        }
        // The boxes come from the untouched 600 dpi page, so they do not follow a turn, a halving
        // or a condition applied to the saved image.
        if (chinese || korean) {
            std::ofstream lines(base + ".lines", std::ios::binary);
            lines << linesText(content, boxes);
            if (!lines.flush()) {
                std::fprintf(stderr, "vq3-makecard: %s.lines: cannot write\n", base.c_str());
                return 1;
            }
        }
    }
    std::printf("wrote %d cards to %s\n", o.count, o.outDir.c_str());
    return 0;
}

}  // namespace makecard
