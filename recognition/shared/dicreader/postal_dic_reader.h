/*
 * postal_dic_reader.h: the reader of the postal and address dictionary family, shared by the
 * engine and the name-reading library (the static archive postal_dic_reader, hidden in each).
 *
 *   Nodes          readDicNode, readDicGroupOffset, seekDicGroup, pdic::DicBlock
 *   Numbers        pdic::be16, pdic::be24, pdic::be32, pdic::entriesFit
 *   Prefectures    prefectureNameTable, getPrefectureNameCodes, getPrefectureNameByNumber
 *   City names     getCityNameCodes, getFullCityNameCodes
 *   Town paths     checkTownNamePath
 *
 * A node is a 2-byte big-endian length L and L bytes, its block; offsets are absolute and
 * point at the length field. The files come from outside: every entry count is checked
 * against its block's length and every offset is read through readDicNode, which refuses a
 * node the file does not hold whole (-123). Blocks and code arrays come from calloc and go
 * back with free.
 * Statuses: 1 success, 0 nothing found, -111 out of memory, -123 read error or malformed node.
 */
#ifndef POSTAL_DIC_READER_H
#define POSTAL_DIC_READER_H

#include <stdint.h>
#include <cstdio>

#include <cstdlib>

#define PDIC_OK 1
#define PDIC_NONE 0
#define PDIC_ERR_MEMORY (-111)
#define PDIC_ERR_READ (-123)

/* Prefectures of the dictionaries (postal-region order) and the codes of one name. */
#define PDIC_PREFECTURES 47
#define PDIC_PREFECTURE_CODES 4

extern "C" {

/* 47 rows of 4 codes, zero-padded; row p - 1 is prefecture p (北海道 .. 沖縄県). */
extern const uint16_t prefectureNameTable[PDIC_PREFECTURES][PDIC_PREFECTURE_CODES];

/*
 * readDicNode
 *   in:  file, offset of the node's length field
 *   out: block, a new block of the node's length (at least one byte, zeroed; free it);
 *        length, the block's length (may be null)
 *   Return: 1; -123 when seeking or reading fails or the file ends inside the node; -111 when
 *           no block can be had (block null)
 */
int readDicNode(FILE *file, uint32_t offset, uint8_t **block, uint16_t *length);

/*
 * readDicGroupOffset
 *   in:  file with a group index offset at bytes 0-2; group, 1..G
 *   out: offset, the group's 24-bit start offset
 *   Return: 1; 0 when the file is in an error state, group is outside 1..G, the index is
 *           shorter than its count says or a read fails; -111
 */
int readDicGroupOffset(FILE *file, int group, uint32_t *offset);

/* Positions the file at the group's node: 1, else 0. */
int seekDicGroup(FILE *file, int group);

/* Prefecture number's codes (up to 4, to the first 0) as a new zero-terminated array: 1, or
 * -111. The number must lie in 1..47. */
int getPrefectureNameCodes(int number, uint16_t **codes, int *count);
/* getPrefectureNameCodes after checking number: 0 outside 1..47. */
int getPrefectureNameByNumber(int number, uint16_t **codes, int *count);

/*
 * getCityNameCodes
 *   in:  file, the city name file; cityCode, prefecture x 1000 + city number
 *   out: codes, the district name (when the city has one) and the city name, a new
 *        zero-terminated array; count, its codes
 *   Return: 1; 0 for a null file, a prefecture outside 1..47 or a city number 0; -123 when
 *           the file cannot be read or a record lies outside its node; -111
 */
int getCityNameCodes(FILE *file, int cityCode, uint16_t **codes, int *count);
/* The prefecture's name followed by getCityNameCodes' text, as one new array: 1; 0 when the
 * prefecture number is outside 1..47; else the failing lookup's status. */
int getFullCityNameCodes(FILE *file, int cityCode, uint16_t **codes, int *count);

/*
 * checkTownNamePath
 *   in:     zip file; cityCode; codes, count: a path of exact codes, one per tree level
 *   in/out: breakPos, set to depth i when a town name ends at depth i < count - 5
 *   Return: 1 when the codes are used up or a leaf is reached; 0 when a code has no entry (or
 *           the file is missing or in an error state); -123 for an unreadable root,
 *           prefecture node or city record; -111
 */
int checkTownNamePath(FILE *file, int cityCode, const uint16_t *codes, int count, int *breakPos);

}  // extern "C"

namespace pdic {

inline uint32_t be16(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}
inline uint32_t be24(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}
inline uint32_t be32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) << 24 | be24(p + 1);
}

/* True when header bytes and count entries of size bytes lie within a block of length. */
inline bool entriesFit(uint32_t length, uint32_t header, uint32_t count, uint32_t size) {
    return header + static_cast<uint64_t>(count) * size <= length;
}

/* One node's block, freed with the holder. */
class DicBlock {
public:
    DicBlock() = default;
    ~DicBlock() { std::free(data_); }
    DicBlock(const DicBlock &) = delete;
    DicBlock &operator=(const DicBlock &) = delete;

    /* readDicNode into this holder (the previous block freed first). */
    int read(FILE *file, uint32_t offset) {
        std::free(data_);
        data_ = nullptr;
        length_ = 0;
        return readDicNode(file, offset, &data_, &length_);
    }
    const uint8_t *data() const { return data_; }
    uint32_t length() const { return length_; }

private:
    uint8_t *data_ = nullptr;
    uint16_t length_ = 0;
};

/* A zero-terminated copy of count codes in a new array (calloc), or null. */
uint16_t *copyCodes(const uint16_t *codes, int count);

/* The zip file's city record of cityCode: its 12 bytes copied to record. 1; -123 for an
 * unreadable or malformed root, prefecture node or record; 0 when the file is unusable. */
int readZipCityRecord(FILE *zip, int cityCode, uint8_t record[12]);

}  // namespace pdic

#endif
