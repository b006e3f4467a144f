/*
 * dictionary_data.cpp: the dictionaries of names, addresses and postcodes.
 *
 *   Model       buildAddressModel
 *   Readings    PlaceReader (private): place names to readings and romanised stems
 *   Files       postalFile, cityNameFile, cityTree, zipFile, latinCityTree, romanCityTree,
 *               romanTownTree, wordDictionary, readingDictionary, postcodeDictionary,
 *               nameReadingTree (private)
 *   The whole   writeDictionaryFiles
 */
#include "dictionary_data.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "address_split.h"
#include "datafiles/dictionary_writers.h"
#include "datafiles/postal_writers.h"
#include "hand_lists.h"
#include "held_out.h"
#include "platform/text.h"
#include "romanise.h"
#include "vq/zq_string.h"

namespace dicgen {

namespace {

using datafiles::Bytes;
using datafiles::Codes;

/* A leaf of the postal file holds its records in one node of at most 65,535 bytes; business
 * postcodes are left out of an area once its leaf would pass this. */
constexpr size_t kPostalLeafBudget = 60000;
/* The longest office name kept as text 2, in characters. */
constexpr size_t kOfficeNameCodes = 24;

// A text that does not convert comes back empty, so callers see bad input as an empty name and not
// as an error.
std::u16string u16(const std::string &utf8) {
    return platform::text::toUtf16(utf8).value_or(std::u16string());
}

std::string u8(const std::u16string &units) {
    return platform::text::fromUtf16(units).value_or(std::string());
}

/* Shift_JIS bytes, strictly: nothing when a character does not convert. */
std::optional<Bytes> sjis(const std::string &utf8) {
    // Empty text is refused here and not encoded to zero bytes. The dictionary builders count on
    // it: a word whose reading was not found arrives as "" and is dropped by the same test as one
    // that Shift_JIS cannot hold.
    if (utf8.empty()) return std::nullopt;
    return platform::text::encode(utf8, platform::text::CodePage::ShiftJis);
}

/* Whether every byte is part of a two-byte character (a word of the word dictionaries). */
bool twoByteText(const Bytes &bytes) {
    // The walk goes two bytes at a time and looks at lead bytes alone, so an odd length is refused
    // first. "Ａ" (0x82 0x60) passes; "AB" has an even length but fails on 0x41, and half-width
    // katakana (0xA1-0xDF) fall between the two lead ranges.
    if (bytes.empty() || bytes.size() % 2 != 0) return false;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const uint8_t b = bytes[i];
        if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF))) return false;
    }
    return true;
}

/* The office's town: the address after its municipality, up to the first digit. */
std::string officeTown(const std::string &rest) {
    // The cut takes digits and dashes of both widths, so "大手町２－３" becomes "大手町". A text that
    // starts with a digit becomes empty; postalFile then puts the municipality's name in its
    // place.
    std::u16string t = u16(townName(rest));
    const size_t digit = t.find_first_of(u"0123456789０１２３４５６７８９－−‐");
    if (digit != std::u16string::npos) t.erase(digit);
    return u8(t);
}

// A failed conversion gives "", which PlaceReader::reading passes on as no reading.
std::string hiraganaOf(const std::string &kana) {
    return vq::ZQString::convertToHiragana(kana).value_or(std::string());
}

/* Readings of place names and of words: the place list's, else MeCab's. */
class PlaceReader {
public:
    // Keeps a reference to the list and no copy, so the list must outlive the reader and must
    // already be in its final place when the reader is made.
    explicit PlaceReader(const PlaceReadings &places) : places_(places) {}

    /* The reading of a name in hiragana; "" when none is found. */
    std::string reading(const std::string &name) {
        // A name written in hiragana is its own reading; neither the cache nor MeCab is asked.
        if (isHiraganaOnly(name)) return name;
        const auto cached = cache_.find(name);
        if (cached != cache_.end()) return cached->second;
        std::string mecab = hiraganaOf(vq::ZQString::getFurigana(name));
        // MeCab may leave characters it cannot read as they were. Such a half-converted reading
        // would romanise wrongly, so it counts as none.
        if (!isHiraganaOnly(mecab)) mecab.clear();
        std::string chosen = mecab;
        if (const auto it = places_.find(name); it != places_.end()) {
            /* The list may give several readings (横浜: よこはま, よこばま): the one MeCab
             * agrees with, else the list's first. */
            const auto &list = it->second;
            // The list wins over MeCab even when MeCab found nothing, since "" is not among its
            // readings and the first one is then taken. This needs at least one reading for each
            // name in the list.
            chosen =
                std::find(list.begin(), list.end(), mecab) != list.end() ? mecab : list.front();
        }
        // An empty result is cached too, so a name without a reading costs one MeCab call however
        // many towns share it.
        cache_.emplace(name, chosen);
        return chosen;
    }

    /* The romanised word of a name as a dictionary of Latin words holds it ("Yokohama");
     * "" when it has no reading. */
    std::string romanised(const std::string &name) {
        // Two steps can fail, finding the reading and romanising it; both end in "", which the
        // tree builders take as a sign to leave the name out.
        const std::string r = reading(name);
        if (r.empty()) return {};
        const auto latin = romanise(r);
        return latin ? capitalised(*latin) : std::string();
    }

private:
    const PlaceReadings &places_;
    // Results by name, shared by the city tree, the town tree, the reading dictionary and the
    // samples, which are all handed the same reader.
    std::map<std::string, std::string> cache_;
};

/* The name without its last character when that is 市, 区, 町 or 村. */
std::string stemOf(const std::string &name) {
    std::u16string n = u16(name);
    // The length test keeps a one-character name from becoming empty. One character goes at most:
    // "四日市市" gives "四日市", not "四日".
    if (n.size() > 1 && std::u16string(u"市区町村").find(n.back()) != std::u16string::npos) {
        n.pop_back();
    }
    return u8(n);
}

/* The 8-byte payload of a romanised municipality: one prefecture marks the municipality kind
 * (byte 0 = 0x80) and sets the prefecture's bit; a name of several prefectures carries their
 * bits without that mark, so the romanised address step does not take it. */
std::array<uint8_t, 8> prefectureSet(const std::set<int> &prefectures) {
    std::array<uint8_t, 8> set{};
    // The mark has byte 0 to itself: the bits of 47 prefectures fill bytes 7 down to 2. An empty
    // set would also get 0x40, so callers pass at least one prefecture.
    set[0] = prefectures.size() == 1 ? 0x80 : 0x40;
    for (int p : prefectures) {
        const int index = p - 1;
        // The bytes fill from the last one backwards, and the bits of a byte from the highest
        // down. Prefecture 1 is 0x80 in byte 7; prefecture 14 has index 13, so byte 7 - 1 = 6 and
        // bit 7 - 5 = 2, which is 0x04; prefecture 47 is 0x02 in byte 2.
        set[7 - index / 8] |= static_cast<uint8_t>(1u << (7 - index % 8));
    }
    return set;
}

// Returns false so that a caller can report and give up in one return statement.
bool fail(const std::string &what) {
    std::fprintf(stderr, "vq3-dicgen: %s\n", what.c_str());
    return false;
}

bool writeFile(const std::string &folder, const std::string &name,
               const std::optional<Bytes> &bytes, const std::string &error) {
    // Missing bytes mean the builder failed, and error then holds its reason; nothing is written
    // in that case.
    if (!bytes) return fail(name + ": " + error);
    if (!datafiles::writeDataFile(folder + "/" + name, *bytes)) {
        return fail(folder + "/" + name + " cannot be written");
    }
    return true;
}

/* The whole model, with what the files are made of. */
struct Sources {
    // Municipality numbers, town positions and postcodes are settled in buildAddressModel; the
    // builders read them and must not reorder them, since several files share the numbers.
    AddressModel addresses;
    std::vector<NameEntry> names;
    // The PlaceReader of writeDictionaryFiles refers to this member, so it must stay unchanged and
    // in place while files are made.
    PlaceReadings places;
};

std::optional<Bytes> postalFile(const AddressModel &model, std::string *error) {
    std::vector<datafiles::PostalRecord> records;
    std::map<std::string, size_t> areaBytes;
    // Pass 0 takes the residential postcodes and pass 1 the business ones. Residential records
    // thus claim the space of an area first, and business records get what is left.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AddressModel::Postcode &p : model.postcodes) {
            if ((pass == 0) != p.office.empty()) continue;
            const Municipality &m = model.municipalities[p.municipality];
            datafiles::PostalRecord r;
            r.digits = p.digits;
            r.cityCode = static_cast<uint16_t>(m.cityCode());
            // A business postcode without a town shows its municipality instead. A residential one
            // without a town covers the whole municipality and keeps an empty text.
            r.text1 = datafiles::sjisCodes(p.town.empty() && !p.office.empty() ? m.city : p.town)
                          .value_or(Codes{});
            if (!p.office.empty()) {
                r.text2 = datafiles::sjisCodes(p.office).value_or(Codes{});
                // A business record needs both texts. A name that Shift_JIS cannot hold became
                // empty just above and drops the record before any space is counted for it.
                if (r.text2.empty() || r.text1.empty()) continue;
                if (r.text2.size() > kOfficeNameCodes) r.text2.resize(kOfficeNameCodes);
            }
            // The size one record takes: 8 fixed bytes, then both texts at two bytes a code with
            // one more code each. A town of 3 characters without an office takes 8 + 8 + 2 = 18
            // bytes; with an office name of 24 it takes 8 + 8 + 50 = 66.
            const size_t bytes = 2 + 6 + 2 * (r.text1.size() + 1) + 2 * (r.text2.size() + 1);
            // The area is the first three digits of the postcode. The reference goes into the map,
            // so the addition below updates the area's total.
            size_t &used = areaBytes[p.digits.substr(0, 3)];
            // A record that does not fit is skipped without being counted, so a shorter one later
            // in the same area can still get in. The test holds in both passes.
            if (used + bytes > kPostalLeafBudget) continue;
            used += bytes;
            records.push_back(std::move(r));
        }
    }
    return datafiles::writePostalFile(records, error);
}

std::optional<Bytes> cityNameFile(const AddressModel &model, std::string *error) {
    datafiles::CityNames names;
    // For each prefecture, district name to number. The numbers start at 1 in order of first
    // appearance, so number n is entry n - 1 of that prefecture's list in names.districts.
    std::map<int, std::map<std::string, int>> districtNumbers;
    // Widths are in bytes and start at 20, room for ten two-byte codes; a longer name widens the
    // column for the whole file.
    size_t cityBytes = 20, districtBytes = 20;
    for (const Municipality &m : model.municipalities) {
        datafiles::CityNames::City city;
        city.name = datafiles::sjisCodes(m.city).value_or(Codes{});
        if (!m.district.empty()) {
            auto &numbers = districtNumbers[m.prefecture];
            auto found = numbers.find(m.district);
            if (found == numbers.end()) {
                const Codes d = datafiles::sjisCodes(m.district).value_or(Codes{});
                districtBytes = std::max(districtBytes, 2 * d.size());
                // Pushed even when the name did not convert and is empty. Skipping it would shift
                // the later districts of the prefecture against their numbers.
                names.districts[m.prefecture].push_back(d);
                // The size is read before the insertion takes place, so the first district of a
                // prefecture gets 1.
                found = numbers.emplace(m.district, static_cast<int>(numbers.size()) + 1).first;
            }
            city.district = found->second;
        }
        cityBytes = std::max(cityBytes, 2 * city.name.size());
        auto &list = names.cities[m.prefecture];
        // A city's place in the list is its number less one. The list grows to reach that place,
        // so the file agrees with the numbers given in buildAddressModel.
        if (static_cast<int>(list.size()) < m.number) list.resize(static_cast<size_t>(m.number));
        list[static_cast<size_t>(m.number) - 1] = std::move(city);
    }
    names.cityWidth = static_cast<int>(cityBytes);
    names.districtWidth = static_cast<int>(districtBytes);
    return datafiles::writeCityNameFile(names, error);
}

std::optional<Bytes> cityTree(const AddressModel &model, std::string *error) {
    std::vector<datafiles::CityTreeName> names;
    /* A town or village also goes by its name without the district when no other
     * municipality of its prefecture has that name. */
    std::map<std::pair<int, std::string>, int> bare;
    for (const Municipality &m : model.municipalities) {
        // Counts how many towns and villages of a prefecture share a name once the district is
        // dropped. Wards of designated cities stay out, as their bare names are not offered below
        // either.
        if (!m.district.empty() && !isDesignatedCity(m.district)) ++bare[{m.prefecture, m.city}];
    }
    for (const Municipality &m : model.municipalities) {
        // The full name goes in for each municipality that Shift_JIS can hold; the bare name below
        // is an additional key to the same city code.
        const auto full = datafiles::sjisCodes(m.name());
        if (full) names.push_back({*full, static_cast<uint16_t>(m.cityCode())});
        // A count of 1 means that the name points to one municipality. With two towns of the same
        // name in different districts of a prefecture, neither gets the short form and both are
        // found by their full names.
        if (!m.district.empty() && !isDesignatedCity(m.district) &&
            bare[{m.prefecture, m.city}] == 1) {
            if (const auto own = datafiles::sjisCodes(m.city)) {
                names.push_back({*own, static_cast<uint16_t>(m.cityCode())});
            }
        }
    }
    return datafiles::writeCityTree(names, 47, error);
}

std::optional<Bytes> zipFile(const AddressModel &model, std::string *error) {
    std::vector<datafiles::ZipCity> cities;
    for (const Municipality &m : model.municipalities) {
        datafiles::ZipCity city;
        city.cityCode = static_cast<uint16_t>(m.cityCode());
        city.postal = m.areaPostcode;
        // Made anew for each municipality: the same town name may recur in another municipality,
        // but within one the first town with a given spelling wins.
        std::set<Codes> seen;
        for (const Town &t : m.towns) {
            auto codes = datafiles::sjisCodes(t.name);
            // The set takes a copy of the codes, which leaves them free to be moved into the
            // record on the next line.
            if (!codes || codes->empty() || !seen.insert(*codes).second) continue;
            // Taking the first postcode needs no test, as buildAddressModel adds a postcode
            // straight after it creates a town. A town with several is represented by the one read
            // first.
            city.towns.push_back({std::move(*codes), t.postcodes.front()});
        }
        // Added even without towns or an area postcode, as is the case for a designated city whose
        // towns belong to its wards.
        cities.push_back(std::move(city));
    }
    return datafiles::writeZipFile(cities, error);
}

std::optional<Bytes> latinCityTree(std::string *error) {
    // City name to the set of regions that have a city of that name, one bit a region.
    std::map<std::string, uint64_t> regions;
    for (const LatinCity &c : latinCities()) {
        const char *const *table = c.canadian ? kCanadianProvinces : kUsStates;
        // The counts must match the tables, and together they must not pass 64, the bits of the
        // set: 51 + 13 uses them all.
        const int count = c.canadian ? 13 : 51;
        const int index = static_cast<int>(
            std::find_if(table, table + count,
                         [&](const char *k) { return std::string(k) == c.region; }) -
            table);
        // The search ended without a match, so the region has no bit and the city is left out.
        if (index == count) continue;
        // US regions take bits 0 to 50 and Canadian ones 51 to 63. Cities of the same name add
        // their bits to one entry, so a name comes out as one word with several regions.
        regions[c.name] |= uint64_t{1} << (c.canadian ? 51 + index : index);
    }
    std::vector<datafiles::WordTreeWord> words;
    for (const auto &[name, set] : regions) {
        const auto codes = datafiles::sjisCodes(fullWidthText(name));
        if (!codes) continue;
        datafiles::WordTreeWord w;
        w.word = *codes;
        // The highest bits go into byte 0. Region bit 0 ends up as 0x01 in byte 7; bit 51, the
        // first Canadian one, as 0x08 in byte 1.
        for (int b = 0; b < 8; ++b) w.payload[b] = static_cast<uint8_t>(set >> (56 - 8 * b));
        words.push_back(std::move(w));
    }
    return datafiles::writeWordTree(words, error);
}

std::optional<Bytes> romanCityTree(const AddressModel &model, PlaceReader &reader,
                                   std::string *error) {
    /* A name of a city (or ward) and of a town or village elsewhere (Yokohama: 横浜市 and
     * 青森県の横浜町) is the city's: the prefectures by rank, 0 for a city, 1 for the rest. */
    std::map<std::string, std::map<int, std::set<int>>> prefectures;
    for (const Municipality &m : model.municipalities) {
        const bool ward = isDesignatedCity(m.district);
        // A ward counts under its designated city, so the wards of 横浜市 all give "Yokohama" and the
        // set below keeps the prefecture once. The wards' own names do not enter this tree.
        const std::string &named = ward ? m.district : m.city;
        const std::string latin = reader.romanised(stemOf(named));
        if (latin.empty()) continue;
        const std::u16string own = u16(named);
        const bool city = own.back() == u'市' || own.back() == u'区';
        prefectures[latin][city ? 0 : 1].insert(m.prefecture);
    }
    std::vector<datafiles::WordTreeWord> words;
    for (const auto &[latin, ranks] : prefectures) {
        const auto codes = datafiles::sjisCodes(fullWidthText(latin));
        if (!codes) continue;
        // The map is ordered, so begin() is rank 0 when a city has the name and rank 1 otherwise.
        // If "Yokohama" is a city in one prefecture and a town in another, the set holds the
        // city's prefecture alone and gets the single-prefecture mark.
        words.push_back({*codes, prefectureSet(ranks.begin()->second)});
    }
    return datafiles::writeWordTree(words, error);
}

std::optional<Bytes> romanTownTree(const AddressModel &model, PlaceReader &reader,
                                   std::string *error) {
    // Many towns share a romanised name; the set keeps one of each, and in sorted order.
    std::set<std::string> towns;
    for (const Municipality &m : model.municipalities) {
        for (const Town &t : m.towns) {
            const std::string latin = reader.romanised(t.name);
            if (!latin.empty()) towns.insert(latin);
        }
    }
    std::vector<datafiles::WordTreeWord> words;
    for (const std::string &latin : towns) {
        const auto codes = datafiles::sjisCodes(fullWidthText(latin));
        if (!codes) continue;
        datafiles::WordTreeWord w;
        w.word = *codes;
        // The payload says just that the word is a town. It names no prefecture, unlike the
        // payload of the city tree.
        w.payload[7] = 1;
        words.push_back(std::move(w));
    }
    return datafiles::writeWordTree(words, error);
}

/* The names by name, family before given, the most common reading first. */
std::vector<const NameEntry *> byNameAndCost(const std::vector<NameEntry> &names) {
    // Holds pointers into names, so the result is valid only while that vector is neither changed
    // nor destroyed.
    std::vector<const NameEntry *> ordered;
    for (const NameEntry &n : names) ordered.push_back(&n);
    // Stable, so that readings of equal cost stay in the order of the source and the output does
    // not vary from run to run.
    std::stable_sort(ordered.begin(), ordered.end(), [](const NameEntry *a, const NameEntry *b) {
        if (a->name != b->name) return a->name < b->name;
        // Reached when one of the two is a family name and the other is not; a goes first exactly
        // when it is the family name.
        if (a->family != b->family) return a->family;
        return a->cost < b->cost;
    });
    return ordered;
}

/* The romanised names ("ＹＡＭＡＤＡ") of the names' readings, each once, in name order. */
std::vector<std::string> romanNames(const std::vector<NameEntry> &names, bool family) {
    std::set<std::string> seen;
    std::vector<std::string> out;
    for (const NameEntry &n : names) {
        if (n.family != family) continue;
        const auto latin = romanise(n.reading);
        if (!latin) continue;
        const std::string word = fullWidthUpper(*latin);
        // Different kanji names often share a reading, and a word must go in once. The test is on
        // the final full-width form, the one that is written.
        if (seen.insert(word).second) out.push_back(word);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<Bytes> wordDictionary(const Sources &s, std::string *error) {
    std::vector<datafiles::DictionaryRecord> records;
    // The one gate for words: what Shift_JIS cannot hold, what contains a one-byte character and
    // what is longer than 200 bytes (100 characters) is dropped silently. Numbers are worked out
    // by the callers, so a dropped word does not shift those of its neighbours.
    auto add = [&](const std::string &word, char category, int32_t parent, int32_t own) {
        const auto bytes = sjis(word);
        if (!bytes || !twoByteText(*bytes) || bytes->size() > 200) return;
        records.push_back({*bytes, datafiles::wordPayload(category, parent, own)});
    };
    // Prefectures are the top level: parent 0, and as their own number the selection number that
    // the municipalities below name as parent.
    for (const char *p : kSelectionOrder) add(p, '0', 0, selectionNumber(p));
    const AddressModel &model = s.addresses;
    auto prefectureNumber = [](int postal) {
        // A model prefecture is a position in the postal order, counted from 1, and must be turned
        // into the selection number. Using it directly would hang municipalities under the wrong
        // prefecture wherever the two orders differ.
        return selectionNumber(kPostalRegionOrder[postal - 1]);
    };
    for (const Municipality &m : model.municipalities) {
        const int parent = prefectureNumber(m.prefecture);
        add(m.name(), '1', parent, m.wordNumber);
        // The short form of a town or village carries the same number as the full one. Here it
        // need not be unique in its prefecture: two towns of the same name are both listed, each
        // with its own number.
        if (!m.district.empty() && !isDesignatedCity(m.district)) {
            add(m.city, '1', parent, m.wordNumber);
        }
    }
    for (const Municipality &m : model.municipalities) {
        // The number ending in 0000 stands for the municipality as a whole. Towns start at 1, so
        // it stays free for that.
        if (!m.areaPostcode.empty()) add("一円", '2', m.wordNumber, m.wordNumber * 10000);
        for (size_t t = 0; t < m.towns.size(); ++t) {
            // The town's number is the municipality's times 10,000 plus its position from 1: the
            // third town of municipality 12 is 120003. postcodeDictionary builds its keys by the
            // same rule, and the two must change together.
            add(m.towns[t].name, '2', m.wordNumber,
                m.wordNumber * 10000 + static_cast<int32_t>(t) + 1);
        }
    }
    std::set<std::pair<bool, std::string>> names;
    for (const NameEntry &n : s.names) {
        // A name has one entry for each of its readings in the source, but this dictionary needs
        // the word once. Family and given uses are kept apart, so a name used as both gets a
        // record in each category.
        if (names.insert({n.family, n.name}).second) add(n.name, n.family ? '4' : '5', 0, 0);
    }
    for (const std::string &w : romanNames(s.names, true)) add(w, 'G', 0, 0);
    for (const std::string &w : romanNames(s.names, false)) add(w, 'H', 0, 0);
    for (const KeywordWord &k : keywordWords()) add(k.word, k.category, 0, 0);
    datafiles::DictionaryLayout layout;
    layout.layout = wqdic::Layout::Long;
    return datafiles::writeWordDictionary(records, layout, error);
}

std::optional<Bytes> readingDictionary(const Sources &s, PlaceReader &reader, std::string *error) {
    std::vector<datafiles::DictionaryRecord> records;
    auto add = [&](const std::string &word, char category, const std::string &reading) {
        const auto bytes = sjis(word);
        const auto readingBytes = sjis(reading);
        // The reading is not held to two-byte characters, but it must convert; a company word
        // without a reading comes here with "" and is dropped.
        if (!bytes || !twoByteText(*bytes) || !readingBytes) return;
        const auto packed = datafiles::packReading(*readingBytes);
        // The limit is on the word and its packed reading together, so a long reading can rule out
        // a word that would fit alone.
        if (!packed || bytes->size() + packed->size() > 200) return;
        records.push_back({*bytes, datafiles::readingPayload(category, *packed)});
    };
    /* A name's readings, the most common first (the lookups take the first). */
    for (const NameEntry *n : byNameAndCost(s.names))
        add(n->name, n->family ? '0' : '1', n->reading);
    for (const char *w : companyReadingWords()) add(w, '2', reader.reading(w));
    datafiles::DictionaryLayout layout;
    layout.layout = wqdic::Layout::Short;
    return datafiles::writeWordDictionary(records, layout, error);
}

std::vector<uint8_t> postcodeDictionary(const AddressModel &model) {
    std::vector<datafiles::PostcodeRecord> records;
    auto add = [&](int32_t key, const std::string &digits) {
        // Digits that give no value are skipped, so the town may end up with fewer records or
        // none.
        if (const auto value = datafiles::postcodeValue(digits)) records.push_back({key, *value});
    };
    for (const Municipality &m : model.municipalities) {
        if (!m.areaPostcode.empty()) add(m.wordNumber * 10000, m.areaPostcode);
        for (size_t t = 0; t < m.towns.size(); ++t) {
            for (const std::string &p : m.towns[t].postcodes) {
                // The key of the town in wordDictionary. A town with several postcodes gets
                // several records under one key, in the order they were read.
                add(m.wordNumber * 10000 + static_cast<int32_t>(t) + 1, p);
            }
        }
    }
    return datafiles::writePostcodeDictionary(std::move(records));
}

std::optional<Bytes> nameReadingTree(const std::vector<NameEntry> &names, std::string *error) {
    /* Every reading of a name, family readings first, the most common first; at most 10. */
    const std::vector<const NameEntry *> ordered = byNameAndCost(names);
    /* The name-reading library takes the first of equally good entries of a node, and a
     * look-alike (大 for 太) is as good as the character itself: the entries go in Shift_JIS
     * order, as the codes are ordered, not in the order of the names' UTF-8 bytes. */
    std::vector<datafiles::WordListEntry> entries;
    for (const NameEntry *n : ordered) {
        const auto codes = datafiles::sjisCodes(n->name);
        const auto reading = sjis(n->reading);
        if (!codes || codes->empty() || !reading) continue;
        // Comparing with the last entry is enough, because the sort by name puts the readings of a
        // name next to each other. Sorting by codes before this loop could lose the family-first,
        // lowest-cost order that it relies on.
        if (entries.empty() || entries.back().word != *codes) entries.push_back({*codes, {}});
        auto &texts = entries.back().texts;
        const std::string text(reading->begin(), reading->end());
        // A reading used for both the family and the given name is listed once. As family readings
        // come first, a name with ten of them has no room for its given ones.
        if (texts.size() < 10 && std::find(texts.begin(), texts.end(), text) == texts.end()) {
            texts.push_back(text);
        }
    }
    /* The name-reading library lists an entry's readings in reverse order of its word list:
     * the most common last in the file comes out first. */
    for (auto &e : entries) std::reverse(e.texts.begin(), e.texts.end());
    // The second sort must follow the grouping above; being stable, it leaves entries with equal
    // codes in the order they had.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.word < b.word; });
    return datafiles::writeWordListTree(entries, error);
}

/* The ci profile's names: the kCiNames most common family and given names, all their
 * readings. */
std::vector<NameEntry> commonNames(const std::vector<NameEntry> &names) {
    // The lowest cost over the readings of a name, which decides how common the name is. Family
    // and given uses have costs of their own.
    std::map<std::pair<bool, std::string>, int> lowest;
    for (const NameEntry &n : names) {
        auto [it, added] = lowest.emplace(std::make_pair(n.family, n.name), n.cost);
        if (!added) it->second = std::min(it->second, n.cost);
    }
    std::set<std::pair<bool, std::string>> kept;
    // The two kinds are ranked apart and get kCiNames each, so neither can crowd out the other.
    for (bool family : {true, false}) {
        std::vector<std::pair<int, std::string>> ranked;
        for (const auto &[key, cost] : lowest) {
            if (key.first == family) ranked.push_back({cost, key.second});
        }
        // Sorts by cost and then by name, so that the cut below falls at the same place on each
        // run even among equal costs.
        std::sort(ranked.begin(), ranked.end());
        if (ranked.size() > kCiNames) ranked.resize(kCiNames);
        for (const auto &r : ranked) kept.insert({family, r.second});
    }
    std::vector<NameEntry> out;
    // Goes through the source again and not through the ranking: this brings back the other
    // readings of a kept name and preserves the source order.
    for (const NameEntry &n : names) {
        if (kept.count({n.family, n.name})) out.push_back(n);
    }
    return out;
}

/* Whether every character of the word is a kanji or 々, or with hiragana allowed also a
 * hiragana: a name or a town the cards print as it stands (no bracket, digit or note, no
 * building of its own). */
bool plainJapaneseWord(const std::string &word, bool hiragana = false) {
    const std::u16string w = u16(word);
    // Text that did not convert is empty too, so it is refused here along with the empty town of
    // an area-wide postcode.
    if (w.empty()) return false;
    for (const char16_t c : w) {
        // Katakana is outside both ranges: "霞が関" passes when hiragana is allowed, "霞ヶ関" does not.
        const bool kana = hiragana && c >= u'ぁ' && c <= u'ゖ';
        const bool kanji = (c >= 0x4E00 && c <= 0x9FFF) || c == u'々';
        if (!kana && !kanji) return false;
    }
    return true;
}

/* A municipality in Latin letters as cards print it: the romanised stem and its kind
 * ("Chiyoda-ku", "Sapporo-shi"); "" for a town or village (町 and 村 read two ways) or a
 * name without a reading. */
std::string romanMunicipality(const std::string &name, PlaceReader &reader) {
    const std::u16string n = u16(name);
    // The length test comes first because back() needs a character, and a lone 市 or 区 would have
    // no stem.
    if (n.size() < 2 || (n.back() != u'市' && n.back() != u'区')) return {};
    const std::string stem = reader.romanised(stemOf(name));
    // The kind is added by hand as the stem was romanised without it; an empty stem stays empty
    // and does not become "-shi".
    return stem.empty() ? stem : stem + (n.back() == u'市' ? "-shi" : "-ku");
}

/* The prefecture in Latin letters without its kind ("Tokyo", "Kanagawa", "Hokkaido"). */
std::string romanPrefecture(const std::string &name, PlaceReader &reader) {
    std::u16string n = u16(name);
    // Other prefectures lose their last character (東京都 to 東京). 北海道 keeps it, since 道 is part of
    // the name that is printed.
    if (n != u"北海道" && n.size() > 1) n.pop_back();
    return reader.romanised(u8(n));
}

/* Up to limit items of the list, evenly spread over it (all of them when it is shorter). */
template <class T>
std::vector<T> spread(const std::vector<T> &all, size_t limit) {
    if (all.size() <= limit) return all;
    std::vector<T> out;
    // Multiplying before dividing spreads the rounding over the list: 4 of 10 items are numbers 0,
    // 2, 5 and 7. As the list is longer than the limit here, no item is taken twice.
    for (size_t i = 0; i < limit; ++i) out.push_back(all[i * all.size() / limit]);
    return out;
}

/* Titles and departments as Latin cards print them (the dictionaries hold Japanese ones). */
const char *const kLatinTitles[] = {"President",
                                    "Vice President",
                                    "Director",
                                    "Managing Director",
                                    "Executive Director",
                                    "General Manager",
                                    "Sales Manager",
                                    "Manager",
                                    "Assistant Manager",
                                    "Project Manager",
                                    "Product Manager",
                                    "Engineer",
                                    "Senior Engineer",
                                    "Software Engineer",
                                    "Consultant",
                                    "Senior Consultant",
                                    "Researcher",
                                    "Senior Researcher",
                                    "Chief Designer",
                                    "Designer",
                                    "Architect",
                                    "Analyst",
                                    "Account Executive",
                                    "Representative",
                                    "Chief Executive Officer",
                                    "Senior Manager",
                                    "Deputy General Manager",
                                    "Section Manager",
                                    "Division Manager",
                                    "Executive Officer",
                                    "Managing Executive Officer",
                                    "Technical Director",
                                    "Senior Researcher",
                                    "Chief Engineer",
                                    "General Mgr.",
                                    "Sales Mgr.",
                                    "Project Mgr."};
const char *const kLatinDepartments[] = {"Sales Department",
                                         "Marketing Department",
                                         "Planning Department",
                                         "Engineering Division",
                                         "Accounting Department",
                                         "International Division",
                                         "Research and Development",
                                         "Human Resources Department",
                                         "Legal Department",
                                         "General Affairs Department",
                                         "Public Relations",
                                         "Customer Support",
                                         "Quality Assurance",
                                         "Production Division",
                                         "Purchasing Department",
                                         "Corporate Planning",
                                         "Overseas Business Division",
                                         "Information Systems",
                                         "Design Office",
                                         "Finance Department",
                                         "Business Development",
                                         "Technical Support",
                                         "Sales Promotion",
                                         "Logistics Division",
                                         "Systems Integration",
                                         "Intellectual Property",
                                         "Product Planning",
                                         "Investor Relations",
                                         "Audit Office",
                                         "Strategy Office",
                                         "Solutions Division",
                                         "Facilities Management",
                                         "General Affairs",
                                         "Planning Office",
                                         "Customer Service Department",
                                         "Administration Department",
                                         "Sales Dept.",
                                         "Planning Dept.",
                                         "Accounting Dept.",
                                         "Engineering Div.",
                                         "Overseas Sales Div."};

/* The sample list: entries the dictionaries hold, for the makers of test cards, each marked
 * with its part (heldout::isHeldOutEntry). */
std::string samplesText(const Sources &s, PlaceReader &reader) {
    std::string out =
        "# samples.txt: entries of this folder's dictionaries, for cards made to test it.\n"
        "# family|given NAME READING LATIN; company|business WORD READING LATIN; form WORD;\n"
        "# department WORD; title WORD; latin-title WORD; latin-department WORD; address\n"
        "# PREFECTURE MUNICIPALITY TOWN POSTCODE PREFECTURE-LATIN MUNICIPALITY-LATIN TOWN-LATIN.\n"
        "# Fields are separated by tabs. A line that starts with held-out holds an entry of the\n"
        "# held-out part (one in five by a fixed hash of the entry): cards of held-out words\n"
        "# are drawn from them, and nothing is trained or tuned on them.\n";
    /* key: the text the part is decided by. */
    auto line = [&](const std::string &key, std::initializer_list<std::string> fields) {
        // The part depends on the key alone, not on the line. A word listed under two kinds
        // therefore falls into the same part in both.
        if (heldout::isHeldOutEntry(key)) out += "held-out\t";
        bool first = true;
        for (const std::string &f : fields) {
            if (!first) out += '\t';
            out += f;
            first = false;
        }
        out += '\n';
    };
    /* Names: the most common of each part first, each with the reading the lookups give
     * first. */
    for (const bool family : {true, false}) {
        std::map<std::string, const NameEntry *> first;
        for (const NameEntry *n : byNameAndCost(s.names)) {
            // emplace keeps the first entry of a name, and the readings come sorted by cost, so it
            // is the cheapest one that stays.
            if (n->family == family) first.emplace(n->name, n);
        }
        std::vector<std::pair<int, const NameEntry *>> ranked;
        for (const auto &[name, n] : first) {
            // The romanise test also guards the line written below, which takes its result without
            // checking.
            if (sjis(name) && plainJapaneseWord(name) && romanise(n->reading)) {
                ranked.push_back({n->cost, n});
            }
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        // One count for the ordinary part and one for the held-out part, so each can reach
        // kSampleNames. For the same reason a full part skips the name and does not end the loop:
        // the other part may still have room.
        size_t listed[2] = {0, 0};
        for (const auto &[cost, n] : ranked) {
            size_t &count = listed[heldout::isHeldOutEntry(n->name) ? 1 : 0];
            if (count == kSampleNames) continue;
            ++count;
            line(n->name, {family ? "family" : "given", n->name, n->reading,
                           capitalised(*romanise(n->reading))});
        }
    }
    /* Company words with a reading in "ruby.dic": organisation words and business words. */
    std::set<std::string> reading(companyReadingWords().begin(), companyReadingWords().end());
    for (const KeywordWord &k : keywordWords()) {
        if (k.category == '8' && plainJapaneseWord(k.word, true)) line(k.word, {"form", k.word});
        if (k.category == '9') line(k.word, {"department", k.word});
        if (k.category == 'B') line(k.word, {"title", k.word});
        // Company and business words need a reading in the reading dictionary, so that a card made
        // from them can be checked against it. Forms, departments and titles are written above
        // without one.
        if ((k.category != '6' && k.category != '7') || !reading.count(k.word)) continue;
        if (!plainJapaneseWord(k.word, true)) continue;
        const std::string latin = reader.romanised(k.word);
        if (!latin.empty()) {
            line(k.word, {k.category == '7' ? "company" : "business", k.word,
                          reader.reading(k.word), latin});
        }
    }
    for (const char *t : kLatinTitles) line(t, {"latin-title", t});
    for (const char *d : kLatinDepartments) line(d, {"latin-department", d});
    /* Addresses: residential postcodes of towns that print as they stand, spread over the
     * list (eight candidates a line kept, as some have no Latin form and each part is
     * filled), with their Latin forms; the part is the town's (municipality and town). */
    std::vector<const AddressModel::Postcode *> usable;
    std::set<std::pair<size_t, std::string>> seen;
    for (const AddressModel::Postcode &p : s.addresses.postcodes) {
        if (!p.office.empty() || !plainJapaneseWord(p.town, true)) continue;
        // The first postcode of a town stands for it; the others would repeat the same address
        // with different digits.
        if (!seen.insert({p.municipality, p.town}).second) continue;
        usable.push_back(&p);
    }
    size_t written[2] = {0, 0};
    for (const AddressModel::Postcode *p : spread(usable, kSampleAddresses * 8)) {
        const Municipality &m = s.addresses.municipalities[p->municipality];
        /* A ward of a designated city or a town of a district prints its district first. */
        if (!m.district.empty()) continue;
        const std::string town = m.name() + p->town;
        // Decided by municipality and town together, the same text that is given to line() as the
        // key, so the count and the mark on the line agree.
        size_t &count = written[heldout::isHeldOutEntry(town) ? 1 : 0];
        if (count == kSampleAddresses) continue;
        const std::string prefecture = kPostalRegionOrder[m.prefecture - 1];
        const std::string latinPrefecture = romanPrefecture(prefecture, reader);
        const std::string latinCity = romanMunicipality(m.city, reader);
        const std::string latinTown = reader.romanised(p->town);
        // Address lines have a fixed number of fields, so a line with one Latin form missing is
        // left out whole.
        if (latinPrefecture.empty() || latinCity.empty() || latinTown.empty()) continue;
        line(town, {"address", prefecture, m.name(), p->town, p->digits, latinPrefecture, latinCity,
                    latinTown});
        // Counted after the line is written, so candidates dropped for lack of a Latin form do not
        // use up places.
        ++count;
    }
    return out;
}

}  // namespace

std::optional<AddressModel> buildAddressModel(const std::vector<PostalEntry> &entries,
                                              const std::vector<OfficeEntry> &offices,
                                              std::string *error) {
    std::vector<std::string> addresses;
    for (const PostalEntry &e : entries) addresses.push_back(e.address);
    // The splitter is given the whole list of addresses before the first one is split, hence the
    // separate loop above.
    const AddressSplitter splitter(addresses);

    AddressModel model;
    // The key joins district and city without a separator. The office loop looks municipalities up
    // by parts->municipality(), which has to give the same joined text.
    std::map<std::pair<int, std::string>, size_t> index;
    std::map<int, int> perPrefecture;
    // Runs parallel to model.municipalities: entry i maps town names to positions in the towns of
    // municipality i. Both grow together in municipalityOf.
    std::vector<std::map<std::string, size_t>> townIndex;
    // A std::function and not a plain lambda, because it calls itself. It returns an index and not
    // a reference, since adding a municipality may move the vector's elements.
    std::function<size_t(int, const std::string &, const std::string &)> municipalityOf =
        [&](int prefecture, const std::string &district, const std::string &city) -> size_t {
        const auto key = std::make_pair(prefecture, district + city);
        if (const auto it = index.find(key); it != index.end()) return it->second;
        /* A designated city is a municipality of its own too (its wards hold the towns). */
        if (isDesignatedCity(district)) municipalityOf(prefecture, "", district);
        Municipality m;
        m.prefecture = prefecture;
        // Taken after the designated city has been added, so the city has a lower number than its
        // first ward. The count starts again in each prefecture.
        m.number = ++perPrefecture[prefecture];
        m.district = district;
        m.city = city;
        model.municipalities.push_back(std::move(m));
        townIndex.emplace_back();
        index.emplace(key, model.municipalities.size() - 1);
        return model.municipalities.size() - 1;
    };
    for (const PostalEntry &e : entries) {
        const auto parts = splitter.split(e.address);
        if (!parts) continue;
        const size_t i =
            municipalityOf(postalRegionNumber(parts->prefecture), parts->district, parts->city);
        // The reference is good for the rest of this round only; the next call of municipalityOf
        // may move the vector.
        Municipality &m = model.municipalities[i];
        const std::string town = townName(parts->town);
        // No town means that the postcode covers the municipality as a whole. The first such code
        // is kept as the area postcode; later ones appear just in model.postcodes.
        if (town.empty()) {
            if (m.areaPostcode.empty()) m.areaPostcode = e.digits;
        } else {
            // The position is read before the town is added, so it is the index the push_back on
            // the next line gives it.
            auto [it, added] = townIndex[i].emplace(town, m.towns.size());
            if (added) m.towns.push_back({town, {}});
            auto &codes = m.towns[it->second].postcodes;
            if (std::find(codes.begin(), codes.end(), e.digits) == codes.end()) {
                codes.push_back(e.digits);
            }
        }
        // Each split entry is recorded here, even when the town already had the postcode; the
        // postal file is made from this list and not from the towns.
        model.postcodes.push_back({e.digits, i, town, ""});
    }
    for (const OfficeEntry &o : offices) {
        const auto parts = splitter.split(o.address);
        if (!parts) continue;
        const auto it = index.find({postalRegionNumber(parts->prefecture), parts->municipality()});
        // Business postcodes do not create municipalities. One whose municipality had no
        // residential entry is dropped, which also keeps the numbering independent of the office
        // list.
        if (it == index.end()) continue;
        model.postcodes.push_back({o.digits, it->second, officeTown(parts->town), o.office});
    }
    int wordNumber = 0;
    for (Municipality &m : model.municipalities) {
        if (m.number > 255) {
            *error = std::string(kPostalRegionOrder[m.prefecture - 1]) +
                     " has more than 255 municipalities";
            return std::nullopt;
        }
        // The numbers of wordDictionary leave four digits for the town. Town 10,000 of one
        // municipality would get the whole-area number of the next.
        if (m.towns.size() > 9999) {
            *error = m.name() + " has more than 9,999 towns";
            return std::nullopt;
        }
        // Runs from 1 through the whole model without starting again at a prefecture, unlike
        // m.number, so it identifies a municipality by itself.
        m.wordNumber = ++wordNumber;
    }
    return model;
}

std::vector<std::string> ciPrefectures() {
    return {std::begin(kCiPrefectures), std::end(kCiPrefectures)};
}

int writeDictionaryFiles(const std::string &folder, Profile profile,
                         const std::string &sourcesDir) {
    const auto start = std::chrono::steady_clock::now();
    std::string missing;
    const auto paths = findSources(sourcesDir, &missing);
    if (!paths) {
        std::fprintf(stderr,
                     "vq3-dicgen: %s is not installed (the dictionaries are made from Debian's "
                     "skkdic-extra and mecab-ipadic)\n",
                     missing.c_str());
        return 1;
    }
    const std::vector<std::string> prefectures =
        profile == Profile::Ci ? ciPrefectures() : std::vector<std::string>{};
    auto postal = readPostalEntries(paths->zipcode, prefectures);
    auto offices = readOfficeEntries(paths->officeZipcode, prefectures);
    auto places = readPlaceReadings(paths->geo);
    auto names = readNames(paths->names);
    // The four sources are read before the test, so one message covers a failure of any of them.
    if (!postal || !offices || !places || !names) {
        std::fprintf(stderr, "vq3-dicgen: a dictionary source cannot be read\n");
        return 1;
    }
    // The names are cut down before they reach Sources, so the dictionaries and the sample list
    // work with the same set.
    if (profile == Profile::Ci) {
        *names = commonNames(*names);
    }
    std::string error;
    Sources s;
    auto model = buildAddressModel(*postal, *offices, &error);
    if (!model) {
        std::fprintf(stderr, "vq3-dicgen: %s\n", error.c_str());
        return 1;
    }
    s.addresses = std::move(*model);
    s.names = std::move(*names);
    s.places = std::move(*places);
    // Made after the move into s.places. Made from places before it, the reader would go on
    // looking in a list that had been emptied.
    PlaceReader reader(s.places);

    struct Made {
        const char *name;
        std::function<std::optional<Bytes>(std::string *)> make;
    };
    // The lambdas capture s and reader by reference and run in the loop below, in this order.
    // Readings found for one file are thus in the cache for the next.
    const Made files[] = {
        {"tesq_addr_b.dic", [&](std::string *e) { return postalFile(s.addresses, e); }},
        {"tesq_toshi_gb.dic", [&](std::string *e) { return cityNameFile(s.addresses, e); }},
        {"tesq_toshi_b.dic", [&](std::string *e) { return cityTree(s.addresses, e); }},
        {"tesq_zip_b.dic", [&](std::string *e) { return zipFile(s.addresses, e); }},
        {"tesq_cities.dic", [&](std::string *e) { return latinCityTree(e); }},
        {"tesq_cities_jp.dic",
         [&](std::string *e) { return romanCityTree(s.addresses, reader, e); }},
        {"tesq_towns_jp.dic",
         [&](std::string *e) { return romanTownTree(s.addresses, reader, e); }},
        {"words.dic", [&](std::string *e) { return wordDictionary(s, e); }},
        {"ruby.dic", [&](std::string *e) { return readingDictionary(s, reader, e); }},
        {"zip.dic",
         [&](std::string *) { return std::optional<Bytes>(postcodeDictionary(s.addresses)); }},
        {"NMRDruby_b.dic", [&](std::string *e) { return nameReadingTree(s.names, e); }},
    };
    for (const Made &f : files) {
        error.clear();
        // The call that fills error and the argument that passes it stand in one statement. That
        // works because writeFile takes error by reference and reads it after the builder has run.
        // A failure ends the run and leaves the files already written in the folder.
        if (!writeFile(folder, f.name, f.make(&error), error)) return 1;
    }
    const std::string samples = samplesText(s, reader);
    if (!writeFile(folder, "samples.txt", Bytes(samples.begin(), samples.end()), error)) return 1;
    datafiles::DictionaryLayout shortLayout;
    // One dictionary without records serves both user files. If it cannot be made, the first
    // writeFile reports it and the second is not tried.
    const auto empty = datafiles::writeWordDictionary({}, shortLayout, &error);
    if (!writeFile(folder, "user_ruby.dic", empty, error) ||
        !writeFile(folder, "user/user_ruby.dic", empty, error)) {
        return 1;
    }
    size_t towns = 0;
    for (const Municipality &m : s.addresses.municipalities) towns += m.towns.size();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The name count is one of readings, as a name has an entry for each reading; the postcode
    // count is that of the model, before the space limit of the postal file drops some.
    std::printf(
        "dictionaries: %zu municipalities, %zu towns, %zu postcodes (business ones included), "
        "%zu name readings, %zu Western cities, in %.1f s\n",
        s.addresses.municipalities.size(), towns, s.addresses.postcodes.size(), s.names.size(),
        latinCities().size(), seconds);
    return 0;
}

}  // namespace dicgen
