/*
 * address_split.cpp: prefectures, municipalities and towns of postal addresses.
 *
 *   Prefectures  kPostalRegionOrder, kSelectionOrder, postalRegionNumber, selectionNumber
 *   Candidates   prefectureLength, districtEnd, candidateEnds (private)
 *   Splitting    AddressSplitter, townName
 */
#include "address_split.h"

#include <algorithm>
#include <set>

#include "platform/text.h"

namespace dicgen {

const char *const kPostalRegionOrder[47] = {
    "北海道", "青森県", "秋田県", "岩手県", "宮城県",   "山形県",   "福島県", "新潟県",
    "長野県", "群馬県", "栃木県", "茨城県", "神奈川県", "千葉県",   "埼玉県", "東京都",
    "山梨県", "静岡県", "愛知県", "岐阜県", "三重県",   "和歌山県", "滋賀県", "奈良県",
    "京都府", "大阪府", "石川県", "富山県", "福井県",   "兵庫県",   "広島県", "山口県",
    "島根県", "鳥取県", "岡山県", "香川県", "徳島県",   "高知県",   "愛媛県", "福岡県",
    "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県",   "鹿児島県", "沖縄県"};

const char *const kSelectionOrder[47] = {
    "北海道", "青森県", "岩手県", "宮城県", "秋田県", "山形県",   "福島県", "茨城県",
    "栃木県", "群馬県", "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県",
    "石川県", "福井県", "山梨県", "長野県", "岐阜県", "静岡県",   "愛知県", "三重県",
    "滋賀県", "京都府", "大阪府", "兵庫県", "奈良県", "和歌山県", "鳥取県", "島根県",
    "岡山県", "広島県", "山口県", "徳島県", "香川県", "愛媛県",   "高知県", "福岡県",
    "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島県", "沖縄県"};

namespace {

const char *const kDesignatedCities[20] = {
    "札幌市", "仙台市", "さいたま市", "千葉市",   "横浜市", "川崎市", "相模原市",
    "新潟市", "静岡市", "浜松市",     "名古屋市", "京都市", "大阪市", "堺市",
    "神戸市", "岡山市", "広島市",     "北九州市", "福岡市", "熊本市"};

/* Districts whose names hold 市. */
const char *const kDistrictsWithCity[2] = {"余市郡", "高市郡"};

int numberIn(const char *const (&table)[47], const std::string &name) {
    for (int i = 0; i < 47; ++i) {
        if (name == table[i]) return i + 1;
    }
    return 0;
}

std::u16string u16(const std::string &utf8) {
    return platform::text::toUtf16(utf8).value_or(std::u16string());
}

std::string u8(const std::u16string &units) {
    return platform::text::fromUtf16(units).value_or(std::string());
}

bool startsWith(const std::u16string &text, const std::u16string &prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

/* The length of the prefecture name that begins the address; 0 for none. */
size_t prefectureLength(const std::u16string &address) {
    for (const char *name : kPostalRegionOrder) {
        const std::u16string p = u16(name);
        if (startsWith(address, p)) return p.size();
    }
    return 0;
}

/* The position of a district's 郡 in the rest of an address (after the prefecture): the first
 * 郡 that has a name before it without 市 (or is one of the districts named with 市) and a
 * town or village after it; npos when there is none. */
size_t districtEnd(const std::u16string &rest) {
    const size_t g = rest.find(u'郡');
    /* A district's name has two characters or more (蒲郡市 and 郡上市 are cities). */
    if (g == std::u16string::npos || g < 2) return std::u16string::npos;
    const std::u16string head = rest.substr(0, g);
    bool named = head.find(u'市') == std::u16string::npos;
    for (const char *d : kDistrictsWithCity) named = named || u16(d) == rest.substr(0, g + 1);
    if (!named) return std::u16string::npos;
    const size_t t = rest.find_first_of(u"町村", g + 2);
    return t == std::u16string::npos ? std::u16string::npos : g;
}

/* The designated city that begins the rest, with the ward that follows it: the length of
 * city and ward; 0 when the rest begins with no designated city's ward. */
size_t designatedWardEnd(const std::u16string &rest, size_t *cityLength) {
    for (const char *name : kDesignatedCities) {
        const std::u16string city = u16(name);
        if (!startsWith(rest, city)) continue;
        const size_t ward = rest.find(u'区', city.size() + 1);
        if (ward == std::u16string::npos) return 0;
        *cityLength = city.size();
        return ward + 1;
    }
    return 0;
}

/* The lengths of the rest's prefixes that may be its municipality, ascending. */
std::vector<size_t> candidateEnds(const std::u16string &rest) {
    size_t cityLength = 0;
    if (const size_t ward = designatedWardEnd(rest, &cityLength)) return {ward};
    const size_t g = districtEnd(rest);
    std::vector<size_t> ends;
    for (size_t i = 1; i < rest.size(); ++i) {
        const char16_t c = rest[i];
        if (c != u'市' && c != u'区' && c != u'町' && c != u'村') continue;
        /* A district's towns and villages are named after its 郡 (a city such as 大和郡山市
         * that only looks like one is found by its addresses' count). */
        if (g != std::u16string::npos && i <= g + 1) continue;
        ends.push_back(i + 1);
    }
    return ends;
}

}  // namespace

int postalRegionNumber(const std::string &prefecture) {
    return numberIn(kPostalRegionOrder, prefecture);
}

int selectionNumber(const std::string &prefecture) {
    return numberIn(kSelectionOrder, prefecture);
}

bool isDesignatedCity(const std::string &name) {
    return std::any_of(std::begin(kDesignatedCities), std::end(kDesignatedCities),
                       [&](const char *d) { return name == d; });
}

AddressSplitter::AddressSplitter(const std::vector<std::string> &addresses) {
    for (const std::string &a : addresses) {
        const std::u16string address = u16(a);
        const size_t p = prefectureLength(address);
        if (p == 0) continue;
        const std::u16string rest = address.substr(p);
        for (size_t end : candidateEnds(rest)) ++shared_[address.substr(0, p + end)];
    }
}

std::optional<AddressParts> AddressSplitter::split(const std::string &text) const {
    const std::u16string address = u16(text);
    const size_t p = prefectureLength(address);
    if (p == 0) return std::nullopt;
    const std::u16string rest = address.substr(p);
    size_t best = 0;
    int bestShared = 0;
    for (size_t end : candidateEnds(rest)) {
        const auto it = shared_.find(address.substr(0, p + end));
        const int shared = it == shared_.end() ? 0 : it->second;
        /* Ends ascend: a longer prefix wins a tie when more than one address shares it. */
        if (best == 0 || shared > bestShared || (shared == bestShared && shared >= 2)) {
            best = end;
            bestShared = shared;
        }
    }
    if (best == 0) return std::nullopt;
    AddressParts parts;
    parts.prefecture = u8(address.substr(0, p));
    const std::u16string municipality = rest.substr(0, best);
    size_t cityLength = 0;
    size_t split = 0;
    if (designatedWardEnd(rest, &cityLength) == best) {
        split = cityLength;
    } else if (const size_t g = districtEnd(rest);
               g != std::u16string::npos && g + 1 < best &&
               (municipality.back() == u'町' || municipality.back() == u'村')) {
        split = g + 1;
    }
    parts.district = u8(municipality.substr(0, split));
    parts.city = u8(municipality.substr(split));
    parts.town = u8(rest.substr(best));
    return parts;
}

std::string townName(const std::string &town) {
    std::u16string t = u16(town);
    const size_t cut = t.find_first_of(u"（）()〜～、");
    if (cut != std::u16string::npos) t.erase(cut);
    const size_t note = t.find(u"の次に");
    if (note != std::u16string::npos) t.erase(note);
    const std::u16string rest = u"以下に掲載がない場合";
    if (t.size() >= rest.size() && t.compare(t.size() - rest.size(), rest.size(), rest) == 0) {
        t.erase(t.size() - rest.size());
    }
    return u8(t);
}

}  // namespace dicgen
