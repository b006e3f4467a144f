/*
 * address_lines.cpp: the address rules of the per-line classification.
 *
 *   Suffixes        findAddressSuffixes
 *   Address line    classifyAddressLine
 *   Street number   findStreetNumber, markStreetNumber
 *   Prefectures     prefectureName
 *
 * findAddressSuffixes finds the suffix characters of the prefecture (都道府県), the city or ward
 * (市区郡庁) and the town (町村). classifyAddressLine then reads the line with the word
 * dictionary (category '0' prefecture, '1' city, '2' town, linked by their parent and own
 * numbers) and marks the prefecture 'Q', the city and town 'R' or 'S', 大字 and the street
 * number 'S', the building 'T', the leftover address text 'P', 'L' or 'S', and stores the
 * town's postcodes for the postal-code rule.
 */
#include <cstring>
#include <initializer_list>
#include <vector>

#include "char_codes.h"
#include "char_tests.h"
#include "line_rules.h"
#include "select_context.h"
#include "select_lookups.h"

namespace wqs {

namespace {

constexpr uint16_t kTo = 0x9373;                          // 都
constexpr uint16_t kDo = 0x93B9;                          // 道
constexpr uint16_t kFu = 0x957B;                          // 府
constexpr uint16_t kKen = 0x8CA7;                         // 県
constexpr uint16_t kShi = 0x8E73;                         // 市
constexpr uint16_t kKu = 0x8BE6;                          // 区
constexpr uint16_t kGun = 0x8C53;                         // 郡
constexpr uint16_t kCho = 0x92A1;                         // 庁
constexpr uint16_t kMachi = 0x92AC;                       // 町
constexpr uint16_t kMura = 0x91BA;                        // 村
constexpr uint16_t kO = 0x91E5;                           // 大
constexpr uint16_t kAza = 0x8E9A;                         // 字
constexpr uint16_t kGaku = 0x8A77;                        // 学
constexpr uint16_t kJo = 0x8FF0;                          // 条
constexpr uint16_t kKataNo = 0x836D;                      // ノ
constexpr uint16_t kBan = 0x94D4;                         // 番
constexpr uint16_t kGo = 0x8D86;                          // 号
constexpr uint16_t kChi = 0x926E;                         // 地
constexpr uint16_t kChome1 = 0x929A;                      // 丁
constexpr uint16_t kChome2 = 0x96DA;                      // 目
constexpr uint16_t kNo = 0x82CC;                          // の
constexpr uint16_t kLetterA = 0x8260;                     // Ａ
constexpr uint16_t kTokyo[3] = {0x938C, 0x8B9E, 0x9373};  // 東京都
constexpr char kCityWide[] = "\x88\xEA\x89\x7E";          // 一円

// Suffix marks: prefecture 1-4, 市 11, city 21-23, town 31-32.
constexpr int kShiMark = 11;
constexpr int kMarkLimit = 80;
// Digit-class marks of the second pass.
constexpr int kDigitMark = 1;
constexpr int kNumeralMark = 2;

// The prefectures in their numbering, 1 to 47; each record 10 bytes, zero-padded.
constexpr char kPrefectures[47][10] = {
    "\x96\x6B\x8A\x43\x93\xB9",          // 北海道
    "\x90\xC2\x90\x58\x8C\xA7",          // 青森県
    "\x8A\xE2\x8E\xE8\x8C\xA7",          // 岩手県
    "\x8B\x7B\x8F\xE9\x8C\xA7",          // 宮城県
    "\x8F\x48\x93\x63\x8C\xA7",          // 秋田県
    "\x8E\x52\x8C\x60\x8C\xA7",          // 山形県
    "\x95\x9F\x93\x87\x8C\xA7",          // 福島県
    "\x88\xEF\x8F\xE9\x8C\xA7",          // 茨城県
    "\x93\xC8\x96\xD8\x8C\xA7",          // 栃木県
    "\x8C\x51\x94\x6E\x8C\xA7",          // 群馬県
    "\x8D\xE9\x8B\xCA\x8C\xA7",          // 埼玉県
    "\x90\xE7\x97\x74\x8C\xA7",          // 千葉県
    "\x93\x8C\x8B\x9E\x93\x73",          // 東京都
    "\x90\x5F\x93\xDE\x90\xEC\x8C\xA7",  // 神奈川県
    "\x90\x56\x8A\x83\x8C\xA7",          // 新潟県
    "\x95\x78\x8E\x52\x8C\xA7",          // 富山県
    "\x90\xCE\x90\xEC\x8C\xA7",          // 石川県
    "\x95\x9F\x88\xE4\x8C\xA7",          // 福井県
    "\x8E\x52\x97\x9C\x8C\xA7",          // 山梨県
    "\x92\xB7\x96\xEC\x8C\xA7",          // 長野県
    "\x8A\xF2\x95\x8C\x8C\xA7",          // 岐阜県
    "\x90\xC3\x89\xAA\x8C\xA7",          // 静岡県
    "\x88\xA4\x92\x6D\x8C\xA7",          // 愛知県
    "\x8E\x4F\x8F\x64\x8C\xA7",          // 三重県
    "\x8E\xA0\x89\xEA\x8C\xA7",          // 滋賀県
    "\x8B\x9E\x93\x73\x95\x7B",          // 京都府
    "\x91\xE5\x8D\xE3\x95\x7B",          // 大阪府
    "\x95\xBA\x8C\xC9\x8C\xA7",          // 兵庫県
    "\x93\xDE\x97\xC7\x8C\xA7",          // 奈良県
    "\x98\x61\x89\xCC\x8E\x52\x8C\xA7",  // 和歌山県
    "\x92\xB9\x8E\xE6\x8C\xA7",          // 鳥取県
    "\x93\x87\x8D\xAA\x8C\xA7",          // 島根県
    "\x89\xAA\x8E\x52\x8C\xA7",          // 岡山県
    "\x8D\x4C\x93\x87\x8C\xA7",          // 広島県
    "\x8E\x52\x8C\xFB\x8C\xA7",          // 山口県
    "\x93\xBF\x93\x87\x8C\xA7",          // 徳島県
    "\x8D\x81\x90\xEC\x8C\xA7",          // 香川県
    "\x88\xA4\x95\x51\x8C\xA7",          // 愛媛県
    "\x8D\x82\x92\x6D\x8C\xA7",          // 高知県
    "\x95\x9F\x89\xAA\x8C\xA7",          // 福岡県
    "\x8D\xB2\x89\xEA\x8C\xA7",          // 佐賀県
    "\x92\xB7\x8D\xE8\x8C\xA7",          // 長崎県
    "\x8C\x46\x96\x7B\x8C\xA7",          // 熊本県
    "\x91\xE5\x95\xAA\x8C\xA7",          // 大分県
    "\x8B\x7B\x8D\xE8\x8C\xA7",          // 宮崎県
    "\x8E\xAD\x8E\x99\x93\x87\x8C\xA7",  // 鹿児島県
    "\x89\xAB\x93\xEA\x8C\xA7",          // 沖縄県
};

// Place words: an office's name standing in front of its address.
constexpr uint16_t kPlaceWords[15][3] = {
    {0x967B, 0x8ED0},          // 本社
    {0x8D48, 0x8FEA},          // 工場
    {0x8963, 0x8BC6, 0x8F8A},  // 営業所
    {0x8F6F, 0x92A3, 0x8F8A},  // 出張所
    {0x8E96, 0x8BC6, 0x8F8A},  // 事業所
    {0x8E96, 0x96B1, 0x8F8A},  // 事務所
    {0x8E78, 0x9358},          // 支店
    {0x8EA9, 0x91EE},          // 自宅
    {0x9841, 0x978D, 0x90E6},  // 連絡先
    {0x967B, 0x9594},          // 本部
    {0x8BCE, 0x96B1, 0x90E6},  // 勤務先
    {0x967B, 0x9358},          // 本店
    {0x8E78, 0x8ED0},          // 支社
    {0x8DEC, 0x8BC6, 0x8F8A},  // 作業所
    {0x9841, 0x978D, 0x8F8A},  // 連絡所
};

bool hasAny(const SEL_LINE *line, int i, uint16_t code) {
    if (i < 0 || i >= line->count) return false;
    char bytes[2];
    putCodeBytes(code, bytes);
    return hasAnyCandidateCode(0, bytes, &line->chars[i]) != 0;
}

bool isAddressKind(char k) {
    return k >= 'P' && k <= 'S';
}
bool holdsBlank(const SEL_ENTRY &e) {
    return entryCode(e) == kBlank;
}
int digitClass(const SEL_LINE *line, int i) {
    return digitClassOfChar(&line->chars[i]);
}

// A telephone, fax, mobile or telex label word at i (the bare number pattern is no label).
bool phoneLabelAt(const SEL_LINE *line, int i, int end) {
    int length = 0, index = 0;
    const int label = matchPhoneLabel(line, i, end, &length, &index);
    return label != kNoPhoneLabel && label != kNumberPattern;
}

// The entries first..first+length-1 take the kind and the reading's codes, fixed.
void takeReading(SEL_ENTRY *entries, int first, int length, const char *reading, char kind) {
    for (int i = 0; i < length; ++i)
        setEntryCode(entries[first + i], kind, codeFromBytes(0, reading + 2 * i), 1);
}

// One dictionary word found in a reading, with the reading it was read in.
struct Found {
    bool ok = false;
    int start = 0;
    int length = 0; /* characters */
    int32_t own = 0;
    std::vector<char> reading;
};

// The longest match (the first of equally long ones) whose parent is the given one.
int longestChild(const WORD_MATCH *m, int k, int32_t parent) {
    int best = -1;
    for (int i = 0; i < k; ++i) {
        if (m[i].parent != parent) continue;
        if (best < 0 || m[i].len > m[best].len) best = i;
    }
    return best;
}

// The reading width of the town search: to the town suffix, or the rest of the line.
int townWidth(int townStart, int townSuffix, int n) {
    int width = townSuffix > townStart + 2 ? townSuffix + 1 - townStart : n - townStart;
    if (width < 3) width = 3;
    if (width > 8) width = 8;
    return width;
}

/*
 * The town search below a city: the readings of the line from townStart, the longest town
 * of each whose parent is the city; each town's postcodes are stored for the line. best: the
 * town kept so far (minLength: a town must be at least that long); cityWide: try 一円 first.
 * Returns true when a town reached the town suffix (the search ends there).
 */
bool searchTowns(SEL_LINE *line, int townStart, int townSuffix, int n, int32_t city, bool cityWide,
                 int minLength, Found &best, int &lastPostcodes) {
    WORD_MATCH matches[kMaxWordMatches];
    setCategoryList("2");
    if (cityWide) {
        const int k = lookupQueryWords(kCityWide, matches);
        const int b = longestChild(matches, k, city);
        if (b >= 0 && matches[b].len / 2 >= minLength) {
            lastPostcodes = storeLinePostcodes(matches[b].own);
            best = {true, townStart, 0, matches[b].own, {}};
            if (townSuffix < 0 || townStart + 1 >= townSuffix) return true;
        }
    }
    if (townStart >= n) return false;
    int width = townWidth(townStart, townSuffix, n);
    if (width > n - townStart) width = n - townStart;
    std::vector<char> reading(static_cast<size_t>(2 * width + 1));
    std::vector<uint8_t> marks(static_cast<size_t>(width));
    for (int r = 0; nextCandidateReading(line, townStart, r, width, 2 * width + 1, reading.data(),
                                         marks.data()) != 0;
         ++r) {
        const int k = lookupQueryWords(reading.data(), matches);
        const int b = longestChild(matches, k, city);
        if (b < 0 || matches[b].len / 2 < minLength) continue;
        lastPostcodes = storeLinePostcodes(matches[b].own);
        best = {true, townStart, matches[b].len / 2, matches[b].own, reading};
        if (townSuffix < 0 || townStart + best.length - 1 >= townSuffix) return true;
    }
    return false;
}

// The first place word read at one of the positions 0 to 9: '7', fixed, first codes.
void markPlaceWord(const SEL_LINE *line, int n, SEL_ENTRY *entries) {
    for (int p = 0; p < 10; ++p) {
        for (const auto &word : kPlaceWords) {
            int length = 0;
            while (length < 3 && word[length] != 0) ++length;
            if (p + length > n) continue;
            bool all = true;
            for (int j = 0; j < length && all; ++j) all = hasCodeAt(line, p + j, word[j]);
            if (!all) continue;
            for (int j = 0; j < length; ++j) setEntryFirstCode(line, p + j, entries, '7');
            return;
        }
    }
}

// 大字 after the city: both 'S' with their codes. True when taken.
bool takeOaza(const SEL_LINE *line, int i, SEL_ENTRY *entries) {
    if (i + 1 >= line->count || !hasCodeAt(line, i, kO) || !hasCodeAt(line, i + 1, kAza) ||
        hasCodeAt(line, i + 1, kGaku))
        return false;
    setEntryCode(entries[i], 'S', kO, 1);
    setEntryCode(entries[i + 1], 'S', kAza, 1);
    return true;
}

// The fuzzy 東京都 at p: true when taken (codes set, entries undecided).
bool matchTokyo(SEL_LINE *line, int p, int n, SEL_ENTRY *entries) {
    if (p < 0 || p + 2 >= n) return false;
    if (hasAny(line, p + 3, kFu) || hasAny(line, p + 3, kShi)) return false;
    int count = 0;
    for (int j = 0; j < 3; ++j) count += hasCodeAt(line, p + j, kTokyo[j]) ? 1 : 0;
    if (count < 2 || !hasCodeAt(line, p + 2, kTokyo[2])) return false;
    for (int j = 0; j < 3; ++j) {
        char bytes[2];
        putCodeBytes(kTokyo[j], bytes);
        setFirstCode(0, line, p + j, bytes);
        clearEntry(entries[p + j]);
    }
    return true;
}

bool isKanjiCode(uint16_t c) {
    return (c >= 0x889F && c <= 0x9872) || (c >= 0x989F && c <= 0xEAA4);
}

}  // namespace

/*
 * findAddressSuffixes
 * Notes:
 *   1. The suffixes are read among the near candidates of positions 1 to 79, each counting
 *      only when it is higher in the order prefecture < 市 < city < town than every suffix
 *      before it; a 市 before a 区 without a prefecture is a designated city and takes the
 *      prefecture's place.
 *   2. After the city the suffix marks are reused for digit classes: a line whose 9 positions
 *      after the city are mostly digits is a number, and the town ends before the first digit
 *      of the prevailing class.
 *   3. Returns 0 without suffixes; a postal code found on the way is then marked.
 */
int findAddressSuffixes(SEL_LINE *line, int start, int n, SEL_ENTRY *entries) {
    LineState &ls = context().line;
    ls.prefectureEnd = ls.cityEnd = ls.townEnd = -1;
    ls.streetStart = ls.streetEnd = -1;
    ls.postalLabelStart = ls.postalStart = ls.postalEnd = -1;
    if (line == nullptr || n <= 0 || n > line->count) return 0;
    int marks[kMarkLimit] = {};
    if (n >= 2 && n < kMarkLimit) {
        struct Suffix {
            uint16_t code;
            int mark;
        };
        constexpr Suffix kSuffixes[] = {{kMachi, 31}, {kMura, 32}, {kShi, 11}, {kKu, 21},
                                        {kGun, 22},   {kCho, 23},  {kTo, 1},   {kDo, 2},
                                        {kFu, 3},     {kKen, 4}};
        for (int i = 1; i < n; ++i) {
            if (isFullDigitCode(firstCode(line, i - 1))) continue;
            for (const Suffix &s : kSuffixes) {
                if (hasCodeAt(line, i, s.code)) marks[i] = s.mark;
            }
        }
    }
    const int limit = n < kMarkLimit ? n : kMarkLimit;
    int highest = 0, shi = -1;
    for (int i = 0; i < limit; ++i) {
        const int m = marks[i];
        if (m <= highest) continue;
        highest = m;
        if (m <= 9) {
            ls.prefectureEnd = i;
        } else if (m == kShiMark) {
            shi = i;
            ls.cityEnd = ls.townEnd = -1;
        } else if (m <= 23) {
            ls.cityEnd = i;
            ls.townEnd = -1;
        } else {
            ls.townEnd = i;
        }
    }
    if (shi >= 0) {
        if (ls.prefectureEnd < 0 && ls.cityEnd >= 0 && marks[ls.cityEnd] == 21) {
            ls.prefectureEnd = shi;
        } else if (ls.cityEnd < 0) {
            ls.cityEnd = shi;
        }
    }
    if (ls.prefectureEnd >= 0 && ls.cityEnd > ls.prefectureEnd + 4) {
        for (int i = ls.prefectureEnd + 1; i <= ls.cityEnd - 2; ++i) {
            if (marks[i] >= 1 && marks[i] <= 9) ls.prefectureEnd = i;
        }
    }
    if (ls.cityEnd >= 0) {
        std::memset(marks, 0, sizeof marks);
        for (int i = ls.cityEnd + 1; i < limit; ++i) marks[i] = digitClass(line, i);
        for (int i = ls.cityEnd + 1; i < limit; ++i) {
            if (marks[i] == kNumeralMark && (i + 1 >= limit || marks[i + 1] == 0)) marks[i] = 0;
        }
        int numerals = 0, digits = 0;
        for (int i = ls.cityEnd + 3; i < limit; ++i) {
            if (marks[i] == kNumeralMark) ++numerals;
            if (marks[i] == kDigitMark) ++digits;
        }
        if (ls.townEnd < 0) {
            int marked = 0;
            for (int i = ls.cityEnd + 1; i <= ls.cityEnd + 9 && i < limit; ++i)
                marked += marks[i] != 0 ? 1 : 0;
            if (marked > 7) return 0;
        }
        const int prevailing = digits > numerals ? kDigitMark : kNumeralMark;
        for (int i = ls.cityEnd + 1; i < limit; ++i) {
            if (marks[i] == prevailing) {
                ls.townEnd = i - 1;
                break;
            }
        }
    }
    char state = '7';
    for (int i = 0; i < n && ls.postalStart < 0; ++i) {
        if (findPostalCode(line, 0, n, i, entries, &state) == 1) break;
    }
    if (ls.prefectureEnd < 0) {
        if (ls.cityEnd < ls.townEnd) return 1;
    } else if (ls.cityEnd < 0) {
        if (ls.prefectureEnd < ls.townEnd) return 1;
    } else {
        SEL_CHAR &c = line->chars[ls.prefectureEnd];
        if (c.cand[0].code == kBu && c.candCount > 1 && c.cand[1].code == kTo) {
            const SEL_CAND first = c.cand[0];
            c.cand[0] = c.cand[1];
            c.cand[1] = first;
        }
        return 1;
    }
    if (ls.postalStart >= 0) markPostalCode(line, start, entries);
    return 0;
}

/*
 * findStreetNumber
 * Notes:
 *   1. A street number is digit groups joined by 丁目, 番(地), 号, 条, の, ノ, a hyphen or a
 *      letter Ａ-Ｈ; a lone group followed by something else is no street number unless the
 *      search stops right after it.
 */
int findStreetNumber(SEL_LINE *line, int n, int s) {
    LineState &ls = context().line;
    ls.streetStart = s;
    ls.streetEnd = -1;
    if (line == nullptr || s < 0 || s >= n || n > line->count) {
        ls.streetStart = -1;
        return 0;
    }
    int groups = 0, groupLast = -1, i = s;
    bool joined = false, afterGroup = false;
    const auto ok = [&](int end) {
        ls.streetEnd = end;
        return 1;
    };
    const auto isJoinMark = [&](int m) {
        if (hasCodeAt(line, m, kMinus) || hasCodeAt(line, m, kHyphen) ||
            hasCodeAt(line, m, kLongVowel) || hasCodeAt(line, m, kKanjiOne) ||
            hasCodeAt(line, m, kMiddleDot))
            return true;
        const uint16_t c = firstCode(line, m);
        return c >= kLetterA && c <= kLetterH;
    };
    const auto chome = [&](int m) {
        return hasCodeAt(line, m, kChome1) && hasCodeAt(line, m + 1, kChome2);
    };
    const auto noOrKataNo = [&](int m) {
        return hasCodeAt(line, m, kNo) || hasCodeAt(line, m, kKataNo);
    };
    while (i < n) {
        int m = i;
        const int cls = digitClass(line, i);
        if (cls != 0) {
            int j = i + 1;
            while (j < n) {
                if (hasCodeAt(line, j, kChome1)) break;
                const int c = digitClass(line, j);
                if (c == cls) {
                    ++j;
                    continue;
                }
                if (c != 0 && j == s + 1 && (j + 1 >= n || digitClass(line, j + 1) != cls)) {
                    ls.streetStart = -1;
                    return 0;
                }
                break;
            }
            ++groups;
            groupLast = j - 1;
            afterGroup = true;
            if (j >= n) {
                i = n;
                break;
            }
            m = j;
        } else if (i < s + 3) {
            break;
        }
        // The character x at m.
        i = m;
        const bool last = m == n - 1;
        if (hasCodeAt(line, m, kPostMark)) break;
        if (hasCodeAt(line, m, kJo) || hasCodeAt(line, m, kKataNo)) {
            i = m + 1;
        } else if (hasCodeAt(line, m, kBan) ||
                   (hasCodeAt(line, m, kGo) && !last && hasCodeAt(line, m + 1, kChi))) {
            joined = true;
            if (!last && hasCodeAt(line, m + 1, kChi)) {
                i = noOrKataNo(m + 2) ? m + 3 : m + 2;
            } else {
                i = m + 1;
            }
        } else if (chome(m)) {
            char bytes[2];
            putCodeBytes(kChome1, bytes);
            setFirstCode(0, line, m, bytes);
            putCodeBytes(kChome2, bytes);
            setFirstCode(0, line, m + 1, bytes);
            joined = true;
            i = m + 2;
        } else if (hasCodeAt(line, m, kGo)) {
            return ok(m);
        } else if (hasCodeAt(line, m, kNo)) {
            joined = true;
            i = m + 1;
        } else if (!last && hasCodeAt(line, m + 1, kJo)) {
            i = m + 2;
        } else if (!last && hasCodeAt(line, m + 1, kBan)) {
            joined = true;
            i = hasCodeAt(line, m + 2, kChi) ? m + 3 : m + 2;
        } else if (!last && chome(m + 1)) {
            joined = true;
            i = m + 3;
        } else if (!last && hasCodeAt(line, m + 1, kGo)) {
            return ok(m + 1);
        } else if (!last && noOrKataNo(m + 1)) {
            joined = true;
            i = m + 2;
        } else if ((!last && (hasCodeAt(line, m + 2, kJo) || hasCodeAt(line, m + 2, kBan) ||
                              hasCodeAt(line, m + 2, kGo) || noOrKataNo(m + 2) || chome(m + 2))) ||
                   isJoinMark(m)) {
            i = m + 1;
        } else {
            break;
        }
        afterGroup = false;
    }
    if (afterGroup && !joined) return ok(groupLast);
    if (i >= n && !joined) return ok(n - 1);
    if (groups <= 1 && !joined) {
        ls.streetStart = -1;
        return 0;
    }
    int end = i - 1 < n - 1 ? i - 1 : n - 1;
    if (hasCodeAt(line, end, kNo)) --end;
    return ok(end);
}

/*
 * markStreetNumber
 * Notes:
 *   1. The range is the line's street start (index) to street end. Digits take their digit
 *      entries and each joiner its own code (any hyphen-like mark "－"); the whole range then
 *      becomes 'S', fixed.
 */
void markStreetNumber(const SEL_LINE *line, int index, SEL_ENTRY *entries) {
    const int end = context().line.streetEnd;
    if (line == nullptr || index < 0 || end < index || end >= line->count) return;
    int i = index;
    while (i <= end && digitClass(line, i) != 0) {
        const int cls = digitClass(line, i);
        int j = i;
        while (j <= end && digitClass(line, j) == cls && (j == i || !hasCodeAt(line, j, kChome1))) {
            setDigitEntry(line, j, entries);
            ++j;
        }
        if (j > end) break;
        if (hasCodeAt(line, j, kBan)) {
            setEntryCode(entries[j], entries[j].kind, kBan, entries[j].fixed);
            if (hasCodeAt(line, j + 1, kChi) && j + 1 <= end) {
                ++j;
                setEntryCode(entries[j], entries[j].kind, kChi, entries[j].fixed);
            }
        } else if (hasCodeAt(line, j, kMinus) || hasCodeAt(line, j, kHyphen) ||
                   hasCodeAt(line, j, kLongVowel) || hasCodeAt(line, j, kKanjiOne) ||
                   hasCodeAt(line, j, kMiddleDot)) {
            setEntryCode(entries[j], entries[j].kind, kMinus, entries[j].fixed);
        } else if (hasCodeAt(line, j, kChome1) && hasCodeAt(line, j + 1, kChome2) && j + 1 <= end) {
            setEntryCode(entries[j], entries[j].kind, kChome1, entries[j].fixed);
            ++j;
            setEntryCode(entries[j], entries[j].kind, kChome2, entries[j].fixed);
        } else {
            for (uint16_t joiner : {kGo, kJo, kNo}) {
                if (!hasCodeAt(line, j, joiner)) continue;
                setEntryCode(entries[j], entries[j].kind, joiner, entries[j].fixed);
                break;
            }
        }
        i = j + 1;
    }
    for (int k = index; k <= end; ++k) {
        if (holdsBlank(entries[k])) {
            setEntryFirstCode(line, k, entries, 'S');
        } else {
            entries[k].kind = 'S';
            entries[k].fixed = 1;
        }
    }
}

int prefectureName(int number, char *buffer) {
    if (buffer == nullptr || number < 1 || number > 47) return 0;
    std::memcpy(buffer, kPrefectures[number - 1], sizeof kPrefectures[0]);
    buffer[sizeof kPrefectures[0]] = '\0';
    return 1;
}

namespace {

// What the phases of classifyAddressLine hand on to each other (positions are entry indexes).
struct AddressRead {
    int n = 0;
    int from = 0;     // where the address starts
    int suffix = -1;  // the prefecture's suffix as findAddressSuffixes found it, else the city's
    int pref = -1;    // the prefecture's suffix (a 東京都 read with look-alikes moves it)
    int city = -1;    // the city's suffix
    int town = -1;    // the town's suffix
    int windowStart = -1;  // the window the prefecture or the city candidates were read in
    Found prefecture;
    Found townWord;
    bool townTaken = false;
    int lastPostcodes = 0;  // postcodes stored for the last town found
    int streetStart = -1;   // where the street number search starts
    bool street = false;
    int townEndIndex = -1;
    bool postal = false;
    int buildingStart = -1;
    int buildingEnd = -1;
};

// Where the address starts: after a postal code ahead of the suffix, else after the last blank
// up to the suffix; leading non-kana characters are skipped.
void findAddressStart(const SEL_LINE *line, const LineState &ls, AddressRead &ad) {
    ad.from = 0;
    ad.suffix = ad.pref >= 0 ? ad.pref : ad.city;
    if (ad.suffix < 0) return;
    if (ls.postalStart >= 0 && ((ad.pref >= 0 && ls.postalStart < ad.pref) ||
                                (ad.city >= 0 && ls.postalStart < ad.city))) {
        ad.from = ls.postalEnd + 1;
    } else {
        for (int i = 0; i <= ad.suffix; ++i) {
            if (firstCode(line, i) == kBlank) ad.from = i + 1;
        }
    }
    while (ad.from < ad.suffix && firstCode(line, ad.from) < 0x825F) ++ad.from;
}

// 東京都 read with look-alikes, at the line's start or after a digit: the address starts there.
void readTokyo(SEL_LINE *line, LineState &ls, SEL_ENTRY *entries, AddressRead &ad) {
    const int n = ad.n;
    bool tokyo = matchTokyo(line, 0, n, entries);
    int at = 0;
    if (!tokyo) {
        for (at = 1; at < n; ++at) {
            if (isKanjiCode(firstCode(line, at)) && isFullDigitCode(firstCode(line, at - 1))) break;
        }
        tokyo = at < n && matchTokyo(line, at, n, entries);
    }
    if (tokyo) {
        ad.from = at;
        ad.pref = at + 2;
        ls.prefectureEnd = ad.pref;
    }
}

// The prefecture in a window of 3 or 4 characters ending at its suffix. False when at most
// one character follows it (a place name).
bool readPrefecture(SEL_LINE *line, SEL_ENTRY *entries, AddressRead &ad) {
    const int n = ad.n, pref = ad.pref, from = ad.from;
    if (pref < 0 || pref - from + 1 < 3) return true;
    WORD_MATCH matches[kMaxWordMatches];
    const int part = pref - from + 1;
    const int width = part == 3 ? 3 : 4;
    setCategoryList("0");
    char reading[2 * 4 + 1];
    uint8_t marks[4];
    for (int w = part <= 4 ? from : pref - 3; !ad.prefecture.ok; ++w) {
        if (w + width <= n) {
            for (int r = 0;
                 nextCandidateReading(line, w, r, width, sizeof reading, reading, marks) != 0;
                 ++r) {
                const int k = lookupQueryWords(reading, matches);
                int b = 0;
                while (b < k && matches[b].len != 6 && matches[b].len != 8) ++b;
                if (b == k) continue;
                const int length = matches[b].len / 2;
                if (n - (w + length) <= 1) return false;
                takeReading(entries, w, length, reading, 'Q');
                ad.prefecture = {true, w, length, matches[b].own, {}};
                ad.windowStart = w;
                break;
            }
        }
        if (ad.prefecture.ok || w + 1 >= pref - 1) break;
    }
    return true;
}

// The city and the town below the dictionary prefecture.
void readCityAndTown(SEL_LINE *line, SEL_ENTRY *entries, AddressRead &ad) {
    if (!ad.prefecture.ok) return;
    const int n = ad.n, city = ad.city, town = ad.town;
    WORD_MATCH matches[kMaxWordMatches];
    const int cs = ad.prefecture.start + ad.prefecture.length;
    int width = n - cs < 8 ? n - cs : 8;
    setCategoryList("1");
    Found lastCity;
    if (width > 0) {
        std::vector<char> reading(static_cast<size_t>(2 * width + 1));
        std::vector<uint8_t> marks(static_cast<size_t>(width));
        for (int r = 0; nextCandidateReading(line, cs, r, width, 2 * width + 1, reading.data(),
                                             marks.data()) != 0;
             ++r) {
            const int k = lookupQueryWords(reading.data(), matches);
            const int b = longestChild(matches, k, ad.prefecture.own);
            if (b < 0) continue;
            lastCity = {true, cs, matches[b].len / 2, matches[b].own, reading};
            if (city < 0 || cs + lastCity.length - 1 >= city) break;
        }
    }
    if (!lastCity.ok) return;
    const Found cityWord = lastCity;
    takeReading(entries, cs, cityWord.length, cityWord.reading.data(), 'R');
    int townStart = cs + cityWord.length;
    const bool oaza = takeOaza(line, townStart, entries);
    const int oazaStart = townStart;
    if (oaza) townStart += 2;
    Found best;
    bool reached =
        searchTowns(line, townStart, town, n, cityWord.own, true, 0, best, ad.lastPostcodes);
    if (!reached && !(best.ok && ad.lastPostcodes >= 1)) {
        best = Found{};
        if (oaza) {
            townStart = oazaStart;
            reached = searchTowns(line, townStart, town, n, cityWord.own, false, 0, best,
                                  ad.lastPostcodes);
            if (!reached && ad.lastPostcodes < 1) best = Found{};
        }
    }
    if (best.ok) {
        ad.townWord = best;
        ad.townTaken = true;
        if (ad.townWord.length > 0)
            takeReading(entries, ad.townWord.start, ad.townWord.length, ad.townWord.reading.data(),
                        'R');
        ad.streetStart = ad.townWord.start + ad.townWord.length;
    }
}

// City candidates without a dictionary prefecture, and their towns. False when at most one
// character follows a candidate (a place name).
bool readCityCandidates(SEL_LINE *line, SEL_ENTRY *entries, AddressRead &ad) {
    if (ad.townTaken) return true;
    const int n = ad.n, city = ad.city, town = ad.town, from = ad.from;
    WORD_MATCH matches[kMaxWordMatches];
    int width = 8;
    if (city > from) {
        width = city + 4 - from;
        if (width < 3) width = 3;
        if (width > 8) width = 8;
    }
    setCategoryList("1");
    int k = 0;
    std::vector<char> cityReading;
    int cityWindow = -1;
    for (int w = from, tried = 0; w < n && tried < n - from - 1 && k == 0; ++w, ++tried) {
        const int c = width < n - w ? width : n - w;
        std::vector<char> reading(static_cast<size_t>(2 * c + 1));
        std::vector<uint8_t> marks(static_cast<size_t>(c));
        ad.windowStart = w;
        for (int r = 0;
             nextCandidateReading(line, w, r, c, 2 * c + 1, reading.data(), marks.data()) != 0;
             ++r) {
            k = lookupQueryWords(reading.data(), matches);
            if (k > 0) {
                cityReading = reading;
                cityWindow = w;
                break;
            }
        }
    }
    const std::vector<WORD_MATCH> candidates(matches, matches + k);
    Found best;
    for (const WORD_MATCH &cand : candidates) {
        const int length = cand.len / 2;
        if (n - (cityWindow + length) <= 1) return false;
        takeReading(entries, cityWindow, length, cityReading.data(), 'R');
        int ts = cityWindow + length;
        const bool candOaza = takeOaza(line, ts, entries);
        const int oazaStart = ts;
        if (candOaza) ts += 2;
        const int minLength = best.ok ? best.length : 0;
        searchTowns(line, ts, town, n, cand.own, false, minLength, best, ad.lastPostcodes);
        if (candOaza && ad.lastPostcodes < 1)
            searchTowns(line, oazaStart, town, n, cand.own, false, minLength, best,
                        ad.lastPostcodes);
    }
    if (best.ok && ad.lastPostcodes >= 1) {
        ad.townWord = best;
        ad.townTaken = true;
        takeReading(entries, ad.townWord.start, ad.townWord.length, ad.townWord.reading.data(),
                    'S');
        ad.streetStart = ad.townWord.start + ad.townWord.length;
    }
    return true;
}

// The street number: the longest one after the town, before a bracket, blank, telephone label
// or the postal code; the text between the town and it 'S'.
void readStreetNumber(SEL_LINE *line, LineState &ls, SEL_ENTRY *entries, AddressRead &ad) {
    const int n = ad.n;
    int streetStart = ad.streetStart;
    if (streetStart < 3) streetStart = ls.postalLabelStart < 3 ? ls.postalEnd + 3 : 3;
    for (int i = n - 1; i >= streetStart && i >= 0; --i) {
        if (isAddressKind(entries[i].kind)) {
            streetStart = i + 1;
            break;
        }
    }
    for (int i = 1; i + 1 < n; ++i) {
        if (isUndecided(entries[i]) && isAddressKind(entries[i - 1].kind) &&
            isAddressKind(entries[i + 1].kind))
            setEntryFirstCode(line, i, entries, 'S');
    }
    const int labelStart = ls.postalLabelStart >= 0 ? ls.postalLabelStart : ls.postalStart;
    int bestStart = -1, bestEnd = -1;
    bool searched = false;
    for (int i = streetStart; i < n; ++i) {
        if (hasCodeAt(line, i, kOpenParen) && digitClass(line, i) == 0) break;
        if (bestStart >= 0 && firstCode(line, i) == kBlank) break;
        if (phoneLabelAt(line, i, n)) break;
        if (ls.postalStart >= 0 && i >= labelStart && i <= ls.postalEnd) break;
        const char k = entries[i].kind;
        if ((k >= '1' && k <= '5') || k >= 'U') continue;
        searched = true;
        if (findStreetNumber(line, n, i) == 1 && ls.streetEnd - i > bestEnd - bestStart) {
            bestStart = i;
            bestEnd = ls.streetEnd;
        }
    }
    if (bestStart >= 0) {
        for (int i = streetStart; i < bestStart; ++i) {
            if (!entries[i].fixed) setEntryFirstCode(line, i, entries, 'S');
        }
        ls.streetStart = bestStart;
        ls.streetEnd = bestEnd;
        markStreetNumber(line, bestStart, entries);
    } else {
        ls.streetStart = searched ? -1 : streetStart;
        ls.streetEnd = -1;
    }
    ad.streetStart = streetStart;
    ad.street = ls.streetStart >= 0 && ls.streetEnd >= ls.streetStart;
    ad.townEndIndex = ad.townTaken ? ad.townWord.start + ad.townWord.length - 1 : -1;
}

// A bare postal code before the address window, else the last one after the street number or
// the town.
void findBarePostalCode(SEL_LINE *line, LineState &ls, SEL_ENTRY *entries, AddressRead &ad) {
    const int n = ad.n;
    if (ls.postalStart < 0) {
        char state = '7';
        bool found = false;
        for (int i = 0; i <= ad.windowStart - 3; ++i) {
            if (findPostalCode(line, 1, n, i, entries, &state) == 1) {
                found = true;
                break;
            }
        }
        if (!found) {
            int p = ad.street ? ls.streetEnd + 1 : ad.townTaken ? ad.townEndIndex + 1 : 0;
            int label = -1, codeStart = -1, codeEnd = -1;
            for (; p < n - 2; ++p) {
                if (findPostalCode(line, 1, n, p, entries, &state) == 1) {
                    label = ls.postalLabelStart;
                    codeStart = ls.postalStart;
                    codeEnd = ls.postalEnd;
                }
            }
            ls.postalLabelStart = label;
            ls.postalStart = codeStart;
            ls.postalEnd = codeEnd;
        }
    }
    ad.postal = ls.postalStart >= 0;
}

// Address text before a telephone label later on the line: its undecided and '7' entries 'P'.
void markAddressBeforePhoneLabel(const SEL_LINE *line, int n, SEL_ENTRY *entries) {
    int first = 0;
    while (first < n && !isAddressKind(entries[first].kind)) ++first;
    if (first >= n) return;
    int end = first;
    while (end < n && (isAddressKind(entries[end].kind) || isUndecided(entries[end]) ||
                       entries[end].kind == '7'))
        ++end;
    bool label = false;
    for (int i = end + 1; i < n && !label; ++i) {
        const char k = entries[i].kind;
        label = k == '1' || k == '2' || k == '4';
    }
    if (!label) return;
    int a = -1, b = -1;
    for (int i = first; i < end; ++i) {
        if (isUndecided(entries[i]) || entries[i].kind == '7') {
            if (a < 0) a = i;
            b = i;
        }
    }
    for (int i = a; a >= 0 && i <= b; ++i) {
        if (isUndecided(entries[i]) || entries[i].kind == '7')
            setEntryFirstCode(line, i, entries, 'P');
    }
}

// The building after the street number, up to the postal code or a telephone label.
void readBuilding(SEL_LINE *line, const LineState &ls, SEL_ENTRY *entries, AddressRead &ad) {
    if (!ad.street) return;
    const int n = ad.n;
    int bs = ls.streetEnd + 1;
    while (bs < n && (entries[bs].kind == '8' || entries[bs].kind == 'O')) ++bs;
    int be = n;
    if (ls.postalLabelStart > bs) {
        be = ls.postalLabelStart;
    } else if (ls.postalStart > bs) {
        be = ls.postalStart;
    }
    for (int i = bs; i < be; ++i) {
        if (phoneLabelAt(line, i, n)) {
            be = i;
            break;
        }
    }
    if (be - bs >= 2) {
        ad.buildingStart = bs;
        ad.buildingEnd = be - 1;
        if (classifyBuildingRange(line, bs, be - bs, entries) != 1) {
            const uint16_t c = entryCode(entries[be - 1]);
            if ((c >> 8) == 0x81 && c > 0x815A) entries[be - 1].kind = '9';
        }
    }
}

// The address span, from the first of the street number, postal code, building or dictionary
// window to the last of them: its blank entries 'L', up to five loose ones before it 'S'.
// False when the line holds none of them.
bool markAddressSpan(const SEL_LINE *line, const LineState &ls, SEL_ENTRY *entries,
                     const AddressRead &ad) {
    const int n = ad.n;
    const bool dictionaryTown = ad.windowStart >= 0 && ad.townTaken;
    if (!ad.postal && !ad.street && ad.buildingStart < 0 && !dictionaryTown) return false;
    int firstPos = -1;
    const auto earliest = [&](int p) {
        if (p >= 0 && (firstPos < 0 || p < firstPos)) firstPos = p;
    };
    earliest(ad.street ? ls.streetStart : -1);
    earliest(ad.postal ? (ls.postalLabelStart >= 0 && ls.postalLabelStart < ls.postalStart
                              ? ls.postalLabelStart
                              : ls.postalStart)
                       : -1);
    earliest(ad.buildingStart);
    int spanStart = firstPos;
    if (dictionaryTown && (firstPos < 0 || ad.windowStart < firstPos)) spanStart = ad.windowStart;
    if (spanStart < 0) spanStart = 0;
    while (spanStart > 0 && firstCode(line, spanStart - 1) == kBlank) --spanStart;
    int spanEnd = -1;
    for (int e : {ad.postal ? ls.postalEnd : -1, ad.street ? ls.streetEnd : -1, ad.buildingEnd,
                  dictionaryTown ? ad.townEndIndex : -1})
        if (e > spanEnd) spanEnd = e;
    if (n - 1 - spanEnd <= 1) spanEnd = n - 1;
    int firstAddress = spanStart;
    while (firstAddress <= spanEnd && !isAddressKind(entries[firstAddress].kind)) ++firstAddress;
    if (firstAddress <= spanEnd) {
        int o = firstAddress - 1;
        while (o >= spanStart && entries[o].kind != 'O') --o;
        const int between = firstAddress - o - 1;
        if (o >= spanStart && between >= 1 && between <= 5) {
            bool loose = true;
            for (int i = o + 1; i < firstAddress && loose; ++i) {
                const char k = entries[i].kind;
                loose = isUndecided(entries[i]) || k == '7' || k == 'L';
            }
            if (loose) {
                for (int i = o + 1; i < firstAddress; ++i) setEntryFirstCode(line, i, entries, 'S');
            }
        }
    }
    for (int i = spanStart; i <= spanEnd; ++i) {
        if (holdsBlank(entries[i])) setEntryFirstCode(line, i, entries, 'L');
    }
    return true;
}

// Without any address kind on the line: the undecided text around the suffix 'P'.
void markAroundSuffix(const SEL_LINE *line, SEL_ENTRY *entries, const AddressRead &ad) {
    const int n = ad.n;
    bool any = false;
    for (int i = 0; i < n && !any; ++i) any = entries[i].kind >= 'P' && entries[i].kind <= 'T';
    if (any || ad.suffix < 0) return;
    const int s = ad.pref >= 0 ? ad.pref : ad.city;
    for (int i = s; i >= 0 && isUndecided(entries[i]); --i)
        setEntryFirstCode(line, i, entries, 'P');
    for (int i = s + 1; i < n && isUndecided(entries[i]); ++i)
        setEntryFirstCode(line, i, entries, 'P');
}

}  // namespace

/*
 * classifyAddressLine
 * Notes:
 *   1. Run after findAddressSuffixes; its positions are the line state's.
 *   2. The prefecture is read in a window of 3 or 4 characters ending at its suffix, the city
 *      and town as the longest dictionary words whose parent is the word before; without a
 *      dictionary prefecture the first window with a city word gives the city candidates.
 *   3. Returns 2 when at most one character follows the prefecture or city (a place name, not
 *      an address); else 1.
 */
int classifyAddressLine(SEL_LINE *line, int start, int n, SEL_ENTRY *entries) {
    if (line == nullptr || n <= 0 || n > line->count || n > kMaxLineEntries) return 1;
    LineState &ls = context().line;
    AddressRead ad;
    ad.n = n;
    ad.pref = ls.prefectureEnd;
    ad.city = ls.cityEnd;
    ad.town = ls.townEnd;

    findAddressStart(line, ls, ad);
    readTokyo(line, ls, entries, ad);
    if (!readPrefecture(line, entries, ad)) return 2;
    readCityAndTown(line, entries, ad);
    if (!readCityCandidates(line, entries, ad)) return 2;
    readStreetNumber(line, ls, entries, ad);
    findBarePostalCode(line, ls, entries, ad);

    // Blank entries between the dictionary window and the street number: 'S'.
    if (ad.windowStart >= 0 && ls.streetStart >= 0) {
        for (int i = ad.windowStart; i < ls.streetStart && i < n; ++i) {
            if (holdsBlank(entries[i])) setEntryFirstCode(line, i, entries, 'S');
        }
    }
    markAddressBeforePhoneLabel(line, n, entries);
    // The postal code's digits.
    if (ad.postal) {
        normalisePostalDigits(line);
        markPostalCode(line, start, entries);
    }
    readBuilding(line, ls, entries, ad);
    // Blank entries after a town without a street number: 'P'.
    if (!ad.street && ad.townTaken) {
        for (int i = ad.townEndIndex + 1; i < n; ++i) {
            if (holdsBlank(entries[i])) setEntryFirstCode(line, i, entries, 'P');
        }
    }
    // The postal code's own blank entries: 'O'.
    if (ad.postal) {
        for (int i = ls.postalStart; i <= ls.postalEnd && i < n; ++i) {
            if (holdsBlank(entries[i])) setEntryFirstCode(line, i, entries, 'O');
        }
    }
    if (!markAddressSpan(line, ls, entries, ad)) return 1;
    // Symbols that open the address text: '8'.
    int i = 0;
    while (i < n && !isAddressKind(entries[i].kind)) ++i;
    for (; i < n && isSymbolBytes(entries[i].code); ++i) entries[i].kind = '8';
    markAroundSuffix(line, entries, ad);
    // A place word in front of the address.
    if (n > 10 && (ad.pref >= 0 || ad.city >= 0)) markPlaceWord(line, n, entries);
    return 1;
}

}  // namespace wqs
