/*
 * form_template_files.cpp: the form-template database on disk: the index file, one file per
 * template, registration of a page and reading a template back.
 *
 *   Registration  registerFormTemplate, writeTemplateFeature, buildTemplateFilePath,
 *                 setFormTemplateFlag
 *   Reading       readTemplateCount, loadTemplateIndexFlags, buildTemplatePathFromIndex,
 *                 loadFormTemplate
 *
 * Index file (90576 bytes): "layout 100" and zeros to 20, capacity 300 at 20, count N at 24,
 * one flag byte per template at 276, feature k of template t at 576 + 4 x (300 x k + t)
 * (features 0 to 9 and the field count as 10), 256-byte name entries at 13776.
 * Template file: L, nH, nV, nF and 48 zeros; the name (L bytes); nH horizontal and nV
 * vertical line records of 20 bytes (x0, x1, y0, y1, 16-bit state, two zeros); nF field
 * records of 1752 bytes (TEMPLATE_FLD). Every value read is checked before it is used: the
 * files may come from anywhere.
 */
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "form_templates.h"
#include "ruledlines/ruledlines_stage.h"

// Integers go through putLe32 and getLe32, which do not depend on the host. The mode record is
// copied with memcpy in both directions, so its bytes fit the file only where the machine itself
// is little-endian.
static_assert(std::endian::native == std::endian::little,
              "mode records are stored as the little-endian bytes of the record");

namespace {

// The array is 11 bytes long with its closing zero. createIndex copies 10 of them into a zeroed
// buffer and readTemplateCount compares all 11, so the zero after the text is part of the check.
constexpr char kMagic[] = "layout 100";
constexpr long kCapacityAt = 20;
constexpr long kCountAt = 24;
// The tables lie end to end: 276 + 300 flags = 576, then 11 feature rows of 300 x 4 bytes end at
// 13776, then 300 names of 256 bytes end at 90576. Changing the capacity or an entry size moves
// everything behind it.
constexpr long kFlagsAt = 276;
using eng::kFeaturesAt;
constexpr long kNamesAt = 13776;
constexpr long kNameEntry = 256;
constexpr long kTemplateHeader = 64;
constexpr long kLineRecord = 20;
// The parts before the mode take 16 + 800 + 4 + 800 + 4 + 4 + 4 = 1632 bytes, which leaves 120 for
// the mode record. A larger fmode would be copied past the end of the record buffer.
constexpr long kFieldRecord = 1752;
constexpr int kRects = 50;
constexpr const char *kPrefix = "@X";

void putLe32(uint8_t *at, int32_t value) {
    // Shifting the unsigned copy keeps the bit pattern of negative values: -2 is stored as FE FF
    // FF FF and getLe32 gives -2 back.
    const auto u = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(u);
    at[1] = static_cast<uint8_t>(u >> 8);
    at[2] = static_cast<uint8_t>(u >> 16);
    at[3] = static_cast<uint8_t>(u >> 24);
}

int32_t getLe32(const uint8_t *at) {
    // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of
    // 0x80 or more would be shifted into the sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 |
                                static_cast<uint32_t>(at[3]) << 24);
}

bool writeAt(FILE *file, long offset, const void *bytes, size_t size) {
    // The seek before each transfer also meets the C library's rule that an update stream needs a
    // positioning call between a read and a write, which matters for the index opened with "r+b".
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, size, file) == size;
}

bool readAt(FILE *file, long offset, void *bytes, size_t size) {
    // A short read counts as failure. On success the position is just behind the bytes read, and
    // readTemplateFile relies on that to go on sequentially.
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(bytes, 1, size, file) == size;
}

bool writeLe32At(FILE *file, long offset, int32_t value) {
    uint8_t b[4];
    putLe32(b, value);
    return writeAt(file, offset, b, 4);
}

long fileSize(FILE *file) {
    // Leaves the position at the end of the file, so a caller has to seek before it reads; the
    // callers here do so through readAt.
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    return std::ftell(file);
}

// The folder path and a separator, unless it already ends with one.
std::string folderPrefix(const char *folder) {
    // The length is bounded, so a folder buffer filled to its last byte without a zero is not read
    // beyond its size. An empty folder stays empty, which makes the resulting path relative to the
    // current directory.
    std::string path(folder, strnlen(folder, eng::kFormTemplateTextSize));
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path;
}

// A new index: magic, capacity, count 0, everything else zero.
int createIndex(const char *path) {
    // Opening with "wb" empties a file that already exists, so this may run only after the caller
    // has failed to open an index.
    FILE *file = std::fopen(path, "wb");
    if (file == nullptr) return ENG_ERR_OPEN;
    std::array<uint8_t, eng::kTemplateIndexSize> bytes{};
    std::memcpy(bytes.data(), kMagic, sizeof kMagic - 1);
    putLe32(bytes.data() + kCapacityAt, eng::kFormTemplateCapacity);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so its result counts as much as that of
    // the write. The close stands on its own line so that it also happens after a failed write.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? ENG_OK : ENG_ERR_OPEN;
}

// Line records of the long lines of one list, in list order.
void appendLineRecords(std::string &out, const RULED_LINE *head, bool horizontal) {
    // A null head is an empty list. Otherwise the list is a ring whose head carries no line, which
    // is why the walk starts at head->next and ends on returning to head.
    if (head == nullptr) return;
    // The minimum comes from the shared parameter table, so scaleFormTemplateParams must have run
    // for this page before any record is made.
    const int32_t minLength = eng::formTemplateParams[horizontal ? 0 : 1];
    for (const RULED_LINE *l = head->next; l != head; l = l->next) {
        // Both ends belong to the line, so x0 = 10 and x1 = 109 give 100. The 64-bit difference
        // cannot overflow for extreme coordinates.
        const int64_t length = horizontal ? int64_t{l->x1} - l->x0 + 1 : int64_t{l->y1} - l->y0 + 1;
        if (length < minLength) continue;
        uint8_t r[kLineRecord] = {};
        putLe32(r, l->x0);
        putLe32(r + 4, l->x1);
        putLe32(r + 8, l->y0);
        putLe32(r + 12, l->y1);
        const auto state = static_cast<uint16_t>(l->state);
        r[16] = static_cast<uint8_t>(state);
        r[17] = static_cast<uint8_t>(state >> 8);
        out.append(reinterpret_cast<const char *>(r), sizeof r);
    }
}

void putRect(uint8_t *at, const int32_t *rect) {
    for (int i = 0; i < 4; ++i) putLe32(at + 4 * i, rect[i]);
}

// The field's record as stored: TEMPLATE_FLD written value by value, the mode record's pointer
// slot zero.
void appendFieldRecord(std::string &out, const TEMPLATE_FLD &t) {
    uint8_t r[kFieldRecord] = {};
    putRect(r, t.box);
    // Rectangle i starts at 16 + 16 x i, so the last one, 49, ends at 816, where the piece count
    // follows. All 50 slots are written, whatever the count is.
    for (int i = 0; i < kRects; ++i) putRect(r + 16 + 16 * i, t.pieceRect[i]);
    putLe32(r + 816, t.pieceCount);
    for (int i = 0; i < kRects; ++i) putRect(r + 820 + 16 * i, t.delFldRect[i]);
    putLe32(r + 1620, t.delFldCount);
    putLe32(r + 1624, t.row);
    putLe32(r + 1628, t.col);
    // The pointer is cleared in a copy because an address means nothing once the file is read
    // again; appendFieldFromRecord puts the reader's own pointer into that slot.
    fmode mode = t.mode;
    mode.rubyInfo = nullptr;
    std::memcpy(r + 1632, &mode, sizeof mode);
    out.append(reinterpret_cast<const char *>(r), sizeof r);
}

// The whole template file. 1; -111 a field record could not be made (a null field).
int composeTemplateFile(std::string &out, const char *name, const FLD *fields,
                        const RuledLinePair *lines, int32_t nH, int32_t nV, int32_t nF) {
    // The name is cut to the longest length readTemplateFile accepts, one less than the text size,
    // so that a zero still fits behind it there.
    const size_t nameLength = strnlen(name, eng::kFormTemplateTextSize - 1);
    uint8_t header[kTemplateHeader] = {};
    putLe32(header, static_cast<int32_t>(nameLength));
    // The counts are the caller's, not counted here. They must equal the number of records
    // appended below, since the reader finds the vertical lines and the fields by these counts
    // alone.
    putLe32(header + 4, nH);
    putLe32(header + 8, nV);
    putLe32(header + 12, nF);
    out.assign(reinterpret_cast<const char *>(header), sizeof header);
    out.append(name, nameLength);
    appendLineRecords(out, lines != nullptr ? lines->horizontal : nullptr, true);
    appendLineRecords(out, lines != nullptr ? lines->vertical : nullptr, false);
    for (const FLD *f = fields->Np; f != fields; f = f->Np) {
        TEMPLATE_FLD record;
        // A failure leaves out half filled, but nothing is on disk yet: the caller writes the file
        // only after the whole text has been composed.
        if (fldToTemplateField(f, &record) != ENG_OK) return ENG_ERR_PARAM;
        appendFieldRecord(out, record);
    }
    return ENG_OK;
}

// The template file written whole. 1; -121 not created; -122 not written.
int writeTemplateFile(const std::string &path, const std::string &bytes) {
    // A file of the same number left by a registration that never raised the count is simply
    // replaced.
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return ENG_ERR_OPEN;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed ? ENG_OK : ENG_ERR_WRITE;
}

// A name entry as the database writes it: "@X", six digits and zeros.
bool validNameEntry(const char *entry) {
    // The entry is appended to the folder path, so this fixed shape keeps separators and dots out
    // of it. The zero required at byte 8 also ends the string: "@X000012" passes, "@X12" does not.
    if (entry[0] != '@' || entry[1] != 'X') return false;
    for (int i = 2; i < 8; ++i) {
        if (entry[i] < '0' || entry[i] > '9') return false;
    }
    return entry[8] == '\0';
}

// One field record read back into a new FLD of the list. 1; -111.
int appendFieldFromRecord(FLD **fields, const uint8_t *r, RubyInfo *modePointer) {
    // The field is linked into the list before it is filled, so after a later failure it still
    // belongs to the caller's list and is released with it.
    FLD *f = appendFld(fields);
    if (f == nullptr) return ENG_ERR_MEMORY;
    for (int i = 0; i < 4; ++i) f->Fbox[i] = getLe32(r + 4 * i);
    f->row = getLe32(r + 1624);
    f->col = getLe32(r + 1628);
    std::memcpy(&f->mode, r + 1632, sizeof f->mode);
    // Must follow the memcpy, which has just overwritten the whole mode with the file's bytes, the
    // pointer slot included.
    f->mode.rubyInfo = modePointer;
    const uint8_t stored[3] = {f->mode.judgeKeisen, f->mode.hline, f->mode.vline};
    for (int i = 0; i < 3; ++i) {
        // Only 0 and 1 are kept as line modes; a larger value is replaced by the matching general
        // setting. With modes {2, 0, 1} and judgeKeisen 1 the result is {1, 0, 1}.
        if (f->mode.templateLineMode[i] > 1) f->mode.templateLineMode[i] = stored[i];
    }
    // The list is emptied even when no piece is read below, so that delp holds the stored pieces
    // and nothing else.
    freeRecgList(&f->delp);
    const int32_t pieces = getLe32(r + 816);
    // The count comes from the file and is held to 1 to 50 so that the reads stay inside the
    // rectangle table. A count outside that range means no pieces, not an error.
    if (f->mode.registerDel == 1 && pieces >= 1 && pieces <= kRects) {
        for (int i = 0; i < pieces; ++i) {
            RECG *piece = appendRecg(&f->delp);
            if (piece == nullptr) return ENG_ERR_MEMORY;
            for (int k = 0; k < 4; ++k) piece->box[k] = getLe32(r + 16 + 16 * i + 4 * k);
        }
    }
    const int32_t deleted = getLe32(r + 1620);
    if (deleted >= 1 && deleted <= kRects) {
        for (int i = 0; i < deleted; ++i) {
            FLD *d = appendFld(&f->delfld);
            if (d == nullptr) return ENG_ERR_MEMORY;
            for (int k = 0; k < 4; ++k) d->Fbox[k] = getLe32(r + 820 + 16 * i + 4 * k);
        }
    }
    return ENG_OK;
}

// Both line lists of the file appended to lines. 1; -123; -111.
int readLineRecords(FILE *file, RULED_LINE **list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uint8_t r[kLineRecord];
        if (std::fread(r, 1, sizeof r, file) != sizeof r) return ENG_ERR_READ;
        RULED_LINE *l = appendRuledLine(list);
        if (l == nullptr) return ENG_ERR_MEMORY;
        l->x0 = getLe32(r);
        l->x1 = getLe32(r + 4);
        l->y0 = getLe32(r + 8);
        l->y1 = getLe32(r + 12);
        // The two bytes are joined as an int and narrowed to 16 bits, which brings back the sign
        // of a negative state.
        l->state = static_cast<int16_t>(r[16] | r[17] << 8);
        // This mark is not in the file; every line read from a template gets it.
        l->fixed = 1;
    }
    return ENG_OK;
}

// The body of loadFormTemplate on an open template file.
int readTemplateFile(FILE *file, FLD **fields, RuledLinePair *lines, char *name,
                     RubyInfo *modePointer) {
    const long size = fileSize(file);
    uint8_t header[16];
    if (size < 0 || !readAt(file, 0, header, sizeof header)) return ENG_ERR_READ;
    const int32_t nameLength = getLe32(header), nH = getLe32(header + 4);
    const int32_t nV = getLe32(header + 8), nF = getLe32(header + 12);
    // A negative count has to go before the size sum, where it could cancel out the other parts
    // and make a short file look long enough.
    if (nameLength < 0 || nH < 0 || nV < 0 || nF < 0) return ENG_ERR_READ;
    if (nameLength > eng::kFormTemplateTextSize - 1) return ENG_ERR_READ;
    // With a name of 8 bytes, 10 horizontal and 5 vertical lines and 2 fields this is 64 + 8 + 300
    // + 3504 = 3876. The 64-bit sum cannot wrap for any counts, and extra bytes at the end of the
    // file are accepted.
    const int64_t needed = kTemplateHeader + int64_t{nameLength} +
                           kLineRecord * (int64_t{nH} + nV) + kFieldRecord * int64_t{nF};
    if (needed > size) return ENG_ERR_READ;

    // This read also sets the position for the sequential line reads. With an empty name it reads
    // nothing but still seeks to 64. The name buffer must hold kFormTemplateTextSize bytes.
    if (!readAt(file, kTemplateHeader, name, static_cast<size_t>(nameLength))) return ENG_ERR_READ;
    name[nameLength] = '\0';

    // The line lists are replaced only once the header and the name are good. The field list is
    // not emptied here but appended to, so a caller wanting this template alone must free it
    // first.
    freeRuledLineList(&lines->horizontal);
    freeRuledLineList(&lines->vertical);
    int status = readLineRecords(file, &lines->horizontal, nH);
    if (status == ENG_OK) status = readLineRecords(file, &lines->vertical, nV);
    if (status != ENG_OK) return status;

    for (int32_t i = 0; i < nF; ++i) {
        uint8_t r[kFieldRecord];
        if (std::fread(r, 1, sizeof r, file) != sizeof r) return ENG_ERR_READ;
        status = appendFieldFromRecord(fields, r, modePointer);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

}  // namespace

namespace eng {

int writeTemplateFeature(int32_t k, int32_t t, int32_t value, FILE *index) {
    // Feature 2 of template 5 lies at 576 + 4 x (300 x 2 + 5) = 2996. On failure the index is
    // closed here, so the caller must neither use nor close it again.
    if (writeLe32At(index, kFeaturesAt + 4 * (kFormTemplateCapacity * long{k} + t), value))
        return ENG_OK;
    std::fclose(index);
    return ENG_ERR_WRITE;
}

int buildTemplateFilePath(std::string *path, const FormTemplateDb *db, const char *prefix) {
    char digits[16];
    // The number is db->count, so the caller has to refresh the count from the index first; the
    // name entry stored later must carry the same number.
    std::snprintf(digits, sizeof digits, "%06d", db->count);
    *path = folderPrefix(db->folder) + prefix + digits;
    return path->empty() ? ENG_NOTHING : ENG_OK;
}

int readTemplateCount(int32_t *count, FILE *index) {
    uint8_t head[28];
    // Demanding the full index size up front means every flag, feature and name offset below the
    // capacity lies inside the file.
    if (fileSize(index) < kTemplateIndexSize || !readAt(index, 0, head, sizeof head))
        return ENG_ERR_READ;
    if (std::memcmp(head, kMagic, sizeof kMagic) != 0) return ENG_ERR_READ;
    const int32_t n = getLe32(head + kCountAt);
    // Later code sizes its allocations and indexes the tables by this count, so it is refused
    // outside 0 to 300.
    if (n < 0 || n > kFormTemplateCapacity) return ENG_ERR_READ;
    *count = n;
    return ENG_OK;
}

int loadTemplateIndexFlags(FILE **index, FormTemplateDb *db, uint8_t **flags, int32_t *count) {
    *index = nullptr;
    *flags = nullptr;
    *count = 0;
    // On success the open index passes to the caller, who closes it, together with the flags, to
    // be freed with engineFree. An index with count 0 also succeeds, with flags left null, so the
    // count must be tested before the flags are used.
    FILE *file = std::fopen(db->indexPath, "rb");
    if (file == nullptr) return ENG_ERR_OPEN;
    int32_t n = 0;
    if (readTemplateCount(&n, file) != ENG_OK) {
        std::fclose(file);
        return ENG_ERR_READ;
    }
    if (n > 0) {
        auto *bytes = static_cast<uint8_t *>(engineCalloc(static_cast<unsigned long>(n), 1));
        if (bytes == nullptr) {
            std::fclose(file);
            return ENG_ERR_MEMORY;
        }
        if (!readAt(file, kFlagsAt, bytes, static_cast<size_t>(n))) {
            engineFree(bytes);
            std::fclose(file);
            return ENG_ERR_READ;
        }
        *flags = bytes;
    }
    db->count = n;
    *count = n;
    *index = file;
    return ENG_OK;
}

int buildTemplatePathFromIndex(std::string *path, const FormTemplateDb *db, int32_t t,
                               FILE *index) {
    // The bound is the capacity, not the count. A slot never written is all zeros and is turned
    // away by validNameEntry.
    if (t < 0 || t >= kFormTemplateCapacity) return ENG_ERR_READ;
    char entry[kNameEntry];
    if (!readAt(index, kNamesAt + kNameEntry * long{t}, entry, sizeof entry)) return ENG_ERR_READ;
    if (!validNameEntry(entry)) return ENG_ERR_READ;
    *path = folderPrefix(db->folder) + entry;
    return ENG_OK;
}

int loadFormTemplate(FLD **fields, RuledLinePair *lines, int32_t t, FormTemplateDb *db, char *name,
                     RubyInfo *modePointer, FILE *index) {
    std::string path;
    // The index stays open and remains the caller's on every path; only the template file opened
    // here is closed here.
    if (buildTemplatePathFromIndex(&path, db, t, index) != ENG_OK) return ENG_ERR_READ;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return ENG_ERR_OPEN;
    const int status = readTemplateFile(file, fields, lines, name, modePointer);
    std::fclose(file);
    return status;
}

/*
 * registerFormTemplate
 *   Steps: parameters scaled to the page; the folder made when missing (directly, never
 *   through a shell); the index made when missing; the count read and checked; the template
 *   file written; features, flag byte and name entry written; the count raised last.
 */
int registerFormTemplate(FormTemplateDb *db, const FLD *fields, const RuledLinePair *lines,
                         const CPict *page) {
    if (db == nullptr || page == nullptr) return ENG_ERR_PARAM;
    // Has to precede the features and the line records, as both depend on the parameters for this
    // page's resolution.
    scaleFormTemplateParams(page->res);
    const int32_t fieldCount = countFld(fields);
    // Tested before the disk is touched, so a page without fields leaves no folder or index
    // behind.
    if (fieldCount == 0) return ENG_ERR_NOTHING_TO_DO;

    std::error_code ec;
    const std::filesystem::path folder(
        std::string(db->folder, strnlen(db->folder, kFormTemplateTextSize)));
    if (!std::filesystem::is_directory(folder, ec)) {
        // Only the last folder of the path is made; a missing parent is an error. The ec forms
        // report failure without throwing.
        if (!std::filesystem::create_directory(folder, ec) || ec) return ENG_ERR_OPEN;
    }
    if (FILE *probe = std::fopen(db->indexPath, "rb"); probe != nullptr) {
        std::fclose(probe);
    } else if (createIndex(db->indexPath) != ENG_OK) {
        return ENG_ERR_OPEN;
    }

    // "r+b" changes the index in place and needs it to exist, hence the creation step above.
    FILE *index = std::fopen(db->indexPath, "r+b");
    if (index == nullptr) return ENG_ERR_OPEN;
    int32_t n = 0;
    if (readTemplateCount(&n, index) != ENG_OK) {
        std::fclose(index);
        return ENG_ERR_READ;
    }
    if (n >= kFormTemplateCapacity) {
        std::fclose(index);
        return ENG_ERR_WRITE;
    }
    db->count = n;

    int32_t features[kTemplateFeatureCount + 1];
    computeTemplateFeatures(features, lines, page->cje, page->height);
    features[kTemplateFeatureCount] = fieldCount;

    std::string path;
    if (buildTemplateFilePath(&path, db, kPrefix) != ENG_OK) {
        std::fclose(index);
        return ENG_ERR_NO_TEMPLATE_PATH;
    }
    std::string bytes;
    // The first two features serve as the line counts of the header, so they have to count exactly
    // the lines that appendLineRecords lets through.
    int status =
        composeTemplateFile(bytes, db->name, fields, lines, features[0], features[1], fieldCount);
    // The template file comes before any change to the index, so a failure here leaves the index
    // as it was and the next registration takes the same number.
    if (status == ENG_OK) status = writeTemplateFile(path, bytes);
    if (status != ENG_OK) {
        std::fclose(index);
        return status;
    }

    for (int k = 0; k <= kTemplateFeatureCount; ++k) {
        status = writeTemplateFeature(k, n, features[k], index);
        if (status != ENG_OK) return status;  // the index is closed
    }
    // A new template starts disabled: matching passes over flag 0 until setFormTemplateFlag sets
    // it to 1.
    const uint8_t flag = 0;
    char entry[kNameEntry] = {};
    std::snprintf(entry, sizeof entry, "%s%06d", kPrefix, n);
    // The chain stops at the first failure, and the flush pushes the entry out before the count is
    // written. If it stops early, the count is still n and the next registration overwrites slot
    // n.
    const bool written = writeAt(index, kFlagsAt + n, &flag, 1) &&
                         writeAt(index, kNamesAt + kNameEntry * long{n}, entry, sizeof entry) &&
                         std::fflush(index) == 0 && writeLe32At(index, kCountAt, n + 1);
    // The close is tested first so that it happens even when a write has failed.
    if (std::fclose(index) != 0 || !written) return ENG_ERR_WRITE;
    db->count = n + 1;
    return ENG_OK;
}

int setFormTemplateFlag(FormTemplateDb *db, int32_t t, int32_t flag) {
    if (db == nullptr || (flag != 0 && flag != 1 && flag != 254)) return ENG_ERR_PARAM;
    FILE *index = std::fopen(db->indexPath, "r+b");
    if (index == nullptr) return ENG_ERR_OPEN;
    int32_t n = 0;
    int status = readTemplateCount(&n, index);
    // The bound is the count, so a flag can be set only for a registered template.
    if (status == ENG_OK && (t < 0 || t >= n)) status = ENG_ERR_PARAM;
    if (status == ENG_OK) {
        const auto byte = static_cast<uint8_t>(flag);
        if (!writeAt(index, kFlagsAt + t, &byte, 1)) status = ENG_ERR_WRITE;
    }
    // The index is closed whatever the status, and an earlier error is not replaced by a failed
    // close.
    if (std::fclose(index) != 0 && status == ENG_OK) status = ENG_ERR_WRITE;
    return status;
}

}  // namespace eng
