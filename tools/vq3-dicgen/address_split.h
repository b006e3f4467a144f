/*
 * address_split.h: Japanese postal addresses cut into prefecture, municipality and town.
 *
 *   Prefectures  kPostalRegionOrder, kSelectionOrder, postalRegionNumber, selectionNumber
 *   Splitting    AddressParts, AddressSplitter
 *
 * Two prefecture orders are kept apart: the engine's postal and address files number the
 * prefectures in postal-region order (1 北海道, 2 青森県, 3 秋田県 ...), the word dictionary
 * of field selection and the postcode library in the order of the national local-government
 * codes (1 北海道, 2 青森県, 3 岩手県, ... 5 秋田県 ...).
 *
 * A municipality is a city, a designated city's ward (横浜市中区), one of Tokyo's wards, or a
 * town or village with its district (石狩郡当別町). The postcode lists carry no boundary
 * between municipality and town, so the splitter learns the municipalities from the whole
 * list: every prefix of an address that ends in 市, 区, 町 or 村 is a candidate, and the one
 * that the most addresses share is the municipality (of equally shared ones the longer, so
 * 四日市市 and 東村山市 stay whole, unless a single address shares it).
 */
#ifndef VQ3_DICGEN_ADDRESS_SPLIT_H
#define VQ3_DICGEN_ADDRESS_SPLIT_H

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dicgen {

/* The 47 prefectures, index = number - 1. */
extern const char *const kPostalRegionOrder[47];
extern const char *const kSelectionOrder[47];

/* The number (1..47) of a prefecture name in each order; 0 for no prefecture. */
int postalRegionNumber(const std::string &prefecture);
int selectionNumber(const std::string &prefecture);

/* The 20 designated cities, whose wards are municipalities of their own. */
bool isDesignatedCity(const std::string &name);

struct AddressParts {
    std::string prefecture; /* 神奈川県 */
    std::string district; /* the designated city of a ward (横浜市) or the district (石狩郡) */
    std::string city;     /* the ward, city, town or village itself (中区, 当別町) */
    std::string town;     /* the rest (みなとみらい); may be empty */
    std::string municipality() const { return district + city; }
};

class AddressSplitter {
public:
    /* Learns the municipalities from every address of the list (UTF-8). */
    explicit AddressSplitter(const std::vector<std::string> &addresses);

    /* The parts of an address; nothing when it begins with no prefecture or has no
     * municipality. */
    std::optional<AddressParts> split(const std::string &address) const;

private:
    std::map<std::u16string, int> shared_; /* prefecture + candidate: addresses sharing it */
};

/*
 * townName: the town of a postcode list's address as a dictionary word: the text before a
 * bracket, "〜" or the list's note "の次に…", without a trailing "以下に掲載がない場合".
 */
std::string townName(const std::string &town);

}  // namespace dicgen

#endif
