/*
 * card_korean.cpp: Korean cards (card_set.h, koreanCard): horizontal cards in one column, and
 * vertical cards whose company, department and title and name run down in columns from the
 * right above horizontal contact lines; the wide layouts are card_wide.cpp's (wideKorean).
 *
 *   Words     koreanWordLists, readKoreanSamples (splitPart, readCodePage949List)
 *   Cards     koreanDrawn, koreanItems, koreanCard (todayKorean, koreanFaces)
 */
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "card_drawn.h"
#include "held_out.h"
#include "platform/text.h"

namespace makecard {

namespace {

using vqtest::Random;

/* The provinces with their telephone area codes, the first two digits their postcodes take,
 * and some of their cities or districts ("성남시 분당구": a city and its district). Only the
 * names the "_KRN" folder's city list holds are drawn. */
struct ProvinceRow {
    const char *province, *areaCode, *postcodeFirst;
    std::vector<const char *> cities;
};
const std::vector<ProvinceRow> &provinceRows() {
    static const std::vector<ProvinceRow> rows = {
        {"서울특별시", "02", "0",
         {"종로구", "용산구", "성동구", "마포구", "영등포구", "강남구", "서초구", "송파구",
          "강서구", "동작구", "관악구", "노원구"}},
        {"부산광역시", "051", "4", {"해운대구", "부산진구", "동래구", "사하구", "수영구", "금정구"}},
        {"대구광역시", "053", "4", {"수성구", "달서구", "달성군"}},
        {"인천광역시", "032", "2", {"연수구", "남동구", "부평구", "계양구"}},
        {"광주광역시", "062", "6", {"광산구"}},
        {"대전광역시", "042", "3", {"유성구", "대덕구"}},
        {"울산광역시", "052", "4", {"울주군"}},
        {"경기도", "031", "1",
         {"수원시 영통구", "성남시 분당구", "고양시 일산동구", "용인시 수지구", "안양시 동안구",
          "부천시", "화성시", "파주시", "김포시", "평택시", "광명시", "이천시"}},
        {"강원도", "033", "2", {"춘천시", "원주시", "강릉시", "속초시"}},
        {"충청북도", "043", "2", {"청주시 흥덕구", "충주시", "제천시"}},
        {"충청남도", "041", "3", {"천안시 동남구", "아산시", "서산시", "공주시"}},
        {"전라북도", "063", "5", {"전주시 완산구", "군산시", "익산시"}},
        {"전라남도", "061", "5", {"목포시", "여수시", "순천시", "나주시"}},
        {"경상북도", "054", "3", {"포항시", "경주시", "구미시", "안동시"}},
        {"경상남도", "055", "5", {"창원시 성산구", "김해시", "진주시", "거제시"}},
        {"제주특별자치도", "064", "6", {"제주시", "서귀포시"}}};
    return rows;
}

/* The tool's short lists. */
const char *const kGiven[] = {
    "민준", "서준", "도윤", "예준", "시우", "하준", "지호", "주원", "지후", "준우",
    "현우", "건우", "우진", "선우", "유준", "정우", "승우", "승현", "지훈", "성민",
    "서연", "서윤", "지우", "서현", "민서", "하은", "하윤", "윤서", "지유", "지민",
    "채원", "수아", "지아", "은서", "다은", "예은", "수빈", "소연", "혜진", "영희",
    "철수", "영수", "미경", "은정", "상훈", "동현", "재원", "태희", "경민", "수진"};
/* Company name words and business words with their romanisation (for the mail and web
 * domains). */
const KoreanWord kCompanyWords[] = {
    {"한빛", "hanbit"},   {"미래", "mirae"},     {"대한", "daehan"},   {"삼정", "samjung"},
    {"동양", "dongyang"}, {"세진", "sejin"},     {"우리", "woori"},    {"태성", "taesung"},
    {"신화", "shinhwa"},  {"금강", "geumgang"},  {"한솔", "hansol"},   {"대성", "daesung"},
    {"유진", "eugene"},   {"선진", "sunjin"},    {"제일", "jeil"},     {"청명", "cheongmyeong"},
    {"새한", "saehan"},   {"푸른", "pureun"},    {"한결", "hangyeol"}, {"다온", "daon"},
    {"가온", "gaon"},     {"누리", "nuri"},      {"아름", "areum"},    {"성원", "sungwon"}};
const KoreanWord kBusinessWords[] = {
    {"전자", "elec"},    {"건설", "const"},  {"정보통신", "ict"}, {"물산", "trading"},
    {"산업", "ind"},     {"무역", "trade"},  {"식품", "food"},    {"화학", "chem"},
    {"기술", "tech"},    {"시스템", "sys"},  {"디자인", "design"}, {"제약", "pharm"},
    {"에너지", "energy"}, {"물류", "logis"}, {"소프트", "soft"},   {"테크", "tech"}};
/* The legal forms: before the name ("주식회사 " + name) or after it. */
const char *const kFormsBefore[] = {"주식회사 ", "(주)", "유한회사 "};
const char *const kFormsAfter[] = {" 주식회사", "(주)", " 유한회사"};
const char *const kDepartments[] = {"영업부",   "기획팀",     "인사부",   "마케팅팀",
                                    "연구개발부", "해외사업부", "재무팀",   "총무부",
                                    "경영지원팀", "품질관리팀", "기술영업팀", "디자인팀",
                                    "생산관리부", "전략기획실", "고객지원팀", "홍보팀"};
const char *const kTitles[] = {"대표이사", "부장", "과장", "차장", "팀장", "대리", "이사",
                               "실장",   "사원", "상무", "전무", "주임", "연구원", "수석연구원"};
const char *const kDongs[] = {"역삼동", "삼성동", "논현동", "신사동", "청담동", "대치동",
                              "서초동", "잠실동", "문정동", "여의도동", "합정동", "연남동",
                              "정자동", "서현동", "수내동", "중앙동", "신촌동", "명륜동",
                              "우동",   "중동",   "상동",   "송도동", "봉명동", "효자동",
                              "도남동", "연산동", "둔산동", "상무동", "만덕동", "화정동"};
const char *const kBuildingWords[] = {"한빛", "미래", "동양", "대륭", "세종", "한신",
                                      "금강", "제일", "청솔", "현대", "두산", "센트럴"};
const char *const kBuildingKinds[] = {"빌딩", "타워", "센터"};
/* Syllables of the mail box names. */
const char *const kBoxSyllables[] = {"kim", "lee", "park", "choi", "jung", "kang", "min",
                                     "seo", "jun", "ho", "young", "jae", "woo", "hyun",
                                     "sung", "jin", "soo", "hee", "dong", "tae"};

/* Whether every character of the text is a Hangul syllable. */
bool allHangul(const std::string &utf8) {
    const auto units = platform::text::toUtf16(utf8);
    if (!units || units->empty()) return false;
    return std::all_of(units->begin(), units->end(),
                       [](char16_t c) { return c >= 0xAC00 && c <= 0xD7A3; });
}

/* The entries of the part: those the hash puts into it, or every entry when the part has none
 * (the hand lists are short). */
template <class T, class Key>
std::vector<T> splitPart(const std::vector<T> &all, WordPart part, Key key) {
    std::vector<T> out;
    for (const T &entry : all) {
        if (heldout::isHeldOutEntry(key(entry)) == (part == WordPart::HeldOut)) {
            out.push_back(entry);
        }
    }
    return out.empty() ? all : out;
}

/* The words of a code-page-949 list of the folder, one a line, "#" lines skipped. */
std::optional<std::vector<std::string>> readCodePage949List(const std::string &path,
                                                            std::string *error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read (vq3-dicgen build --ksc writes it into the _KRN folder)";
        return std::nullopt;
    }
    std::vector<std::string> words;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto utf8 = platform::text::decode(reinterpret_cast<const uint8_t *>(line.data()),
                                                 line.size(), platform::text::CodePage::Uhc);
        if (!utf8) {
            *error = path + ":" + std::to_string(number) + ": not a code page 949 word";
            return std::nullopt;
        }
        words.push_back(*utf8);
    }
    return words;
}

template <size_t N>
std::vector<std::string> listOf(const char *const (&list)[N]) {
    return {std::begin(list), std::end(list)};
}

}  // namespace

std::optional<KoreanSamples> readKoreanSamples(const std::string &folder, std::string *error,
                                               WordPart part) {
    const auto surnames = readCodePage949List(folder + "/sei_KRN.dic", error);
    if (!surnames) return std::nullopt;
    const auto cities = readCodePage949List(folder + "/cityName_KRN.dic", error);
    if (!cities) return std::nullopt;
    const std::set<std::string> cityNames(cities->begin(), cities->end());

    KoreanSamples s;
    /* The surnames in Hangul (the list also holds their hanja spellings). */
    std::vector<std::string> family;
    for (const std::string &w : *surnames) {
        if (allHangul(w) && std::find(family.begin(), family.end(), w) == family.end()) {
            family.push_back(w);
        }
    }
    /* Each city under its province, when the folder's list holds the province and every part
     * of the city's name. */
    std::vector<KoreanPlace> places;
    for (const ProvinceRow &row : provinceRows()) {
        if (cityNames.count(row.province) == 0) continue;
        for (const char *city : row.cities) {
            std::istringstream parts(city);
            bool held = true;
            for (std::string part; parts >> part;) held = held && cityNames.count(part) > 0;
            if (held) places.push_back({row.province, city, row.areaCode, row.postcodeFirst});
        }
    }
    if (family.empty() || places.empty()) {
        *error = folder + ": " + (family.empty() ? "sei_KRN.dic holds no Hangul surname"
                                                 : "cityName_KRN.dic holds none of the cities "
                                                   "the cards are drawn from");
        return std::nullopt;
    }
    const auto self = [](const std::string &w) -> const std::string & { return w; };
    s.family = splitPart(family, part, self);
    s.given = splitPart(listOf(kGiven), part, self);
    s.places = splitPart(places, part,
                         [](const KoreanPlace &p) { return p.province + " " + p.city; });
    const auto word = [](const KoreanWord &w) -> const std::string & { return w.word; };
    s.company = splitPart(std::vector<KoreanWord>(std::begin(kCompanyWords), std::end(kCompanyWords)),
                          part, word);
    s.business = splitPart(
        std::vector<KoreanWord>(std::begin(kBusinessWords), std::end(kBusinessWords)), part, word);
    s.departments = splitPart(listOf(kDepartments), part, self);
    s.titles = splitPart(listOf(kTitles), part, self);
    s.dongs = splitPart(listOf(kDongs), part, self);
    return s;
}

KoreanDrawn koreanDrawn(const KoreanSamples &s, Random &random) {
    KoreanDrawn d;
    d.family = pick(s.family, random);
    d.given = pick(s.given, random);
    const KoreanWord &name = pick(s.company, random);
    const KoreanWord &business = pick(s.business, random);
    const int form = random.below(static_cast<int32_t>(std::size(kFormsBefore)));
    d.company = random.below(2) == 0 ? kFormsBefore[form] + name.word + business.word
                                     : name.word + business.word + kFormsAfter[form];
    d.department = pick(s.departments, random);
    d.title = pick(s.titles, random);
    d.place = &pick(s.places, random);
    d.dong = pick(s.dongs, random);
    d.house = std::to_string(1 + random.below(999));
    if (random.below(2) == 0) d.house += "-" + std::to_string(1 + random.below(60));
    if (random.below(2) == 0) {
        d.building = std::string(kBuildingWords[random.below(static_cast<int32_t>(
                         std::size(kBuildingWords)))]) +
                     kBuildingKinds[random.below(static_cast<int32_t>(std::size(kBuildingKinds)))] +
                     " " + std::to_string(2 + random.below(18)) + "층";
    }
    d.postcode = d.place->postcodeFirst + digits(4, random);
    /* Seoul's numbers have four and four digits, the others three or four and four. */
    const std::string &area = d.place->areaCode;
    const std::string exchange =
        std::to_string(2 + random.below(8)) + digits(area == "02" || random.below(2) == 0 ? 3 : 2, random);
    const std::string line = digits(3, random);
    d.phone = area + "-" + exchange + "-" + line + "0";
    d.fax = area + "-" + exchange + "-" + line + "1";
    d.mobile = "010-" + std::to_string(2 + random.below(8)) + digits(3, random) + "-" +
               digits(4, random);
    static const char *const kEnds[] = {".co.kr", ".com", ".kr"};
    const std::string domain = name.latin + business.latin + kEnds[random.below(3)];
    d.mail = std::string(kBoxSyllables[random.below(static_cast<int32_t>(std::size(kBoxSyllables)))]) +
             (random.below(2) == 0 ? "." : "") +
             kBoxSyllables[random.below(static_cast<int32_t>(std::size(kBoxSyllables)))] + "@" +
             domain;
    d.url = "www." + domain;
    return d;
}

std::vector<CardItem> koreanItems(const KoreanDrawn &d) {
    std::vector<CardItem> items = {{1, d.family},
                                   {2, d.given},
                                   {5, d.company},
                                   {7, d.title},
                                   {8, d.department},
                                   {9, d.mobile},
                                   {10, d.mail},
                                   {11, d.url},
                                   {102, d.postcode},
                                   {103, d.place->province},
                                   /* The city (with its district) and the 동. */
                                   {104, d.place->city + " " + d.dong},
                                   {105, d.house}};
    if (!d.building.empty()) items.push_back({106, d.building});
    items.push_back({107, d.phone});
    items.push_back({108, d.fax});
    /* The full name at the default spacer option: the two names joined. */
    items.push_back({1001, d.family + d.given});
    /* The KS set writes letters, digits, marks and the space in full width. */
    for (CardItem &item : items) item.text = fullWidth(koreanItemText(item.text));
    return items;
}

std::string koreanItemText(const std::string &text) {
    /* The reader marks a gap with a blank only between Latin letters or digits (or where it
     * reaches the line's pitch, which these layouts never leave): words of Hangul are read
     * joined, so the item is written joined too. */
    const auto latin = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' &&
            !(i > 0 && latin(text[i - 1]) && i + 1 < text.size() && latin(text[i + 1]))) {
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string koreanAddress(const KoreanDrawn &d) {
    return d.place->province + " " + d.place->city + " " + d.dong + " " + d.house;
}

namespace {

/* Today's layouts: one column, or columns from the right on a vertical card. */
CardContent todayKorean(const KoreanDrawn &d, const CardFaces &faces, bool vertical,
                        Random &random) {
    const std::string &body = faces.body;
    const bool latinLabels = random.below(2) == 0;
    const std::string tel = latinLabels ? "TEL " : "전화 ", fax = latinLabels ? "FAX " : "팩스 ";
    const std::string name = d.family + d.given;
    std::vector<std::string> contact = {"우편번호 " + d.postcode, koreanAddress(d)};
    if (!d.building.empty()) contact.push_back(d.building);

    CardContent c;
    c.language = 4;
    c.items = koreanItems(d);
    if (vertical) {
        /* 55 x 91 mm: columns from the right, the contact lines across the foot. */
        c.portrait = true;
        c.layoutName = "vertical: company, department and title, name in columns";
        c.lines = {{faces.company, d.company, 4.2, 44, 6, true, 50},
                   {body, d.department, 3.0, 37, 8, true, 50},
                   {body, d.title, 3.0, 32.5, 8, true, 50},
                   {body, name, 6.5, 20, 12, true, 50}};
        for (const std::string &t : {tel + d.phone, fax + d.fax, "휴대폰 " + d.mobile,
                                     "이메일 " + d.mail, "홈페이지 " + d.url}) {
            contact.push_back(t);
        }
        double y = 91 - 3 - 3.1 * static_cast<double>(contact.size());
        for (const std::string &text : contact) {
            c.lines.push_back({body, text, 2.2, 5, y});
            y += 3.1;
        }
        return c;
    }
    c.layoutName = "horizontal: one column, telephone and fax side by side";
    c.lines = {{faces.company, d.company, 4.0, kLeft, 4.5},
               {body, d.department + " " + d.title, 2.8, kLeft, 11},
               {body, name, 6.0, kLeft, 15.5}};
    double y = 26;
    for (const std::string &text : contact) {
        c.lines.push_back({body, text, kSmall, kLeft, y});
        y += kPitch;
    }
    c.lines.push_back({body, tel + d.phone, kSmall, kLeft, y, false, kRight - 1});
    c.lines.push_back({body, fax + d.fax, kSmall, kRight, y});
    c.lines.push_back({body, "휴대폰 " + d.mobile, kSmall, kLeft, y + kPitch});
    c.lines.push_back({body, "이메일 " + d.mail, kSmall, kLeft, y + 2 * kPitch});
    c.lines.push_back({body, "홈페이지 " + d.url, kSmall, kLeft, y + 3 * kPitch});
    return c;
}

/* The training faces (Noto Sans or Serif CJK KR, the company line in the other one on half the
 * cards), or held-out faces of Hangul. */
CardFaces koreanFaces(bool heldOut, Random &random) {
    if (heldOut) {
        auto draw = [&]() -> std::string {
            return heldout::kHeldOutKoreanFaces[random.below(
                static_cast<int32_t>(std::size(heldout::kHeldOutKoreanFaces)))];
        };
        CardFaces faces;
        faces.body = draw();
        faces.company = random.below(2) == 0 ? draw() : faces.body;
        return faces;
    }
    const bool serif = random.below(2) == 0;
    const std::string body = serif ? kKoreanSerif : kKoreanSans;
    const std::string company =
        random.below(2) == 0 ? body : std::string(serif ? kKoreanSans : kKoreanSerif);
    return {body, company};
}

}  // namespace

CardContent koreanCard(const KoreanSamples &samples, Random &random, const CardStyle &style,
                       bool vertical) {
    KoreanDrawn d = koreanDrawn(samples, random);
    if (vertical && d.company.find('(') != std::string::npos) {
        /* Brackets down a column would need their vertical forms: the form goes in words. */
        const size_t at = d.company.find("(주)");
        d.company = at == 0 ? "주식회사 " + d.company.substr(5)
                            : d.company.substr(0, at) + " 주식회사";
    }
    const CardFaces faces = koreanFaces(style.heldOutFonts, random);
    if (style.wideLayouts && !vertical) return wideKorean(d, faces, random);
    return todayKorean(d, faces, vertical, random);
}

}  // namespace makecard
