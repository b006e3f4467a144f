/*
 * postal_dic_reader.cpp: nodes, group starts, prefecture and city names and exact town paths of the
 * postal and address dictionaries.
 *
 *   Nodes         readDicNode, readDicGroupOffset, seekDicGroup
 *   Prefectures   prefectureNameTable, getPrefectureNameCodes, getPrefectureNameByNumber
 *   City names    getCityNameCodes, getFullCityNameCodes
 *   Zip file      pdic::readZipCityRecord, checkTownNamePath
 *   Codes         pdic::copyCodes
 */
#include "postal_dic_reader.h"

#include <cstring>
#include <vector>

using pdic::be16;
using pdic::be24;
using pdic::DicBlock;
using pdic::entriesFit;

const uint16_t prefectureNameTable[PDIC_PREFECTURES][PDIC_PREFECTURE_CODES] = {
    {0x966B, 0x8A43, 0x93B9, 0x0000}, /* 1 北海道 */
    {0x90C2, 0x9058, 0x8CA7, 0x0000}, /* 2 青森県 */
    {0x8F48, 0x9363, 0x8CA7, 0x0000}, /* 3 秋田県 */
    {0x8AE2, 0x8EE8, 0x8CA7, 0x0000}, /* 4 岩手県 */
    {0x8B7B, 0x8FE9, 0x8CA7, 0x0000}, /* 5 宮城県 */
    {0x8E52, 0x8C60, 0x8CA7, 0x0000}, /* 6 山形県 */
    {0x959F, 0x9387, 0x8CA7, 0x0000}, /* 7 福島県 */
    {0x9056, 0x8A83, 0x8CA7, 0x0000}, /* 8 新潟県 */
    {0x92B7, 0x96EC, 0x8CA7, 0x0000}, /* 9 長野県 */
    {0x8C51, 0x946E, 0x8CA7, 0x0000}, /* 10 群馬県 */
    {0x93C8, 0x96D8, 0x8CA7, 0x0000}, /* 11 栃木県 */
    {0x88EF, 0x8FE9, 0x8CA7, 0x0000}, /* 12 茨城県 */
    {0x905F, 0x93DE, 0x90EC, 0x8CA7}, /* 13 神奈川県 */
    {0x90E7, 0x9774, 0x8CA7, 0x0000}, /* 14 千葉県 */
    {0x8DE9, 0x8BCA, 0x8CA7, 0x0000}, /* 15 埼玉県 */
    {0x938C, 0x8B9E, 0x9373, 0x0000}, /* 16 東京都 */
    {0x8E52, 0x979C, 0x8CA7, 0x0000}, /* 17 山梨県 */
    {0x90C3, 0x89AA, 0x8CA7, 0x0000}, /* 18 静岡県 */
    {0x88A4, 0x926D, 0x8CA7, 0x0000}, /* 19 愛知県 */
    {0x8AF2, 0x958C, 0x8CA7, 0x0000}, /* 20 岐阜県 */
    {0x8E4F, 0x8F64, 0x8CA7, 0x0000}, /* 21 三重県 */
    {0x9861, 0x89CC, 0x8E52, 0x8CA7}, /* 22 和歌山県 */
    {0x8EA0, 0x89EA, 0x8CA7, 0x0000}, /* 23 滋賀県 */
    {0x93DE, 0x97C7, 0x8CA7, 0x0000}, /* 24 奈良県 */
    {0x8B9E, 0x9373, 0x957B, 0x0000}, /* 25 京都府 */
    {0x91E5, 0x8DE3, 0x957B, 0x0000}, /* 26 大阪府 */
    {0x90CE, 0x90EC, 0x8CA7, 0x0000}, /* 27 石川県 */
    {0x9578, 0x8E52, 0x8CA7, 0x0000}, /* 28 富山県 */
    {0x959F, 0x88E4, 0x8CA7, 0x0000}, /* 29 福井県 */
    {0x95BA, 0x8CC9, 0x8CA7, 0x0000}, /* 30 兵庫県 */
    {0x8D4C, 0x9387, 0x8CA7, 0x0000}, /* 31 広島県 */
    {0x8E52, 0x8CFB, 0x8CA7, 0x0000}, /* 32 山口県 */
    {0x9387, 0x8DAA, 0x8CA7, 0x0000}, /* 33 島根県 */
    {0x92B9, 0x8EE6, 0x8CA7, 0x0000}, /* 34 鳥取県 */
    {0x89AA, 0x8E52, 0x8CA7, 0x0000}, /* 35 岡山県 */
    {0x8D81, 0x90EC, 0x8CA7, 0x0000}, /* 36 香川県 */
    {0x93BF, 0x9387, 0x8CA7, 0x0000}, /* 37 徳島県 */
    {0x8D82, 0x926D, 0x8CA7, 0x0000}, /* 38 高知県 */
    {0x88A4, 0x9551, 0x8CA7, 0x0000}, /* 39 愛媛県 */
    {0x959F, 0x89AA, 0x8CA7, 0x0000}, /* 40 福岡県 */
    {0x8DB2, 0x89EA, 0x8CA7, 0x0000}, /* 41 佐賀県 */
    {0x92B7, 0x8DE8, 0x8CA7, 0x0000}, /* 42 長崎県 */
    {0x8C46, 0x967B, 0x8CA7, 0x0000}, /* 43 熊本県 */
    {0x91E5, 0x95AA, 0x8CA7, 0x0000}, /* 44 大分県 */
    {0x8B7B, 0x8DE8, 0x8CA7, 0x0000}, /* 45 宮崎県 */
    {0x8EAD, 0x8E99, 0x9387, 0x8CA7}, /* 46 鹿児島県 */
    {0x89AB, 0x93EA, 0x8CA7, 0x0000}, /* 47 沖縄県 */
};

namespace {

// Reads count bytes at offset: true when all were read.
bool readAt(FILE *file, long offset, uint8_t *bytes, size_t count) {
    if (std::fseek(file, offset, SEEK_SET) != 0) return false;
    return std::fread(bytes, 1, count, file) == count && std::ferror(file) == 0;
}

// The name codes of a record: two-byte codes from bytes up to a zero byte or the record end.
void appendNameCodes(const uint8_t *bytes, uint32_t size, std::vector<uint16_t> *out) {
    for (uint32_t i = 0; i + 1 < size && bytes[i] != 0; i += 2) {
        out->push_back(static_cast<uint16_t>(be16(bytes + i)));
    }
}

// Hands out codes as a new zero-terminated array: 1 or -111.
int handOut(const std::vector<uint16_t> &codes, uint16_t **out, int *count) {
    uint16_t *copy = pdic::copyCodes(codes.data(), static_cast<int>(codes.size()));
    if (copy == nullptr) return PDIC_ERR_MEMORY;
    *out = copy;
    if (count != nullptr) *count = static_cast<int>(codes.size());
    return PDIC_OK;
}

// The record at index (0-based) of width bytes in the node that the index node names for
// prefecture p. The index block: a reserved byte, the width, 47 three-byte offsets. 1, -123
// when a node or the record lies outside what was read, -111.
int readIndexedRecord(FILE *file, uint32_t indexOffset, int p, uint32_t index, uint32_t extra,
                      DicBlock *node, uint32_t *start, uint32_t *width) {
    DicBlock indexNode;
    int status = indexNode.read(file, indexOffset);
    if (status != PDIC_OK) return status;
    if (!entriesFit(indexNode.length(), 2, static_cast<uint32_t>(p), 3)) return PDIC_ERR_READ;
    *width = indexNode.data()[1];
    const uint32_t offset = be24(indexNode.data() + 2 + 3 * (p - 1));
    status = node->read(file, offset);
    if (status != PDIC_OK) return status;
    const uint32_t size = *width + extra;
    if (!entriesFit(node->length(), 0, index + 1, size)) return PDIC_ERR_READ;
    *start = index * size;
    return PDIC_OK;
}

}  // namespace

namespace pdic {

uint16_t *copyCodes(const uint16_t *codes, int count) {
    if (count < 0) return nullptr;
    auto *copy = static_cast<uint16_t *>(std::calloc(static_cast<size_t>(count) + 1, 2));
    if (copy != nullptr && count > 0) std::memcpy(copy, codes, static_cast<size_t>(count) * 2);
    return copy;
}

int readZipCityRecord(FILE *zip, int cityCode, uint8_t record[12]) {
    if (zip == nullptr || std::ferror(zip) != 0) return PDIC_NONE;
    DicBlock root;
    int status = root.read(zip, 0);
    if (status != PDIC_OK) return status;
    if (root.length() < 1 || root.data()[0] != PDIC_PREFECTURES ||
        !entriesFit(root.length(), 1, PDIC_PREFECTURES, 3)) {
        return PDIC_ERR_READ;
    }
    const int p = cityCode / 1000;
    const int number = cityCode % 1000;
    if (p < 1 || p > PDIC_PREFECTURES || number < 1) return PDIC_ERR_READ;
    DicBlock prefecture;
    status = prefecture.read(zip, be24(root.data() + 1 + 3 * (p - 1)));
    if (status != PDIC_OK) return status;
    if (prefecture.length() < 1) return PDIC_ERR_READ;
    const uint32_t records = prefecture.data()[0];
    if (!entriesFit(prefecture.length(), 1, records, 12) ||
        records < static_cast<uint32_t>(number)) {
        return PDIC_ERR_READ;
    }
    for (uint32_t i = 0; i < records; ++i) {
        const uint8_t *r = prefecture.data() + 1 + 12 * i;
        if (r[0] == number) {
            std::memcpy(record, r, 12);
            return PDIC_OK;
        }
    }
    return PDIC_ERR_READ;
}

}  // namespace pdic

/*
 * readDicNode
 * Notes:
 *   1. Seeking past the end succeeds and the read then fails: an offset beyond the file, or a
 *      length that promises more than the file holds, gives -123 here, before any entry of
 *      the node is looked at.
 */
int readDicNode(FILE *file, uint32_t offset, uint8_t **block, uint16_t *length) {
    if (block == nullptr) return PDIC_ERR_READ;
    *block = nullptr;
    if (length != nullptr) *length = 0;
    uint8_t head[2];
    if (file == nullptr || !readAt(file, static_cast<long>(offset), head, 2)) {
        return PDIC_ERR_READ;
    }
    const uint16_t size = static_cast<uint16_t>(be16(head));
    auto *bytes = static_cast<uint8_t *>(std::calloc(size > 0 ? size : 1, 1));
    if (bytes == nullptr) return PDIC_ERR_MEMORY;
    if (std::fread(bytes, 1, size, file) != size || std::ferror(file) != 0) {
        std::free(bytes);
        return PDIC_ERR_READ;
    }
    *block = bytes;
    if (length != nullptr) *length = size;
    return PDIC_OK;
}

int readDicGroupOffset(FILE *file, int group, uint32_t *offset) {
    if (file == nullptr || offset == nullptr || std::ferror(file) != 0) return PDIC_NONE;
    uint8_t head[3];
    if (!readAt(file, 0, head, 3)) return PDIC_NONE;
    DicBlock index;
    const int status = index.read(file, be24(head));
    if (status == PDIC_ERR_MEMORY) return status;
    if (status != PDIC_OK || index.length() < 1) return PDIC_NONE;
    const int groups = index.data()[0];
    if (group < 1 || group > groups ||
        !entriesFit(index.length(), 1, static_cast<uint32_t>(group), 3)) {
        return PDIC_NONE;
    }
    *offset = be24(index.data() + 3 * group - 2);
    return std::ferror(file) == 0 ? PDIC_OK : PDIC_NONE;
}

int seekDicGroup(FILE *file, int group) {
    uint32_t offset = 0;
    if (readDicGroupOffset(file, group, &offset) != PDIC_OK) return PDIC_NONE;
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 ? PDIC_OK : PDIC_NONE;
}

int getPrefectureNameCodes(int number, uint16_t **codes, int *count) {
    const uint16_t *row = prefectureNameTable[number - 1];
    int n = 0;
    while (n < PDIC_PREFECTURE_CODES && row[n] != 0) ++n;
    uint16_t *copy = pdic::copyCodes(row, n);
    if (copy == nullptr) return PDIC_ERR_MEMORY;
    *codes = copy;
    if (count != nullptr) *count = n;
    return PDIC_OK;
}

int getPrefectureNameByNumber(int number, uint16_t **codes, int *count) {
    if (number < 1 || number > PDIC_PREFECTURES) return PDIC_NONE;
    return getPrefectureNameCodes(number, codes, count);
}

/*
 * getCityNameCodes
 * Notes:
 *   1. The district index offset stands at bytes 0-2, the city index node at offset 3. A
 *      city record is Wc + 1 bytes (the district number, then the name), a district record
 *      Wd bytes.
 *   2. Read errors are reported as -123, as the postal file's are.
 */
int getCityNameCodes(FILE *file, int cityCode, uint16_t **codes, int *count) {
    if (file == nullptr || codes == nullptr) return PDIC_NONE;
    const int p = cityCode / 1000;
    const int c = cityCode % 1000;
    if (p < 1 || p > PDIC_PREFECTURES || c < 1) return PDIC_NONE;
    uint8_t head[3];
    if (!readAt(file, 0, head, 3)) return PDIC_ERR_READ;

    DicBlock cities;
    uint32_t start = 0;
    uint32_t width = 0;
    int status =
        readIndexedRecord(file, 3, p, static_cast<uint32_t>(c - 1), 1, &cities, &start, &width);
    if (status != PDIC_OK) return status;
    const uint8_t *record = cities.data() + start;
    std::vector<uint16_t> name;
    if (const int district = record[0]; district != 0) {
        DicBlock districts;
        uint32_t dStart = 0;
        uint32_t dWidth = 0;
        status = readIndexedRecord(file, be24(head), p, static_cast<uint32_t>(district - 1), 0,
                                   &districts, &dStart, &dWidth);
        if (status != PDIC_OK) return status;
        appendNameCodes(districts.data() + dStart, dWidth, &name);
    }
    appendNameCodes(record + 1, width, &name);
    return handOut(name, codes, count);
}

int getFullCityNameCodes(FILE *file, int cityCode, uint16_t **codes, int *count) {
    uint16_t *prefecture = nullptr;
    int prefectureCount = 0;
    int status = getPrefectureNameByNumber(cityCode / 1000, &prefecture, &prefectureCount);
    if (status != PDIC_OK) return status;
    uint16_t *city = nullptr;
    int cityCount = 0;
    status = getCityNameCodes(file, cityCode, &city, &cityCount);
    if (status != PDIC_OK) {
        std::free(prefecture);
        return status;
    }
    std::vector<uint16_t> all(prefecture, prefecture + prefectureCount);
    all.insert(all.end(), city, city + cityCount);
    std::free(prefecture);
    std::free(city);
    return handOut(all, codes, count);
}

int checkTownNamePath(FILE *file, int cityCode, const uint16_t *codes, int count, int *breakPos) {
    uint8_t record[12];
    int status = pdic::readZipCityRecord(file, cityCode, record);
    if (status != PDIC_OK) return status;
    uint32_t offset = be24(record + 9);
    if (offset == 0) return PDIC_NONE;
    for (int depth = 1; depth <= count; ++depth) {
        DicBlock node;
        status = node.read(file, offset);
        if (status != PDIC_OK) return status;
        const uint32_t entries = node.length() > 0 ? node.data()[0] : 0;
        if (!entriesFit(node.length(), 1, entries, 13)) return PDIC_ERR_READ;
        const uint8_t *found = nullptr;
        for (uint32_t i = 0; i < entries && found == nullptr; ++i) {
            const uint8_t *e = node.data() + 1 + 13 * i;
            if (be16(e) == codes[depth - 1]) found = e;
        }
        if (found == nullptr) return PDIC_NONE;
        if (found[2] != 0 && depth < count - 5 && breakPos != nullptr) *breakPos = depth;
        offset = be24(found + 10);
        if (offset == 0) return PDIC_OK;
    }
    return PDIC_OK;
}
