/*
 * datafiles/address_info_writer.h: the writer of the address dictionary "jyuusho.dic" of the
 * address information library.
 *
 *   AddressInfoTown, AddressInfoCity, AddressInfoPrefecture, AddressCodeRecord,
 *   writeAddressInfoDic
 *
 * The file (integers little-endian): 4 zero bytes, the offset of the code index, the offset of
 * the prefecture list; then the prefecture list, every city list and every town list, each a
 * u16 count and its records (prefecture and city records a u32 offset of their list, a length
 * byte and the Shift_JIS name; town records the length and the name); last the code index, a
 * u32 count and 8-byte records of 16 packed digits (digit d as the value d + 2, high half of a
 * byte first, 0 after the last), 9 of the address code and up to 7 of the postcode, sorted by
 * code (a code's records keep their given order).
 */
#ifndef DATAFILES_ADDRESS_INFO_WRITER_H
#define DATAFILES_ADDRESS_INFO_WRITER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafiles {

/* Names are UTF-8 here and Shift_JIS in the file. */
struct AddressInfoCity {
    std::string name;
    std::vector<std::string> towns;
};
struct AddressInfoPrefecture {
    std::string name;
    std::vector<AddressInfoCity> cities;
};
/* One record of the code index: the 9-digit address code and its postcode (up to 7 digits). */
struct AddressCodeRecord {
    std::string code;
    std::string postcode;
};

/* The file, or nothing with *error set when a name is not Shift_JIS or longer than 255
 * bytes, a list has more than 65,535 entries, or a code or postcode is not digits of the
 * right count. */
std::optional<std::vector<uint8_t>> writeAddressInfoDic(
    const std::vector<AddressInfoPrefecture> &prefectures,
    const std::vector<AddressCodeRecord> &records, std::string *error);

}  // namespace datafiles

#endif
