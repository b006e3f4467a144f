/*
 * nmrd_address.cpp: the address side of the name-reading library: its start and stop, the
 * block-word table, and the analysis of a recognised address into prefecture, city, town,
 * postcode and normalised block number.
 *
 *   NMRDlib_init, NMRDlib_close, NMRDProcessAddressForString
 *   nmrd::loadBlockWords, nmrd::parseBlockNumber, nmrd::readTownNodeCount
 *   Private: matchPrefecture, seekCityGroup, walkCityTree, walkTownTree, matchCityAndTown,
 *            parseBlockNumbers, analyse, reanalyseWithPrefecture
 *
 * The dictionaries are read one node at a time with the engine's reader of the family; the
 * files come from outside, so every entry count is checked against its node's length.
 */
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "postal_dic_reader.h"
#include "nmrd_internal.h"

namespace nmrd {

namespace {

constexpr size_t kMaxPath = 1024;
constexpr uint16_t kPine = 0x8FBC;  // 松
constexpr uint16_t kCity = 0x8E73;  // 市
constexpr int kPineEntries = 306;
constexpr int kTownEntry = 13;
constexpr int kCityEntry = 7;
// The tail of the address text ends here.
constexpr size_t kTailBytes = 1020;

}  // namespace

int loadBlockWords(const char *path) {
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) return NMRD_ERR_OPEN;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t got = 0;
    bool failed = false;
    try {
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return NMRD_ERR_MEMORY;
    if (readError) return NMRD_ERR_OPEN;

    // Each word line's codes: (start, code count).
    std::vector<std::pair<size_t, int>> words;
    int width = 0;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        if (bytes[at] >= 0x80) {
            int n = 0;
            size_t b = at;
            while (b + 1 < end && bytes[b] >= 0x80 && bytes[b + 1] != '\r') {
                ++n;
                b += 2;
            }
            if (n > 0) {
                words.emplace_back(at, n);
                if (n > width) width = n;
            }
        }
        at = end + 1;
    }
    NmrdState &s = state();
    s.blockWords = nullptr;
    s.blockRows = 0;
    s.blockWidth = 0;
    if (words.empty()) return NMRD_OK;
    auto *table = static_cast<uint16_t *>(nmrdCalloc(words.size() * width, sizeof(uint16_t)));
    if (table == nullptr) return NMRD_ERR_MEMORY;
    for (size_t w = 0; w < words.size(); ++w) {
        for (int i = 0; i < words[w].second; ++i) {
            const uint8_t *c = bytes.data() + words[w].first + 2 * i;
            table[w * width + i] = static_cast<uint16_t>(c[0] << 8 | c[1]);
        }
    }
    s.blockWords = table;
    s.blockRows = static_cast<int>(words.size());
    s.blockWidth = width;
    return NMRD_OK;
}

int readTownNodeCount(const uint8_t *block, uint32_t length) {
    if (block == nullptr || length < 1) return 0;
    uint32_t count = block[0];
    if (count == kPineEntries - 256 && length >= 3 && pdic::be16(block + 1) == kPine &&
        pdic::entriesFit(length, 1, kPineEntries, kTownEntry)) {
        count = kPineEntries;
    }
    return pdic::entriesFit(length, 1, count, kTownEntry) ? static_cast<int>(count) : 0;
}

/*
 * parseBlockNumber
 * Notes:
 *   1. A position gives the first numeral equal to its first candidate, else the first that
 *      matchKeyChar finds among its first five candidates.
 *   2. A digit after a kanji numeral ends the number; after digits, 十百千 and 二-九 end it
 *      and 一 becomes the hyphen, after which digits go on.
 */
int parseBlockNumber(const Positions &in, int p, CodeText *text) {
    Positions five = in;
    five.limit = in.width() < 5 ? in.width() : 5;
    enum { kNone, kDigits, kKanji } last = kNone;
    int q = p;
    while (q < in.count) {
        int found = -1;
        for (int i = 0; i < kNumeralCount && found < 0; ++i) {
            if (in.code(q) == kNumerals[i]) found = i;
        }
        for (int i = 0; i < kNumeralCount && found < 0; ++i) {
            int16_t score = 0;
            if (matchKeyChar(five, q, kNumerals[i], &score) == 1) found = i;
        }
        if (found < 0) break;
        const bool digit = found < 10;
        if (digit && last == kKanji) break;
        if (!digit && last == kDigits) {
            if (found != 10) break;
            text->append(kHyphen);
            last = kNone;
            ++q;
            continue;
        }
        text->append(kNumerals[found]);
        last = digit ? kDigits : kKanji;
        ++q;
    }
    return q - p;
}

namespace {

// The prefecture at position 0: its number and the positions its name covers.
void matchPrefecture(const Positions &in, int mode, int *number, int *length,
                     AddressResult *result) {
    *number = 0;
    *length = 0;
    const WordTable table = prefectureTable();
    WordMatch m = fuzzyMatchBestWord(in, 0, table, mode);
    if (m.consumed == 0) m = fuzzyMatchBestWordLookalike(in, 0, table, mode);
    if (m.consumed == 0) return;
    CodeText field(result->prefecture, sizeof result->prefecture - 1);
    for (int i = 0; i < table.length(m.index); ++i) field.append(table.row(m.index)[i]);
    if (in.code(m.consumed - 1) == kCity) return;
    *number = m.index + 1;
    *length = m.consumed;
}

// The root of prefecture p's sub-tree of the city tree, or of the whole tree for 0.
bool seekCityGroup(FILE *tree, int p, uint32_t *offset) {
    if (p == 0) {
        *offset = 3;
        return true;
    }
    return readDicGroupOffset(tree, p, offset) == PDIC_OK;
}

struct CityFound {
    int cityCode = 0;
    int consumed = 0;
    std::vector<uint16_t> codes;
};

// The city along the city tree from position q: the deepest entry when it names a city, else
// the first city met on the path.
CityFound walkCityTree(const Positions &in, int q, int prefecture) {
    CityFound found;
    uint32_t offset = 0;
    FILE *tree = state().cityTree;
    if (!seekCityGroup(tree, prefecture, &offset)) return found;
    std::vector<uint16_t> codes;
    CityFound first;
    int lastCity = 0;
    int at = q;
    pdic::DicBlock node;
    while (offset != 0 && at < in.count && node.read(tree, offset) == PDIC_OK) {
        const uint32_t entries = node.length() >= 2 ? pdic::be16(node.data()) : 0;
        if (!pdic::entriesFit(node.length(), 2, entries, kCityEntry)) break;
        const uint8_t *chosen = nullptr;
        int16_t best = 0;
        int covered = 0;
        for (uint32_t i = 0; i < entries; ++i) {
            const uint8_t *e = node.data() + 2 + kCityEntry * i;
            int16_t score = 0;
            const int n = matchKeyChar(in, at, static_cast<uint16_t>(pdic::be16(e)), &score);
            if (n > 0 && (chosen == nullptr || score < best)) {
                chosen = e;
                best = score;
                covered = n;
            }
        }
        if (chosen == nullptr) break;
        codes.push_back(static_cast<uint16_t>(pdic::be16(chosen)));
        at += covered;
        lastCity = static_cast<int>(pdic::be16(chosen + 2));
        if (lastCity != 0 && first.cityCode == 0) {
            first.cityCode = lastCity;
            first.consumed = at - q;
            first.codes = codes;
        }
        offset = pdic::be24(chosen + 4);
    }
    if (lastCity != 0) {
        found.cityCode = lastCity;
        found.consumed = at - q;
        found.codes = codes;
        return found;
    }
    return first;
}

// The town along the city's town tree from position q: its codes, the positions they cover;
// a town's postcode (else the city's) goes into the postcode field.
int walkTownTree(const Positions &in, int q, int cityCode, std::vector<uint16_t> *codes,
                 AddressResult *result) {
    FILE *zip = state().zip;
    uint8_t record[12];
    if (pdic::readZipCityRecord(zip, cityCode, record) != PDIC_OK) return 0;
    if (record[1] != 0) std::memcpy(result->postcode, record + 1, 7);
    uint32_t offset = pdic::be24(record + 9);
    bool postcodeTaken = false;
    int at = q;
    pdic::DicBlock node;
    while (offset != 0 && at < in.count && node.read(zip, offset) == PDIC_OK) {
        const int entries = readTownNodeCount(node.data(), node.length());
        const uint8_t *chosen = nullptr;
        int16_t best = 0;
        int covered = 0;
        for (int i = 0; i < entries; ++i) {
            const uint8_t *e = node.data() + 1 + kTownEntry * i;
            const uint16_t code = static_cast<uint16_t>(pdic::be16(e));
            if (code < kSpace || code > 0xEAA4) break;
            int16_t score = 0;
            const int n = matchKeyChar(in, at, code, &score);
            if (n > 0 && (chosen == nullptr || score < best)) {
                chosen = e;
                best = score;
                covered = n;
            }
        }
        if (chosen == nullptr) {
            if (entries != 1 || postcodeTaken) break;
            chosen = node.data() + 1;
            covered = 1;
        }
        codes->push_back(static_cast<uint16_t>(pdic::be16(chosen)));
        at += covered;
        if (chosen[2] != 0) {
            std::memcpy(result->postcode, chosen + 2, 7);
            result->postcode[7] = 0;
            postcodeTaken = true;
        }
        offset = pdic::be24(chosen + 10);
    }
    return at - q;
}

// City, ōaza and town from position q into the texts: the positions consumed, or -33.
int matchCityAndTown(const Positions &in, int q, int prefecture, int mode, CodeText *address,
                     CodeText *normalised, AddressResult *result) {
    const CityFound city = walkCityTree(in, q, prefecture);
    if (city.cityCode == 0) return NMRD_ERR_NO_CITY;
    if (result->prefecture[0] == 0) {
        const int p = city.cityCode / 1000;
        if (p >= 1 && p <= PDIC_PREFECTURES) {
            CodeText field(result->prefecture, sizeof result->prefecture - 1);
            for (int i = 0; i < PDIC_PREFECTURE_CODES && prefectureNameTable[p - 1][i] != 0; ++i) {
                field.append(prefectureNameTable[p - 1][i]);
            }
        }
    }
    for (uint16_t c : city.codes) {
        address->append(c);
        normalised->append(c);
    }
    int at = q + city.consumed;
    const WordTable oaza{&kOazaWords[0][0], 2, 2};
    const WordMatch word = fuzzyMatchBestWordLookalike(in, at, oaza, mode);
    std::vector<uint16_t> town;
    int townLength = 0;
    if (word.consumed > 0) {
        townLength = walkTownTree(in, at + word.consumed, city.cityCode, &town, result);
        if (townLength > 0) {
            for (int i = 0; i < oaza.length(word.index); ++i) {
                address->append(oaza.row(word.index)[i]);
                normalised->append(oaza.row(word.index)[i]);
            }
            at += word.consumed;
        }
    } else {
        townLength = walkTownTree(in, at, city.cityCode, &town, result);
    }
    for (uint16_t c : town) {
        address->append(c);
        normalised->append(c);
    }
    return at + townLength - q;
}

// The block number from position q into the normalised text.
void parseBlockNumbers(const Positions &in, int q, int mode, int blockMode, CodeText *text) {
    const NmrdState &s = state();
    const WordTable words{s.blockWords, s.blockRows, s.blockWidth};
    bool hyphenPending = false;
    int strays = 0;
    while (q < in.count) {
        const int number = parseBlockNumber(in, q, text);
        if (number > 0) {
            hyphenPending = false;
            q += number;
        } else if (hyphenPending) {
            text->dropLast(kHyphen);
            hyphenPending = false;
        }
        const WordMatch word = s.blockRows > 0 && q < in.count
                                   ? fuzzyMatchBestWordLookalike(in, q, words, mode)
                                   : WordMatch{};
        if (word.consumed > 0) {
            if (blockMode == 1) {
                text->append(kHyphen);
                hyphenPending = true;
            } else {
                for (int i = 0; i < words.length(word.index); ++i) {
                    text->append(words.row(word.index)[i]);
                }
            }
            q += word.consumed;
            strays = 0;
            continue;
        }
        if (number > 0) {
            strays = 0;
            continue;
        }
        if (q >= in.count || ++strays > 1) break;
        text->append(in.code(q));
        ++q;
    }
    if (hyphenPending) text->dropLast(kHyphen);
}

int analyse(const Positions &in, int mode, int blockMode, AddressResult *result) {
    std::memset(result, 0, sizeof *result);
    CodeText address(result->address, sizeof result->address - 1);
    CodeText normalised(result->normalised, sizeof result->normalised - 1);
    int prefecture = 0;
    int length = 0;
    matchPrefecture(in, mode, &prefecture, &length, result);
    const int consumed =
        matchCityAndTown(in, length, prefecture, mode, &address, &normalised, result);
    if (consumed < 0) return consumed;
    const int rest = length + consumed;
    parseBlockNumbers(in, rest, mode, blockMode, &normalised);
    for (int p = rest; p < in.count; ++p) {
        if (address.length() + ((in.code(p) >> 8) != 0 ? 2 : 1) > kTailBytes) break;
        address.append(in.code(p));
    }
    return prefecture != 0 ? 1 : 10;
}

// The analysis again with the prefecture's three codes in front (further candidates 〓).
int reanalyseWithPrefecture(const Positions &in, int number, int mode, int blockMode,
                            AddressResult *result) {
    const size_t step = static_cast<size_t>(in.step);
    std::vector<uint8_t> bytes((static_cast<size_t>(in.count) + 3) * step * 2);
    for (int i = 0; i < 3; ++i) {
        for (size_t k = 0; k < step; ++k) {
            const uint16_t c = k == 0 ? prefectureNameTable[number - 1][i] : kFiller;
            bytes[(i * step + k) * 2] = static_cast<uint8_t>(c >> 8);
            bytes[(i * step + k) * 2 + 1] = static_cast<uint8_t>(c);
        }
    }
    std::memcpy(bytes.data() + 3 * step * 2, in.bytes, static_cast<size_t>(in.count) * step * 2);
    Positions prefixed = in;
    prefixed.bytes = bytes.data();
    prefixed.count = in.count + 3;
    std::vector<int16_t> scores;
    if (in.scores != nullptr) {
        scores.resize((static_cast<size_t>(in.count) + 3) * step);
        for (size_t i = 0; i < 3 * step; ++i) {
            scores[i] = static_cast<int16_t>(100 * (i % step + 1));
        }
        std::memcpy(scores.data() + 3 * step, in.scores,
                    static_cast<size_t>(in.count) * step * sizeof(int16_t));
        prefixed.scores = scores.data();
    }
    return analyse(prefixed, mode, blockMode, result);
}

bool startsWith(const char *text, const uint16_t *codes, int n) {
    for (int i = 0; i < n; ++i) {
        if (static_cast<uint8_t>(text[2 * i]) != codes[i] >> 8 ||
            static_cast<uint8_t>(text[2 * i + 1]) != (codes[i] & 0xFF)) {
            return false;
        }
    }
    return true;
}

// The cities whose name two prefectures share: the prefecture the city tree gives, the
// city's name, its postcode there, the other prefecture and the postcode that means the
// other analysis found no town either.
struct SharedCity {
    int found;
    uint16_t name[3];
    const char *foundPostcode;
    int other;
    const char *otherCityPostcode;
};
constexpr SharedCity kSharedCities[] = {
    {31, {0x957B, 0x9286, 0x8E73}, "7260000", 16, "1830000"}, /* 府中市 */
    {7, {0x88C9, 0x9242, 0x8E73}, "9600600", 1, "0520000"},   /* 伊達市 */
};

}  // namespace

int processAddress(const Positions &in, int mode, int blockMode, AddressResult *result) {
    try {
        const int status = analyse(in, mode, blockMode, result);
        if (status != 10) return status;
        for (const SharedCity &shared : kSharedCities) {
            const uint16_t *found = prefectureNameTable[shared.found - 1];
            if (!startsWith(result->prefecture, found, 3) ||
                !startsWith(result->address, shared.name, 3) ||
                std::strcmp(result->postcode, shared.foundPostcode) != 0) {
                continue;
            }
            AddressResult *other =
                static_cast<AddressResult *>(nmrdCalloc(1, sizeof(AddressResult)));
            if (other == nullptr) break;
            if (reanalyseWithPrefecture(in, shared.other, mode, blockMode, other) > 0 &&
                std::strcmp(other->postcode, shared.otherCityPostcode) != 0) {
                std::memcpy(result, other, sizeof *result);
            }
            nmrdFree(other);
            break;
        }
        return status;
    } catch (const std::bad_alloc &) {
        return NMRD_ERR_MEMORY;
    }
}

}  // namespace nmrd

int NMRDlib_init(const char *folder) {
    using nmrd::state;
    if (folder == nullptr) return NMRD_ERR_OPEN;
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    static const char *const kFiles[] = {"NMRDtoshi_b.dic", "NMRDtoshi_mb.dic", "NMRDzip_b.dic",
                                         "NMRDaddr_b.dic"};
    if (base.size() + std::strlen("NMRDtoshi_mb.dic") > nmrd::kMaxPath) return NMRD_ERR_OPEN;
    NMRDlib_close();
    nmrd::NmrdState &s = state();
    FILE **handles[] = {&s.cityTree, &s.cityNames, &s.zip, &s.postal};
    for (int i = 0; i < 4; ++i) {
        *handles[i] = std::fopen((base + kFiles[i]).c_str(), "rb");
        if (*handles[i] == nullptr) return NMRD_ERR_OPEN;
    }
    const int status = nmrd::loadBlockWords((base + "NMRDbanchi.dic").c_str());
    if (status != NMRD_OK) return status;
    s.rubyDic = std::fopen((base + "NMRDruby_b.dic").c_str(), "rb");
    if (s.rubyDic == nullptr) return NMRD_ERR_OPEN;
    s.open = 1;
    return NMRD_OK;
}

int NMRDlib_close(void) {
    nmrd::NmrdState &s = nmrd::state();
    for (FILE **f : {&s.cityTree, &s.cityNames, &s.zip, &s.postal, &s.rubyDic}) {
        if (*f != nullptr) std::fclose(*f);
        *f = nullptr;
    }
    nmrd::nmrdFree(s.blockWords);
    s.blockWords = nullptr;
    s.blockRows = 0;
    s.blockWidth = 0;
    s.open = 0;
    return 0;
}

/*
 * NMRDProcessAddressForString
 * Notes:
 *   1. 和歌山市 and the like: a prefecture name read up to a position whose first candidate
 *      is 市 stays in the prefecture field but does not count; the city is searched from the
 *      start.
 *   2. 府中市 and 伊達市 exist in two prefectures: when the city tree gave the one and no
 *      town was found there (the city's own postcode stayed), the address is read again with
 *      the other prefecture in front, and that reading is taken when it found a town.
 *   3. A null positions array or result, or a count or step below 1, gives -33.
 */
int NMRDProcessAddressForString(uint8_t *positions, int count, int step, int mode,
                                AddressResult *result, int blockMode) {
    const nmrd::NmrdState &s = nmrd::state();
    if (s.open != 1 || s.cityTree == nullptr) return NMRD_ERR_NOT_OPEN;
    if (positions == nullptr || result == nullptr || count < 1 || step < 1) {
        return NMRD_ERR_NO_CITY;
    }
    const size_t codes = static_cast<size_t>(count) * step;
    for (size_t i = 0; i < codes; ++i) {
        if ((positions[2 * i] << 8 | positions[2 * i + 1]) < nmrd::kSpace) {
            positions[2 * i] = static_cast<uint8_t>(nmrd::kFiller >> 8);
            positions[2 * i + 1] = static_cast<uint8_t>(nmrd::kFiller & 0xFF);
        }
    }
    return nmrd::processAddress(nmrd::Positions{positions, count, step}, mode, blockMode, result);
}
