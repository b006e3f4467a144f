/*
 * result_file.cpp: saving a recognition result to a file and loading it back.
 *
 *   File         writeResultFile, readResultFile
 *   Records      field (168 bytes), line (44 bytes), character (80 bytes), user field (the
 *                200-byte FLD with its pointer slots zero)
 *
 * Layout: title length (16-bit) and title, a value, the user fields each with its deleted
 * fields, the CellStruct's second, third, fourth, first and fifth lists, the two history
 * counters, and the ten history entries as the CellStruct. A field list is a 32-bit count and
 * per field its record, its deleted pieces, its lines (each followed by its Rp and Rrp
 * characters), its deleted fields and its sub-fields (the last two as field lists).
 */
#include <cstdio>
#include <cstring>

#include "enomen.h"
#include "result_file.h"

namespace {

// Sizes of the fixed records. The offsets in the writers and readers below must stay in step with
// each other and with these sizes: a field is 80 bytes of values, the 72-byte mode at 80 and four
// 32-bit counts from 152, which ends at 168.
constexpr size_t kFieldBytes = 168;
constexpr size_t kLineBytes = 44;
constexpr size_t kCharBytes = 80;
constexpr size_t kUserFieldBytes = 200;
// User fields go to the file as raw memory and the mode is copied whole into the field record, so
// a change in the size of either struct would change the file format; these checks stop the build
// instead.
static_assert(sizeof(FLD) == kUserFieldBytes);
static_assert(sizeof(fmode) == 72);
// Sub-fields and deleted fields nest; a file that nests deeper than this is damaged.
constexpr int kMaxDepth = 32;

// Copies through memcpy because record offsets need not suit the alignment of T. The number of
// bytes stored is the size of the argument's type, so a member whose type changes would also
// change its slot. Bytes keep the machine's own order.
template <typename T>
void put(unsigned char *at, T value) {
    std::memcpy(at, &value, sizeof value);
}

template <typename T>
T get(const unsigned char *at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The mode record as stored: its ruby pointer slot zero.
void putMode(unsigned char *at, const fmode &mode) {
    // Works on a copy so that the caller's mode keeps its pointer; an address would mean nothing
    // to the process that loads the file.
    fmode copy = mode;
    copy.rubyInfo = nullptr;
    std::memcpy(at, &copy, sizeof copy);
}

// Once a write fails, ok stays false and later writes are skipped, so the record writers return
// nothing and writeResultFile looks at ok just once, at the end.
struct Writer {
    FILE *file;
    bool ok = true;
    void bytes(const void *p, size_t n) {
        // A length of zero never reaches fwrite, which lets a null title pass through with length
        // 0.
        if (ok && n != 0) ok = std::fwrite(p, 1, n, file) == n;
    }
    template <typename T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
};

// Packs one character at fixed offsets: four arrays fill bytes 0 to 65 (16 + 20 + 20 + 10), the
// single values follow. Bytes 75, 78 and 79 stay zero. The alternatives on Dp, the score and
// recgValueA to recgValueE are not stored.
void writeChar(Writer &w, const RECG &c) {
    unsigned char r[kCharBytes] = {};
    std::memcpy(r, c.box, 16);
    std::memcpy(r + 16, c.code, 20);
    std::memcpy(r + 36, c.dist, 20);
    std::memcpy(r + 56, c.candFlag, 10);
    put(r + 66, c.candCount);
    put(r + 68, c.PASS);
    put(r + 70, c.recgWordA);
    put(r + 72, c.recgWordB);
    // Only the low 8 bits of attr are kept; readChars gives back a value from 0 to 255.
    r[74] = static_cast<unsigned char>(c.attr & 0xFF);
    put(r + 76, c.outCode);
    w.bytes(r, sizeof r);
}

// Writes no count of its own. The owner's record, written before, holds the count from countRecg,
// and the reader relies on that to know where the characters end.
void writeChars(Writer &w, const RECG *head) {
    if (head == nullptr) return;
    for (const RECG *c = head->Np; c != head; c = c->Np) writeChar(w, *c);
}

void writeFieldList(Writer &w, const FLD *head);

// Writes the record first, since its counts tell readField what follows, then deleted pieces,
// lines, deleted fields and sub-fields. Recurses through writeFieldList for the last two.
void writeField(Writer &w, const FLD &f) {
    unsigned char r[kFieldBytes] = {};
    std::memcpy(r, f.Fbox, 16);
    const int32_t ints[] = {f.row, f.col, f.tblX, f.tblY, f.tblWidth, f.tblHeight};
    std::memcpy(r + 16, ints, sizeof ints);
    put(r + 40, f.alignX);
    put(r + 42, f.alignY);
    put(r + 44, f.cellConnectGroup);
    std::memcpy(r + 46, f.enclose, 8);
    put(r + 54, f.lineThickness);
    std::memcpy(r + 56, f.cellThickness, 8);
    // Six 16-bit values fill bytes 64 to 75; 76 to 79 stay zero and the mode starts at 80.
    const int16_t shorts[] = {f.rectW, f.rectH, f.interW, f.lineH, f.fldValueA, f.flag};
    std::memcpy(r + 64, shorts, sizeof shorts);
    putMode(r + 80, f.mode);
    // The counts stand in the order lines, sub-fields, deleted pieces, deleted fields, which is
    // not the order in which those parts follow the record.
    put(r + 152, static_cast<int32_t>(countLineFld(f.Lp)));
    put(r + 156, static_cast<int32_t>(countFld(f.subfld)));
    put(r + 160, static_cast<int32_t>(countRecg(f.delp)));
    put(r + 164, static_cast<int32_t>(countFld(f.delfld)));
    w.bytes(r, sizeof r);
    writeChars(w, f.delp);
    if (f.Lp != nullptr) {
        for (const LINE_FLD *l = f.Lp->Np; l != f.Lp; l = l->Np) {
            unsigned char lr[kLineBytes] = {};
            std::memcpy(lr, l->box, 16);
            put(lr + 16, static_cast<int32_t>(countRecg(l->Rp)));
            put(lr + 20, static_cast<int32_t>(countRecg(l->Rrp)));
            lr[24] = l->lineByteA;
            lr[25] = l->lineByteB;
            std::memcpy(lr + 26, l->lineWord, 16);
            w.bytes(lr, sizeof lr);
            writeChars(w, l->Rp);
            writeChars(w, l->Rrp);
        }
    }
    // A nested list is written only when it has nodes, and then starts with its own count. The
    // count in the record therefore only tells the reader whether the list is there.
    if (countFld(f.delfld) != 0) writeFieldList(w, f.delfld);
    if (countFld(f.subfld) != 0) writeFieldList(w, f.subfld);
}

void writeFieldList(Writer &w, const FLD *head) {
    w.value(static_cast<int32_t>(countFld(head)));
    if (head == nullptr) return;
    for (const FLD *f = head->Np; f != head; f = f->Np) writeField(w, *f);
}

// The order of the five lists is part of the format, and readCells must take them in the same
// order, as nothing in the file names a list.
void writeCells(Writer &w, const CellStruct &cells) {
    writeFieldList(w, cells.layoutFld);
    writeFieldList(w, cells.hRuleFld);
    writeFieldList(w, cells.vRuleFld);
    writeFieldList(w, cells.userFld);
    writeFieldList(w, cells.restoreFld);
}

// The 200-byte user field: the FLD as it lies in memory, its link and list slots zero.
void writeUserField(Writer &w, const FLD &f) {
    // Changes a copy, so the caller's field keeps its links and lists. Its deleted fields are
    // written separately by writeResultFile.
    FLD copy = f;
    copy.Bp = copy.Np = nullptr;
    copy.delp = nullptr;
    copy.Lp = nullptr;
    copy.subfld = copy.delfld = nullptr;
    copy.mode.rubyInfo = nullptr;
    w.bytes(&copy, sizeof copy);
}

// Unlike Writer it remembers no failure, so each call must be checked. A short read counts as a
// failure.
struct Reader {
    FILE *file;
    bool read(void *p, size_t n) { return n == 0 || std::fread(p, 1, n, file) == n; }
};

// Appends count characters to list; a count of zero or less reads nothing and leaves the list as
// it was. Each record is read before its node is taken, so a short file adds no half-filled node.
// On failure the characters already read stay in the list.
int readChars(Reader &r, RECG **list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        unsigned char b[kCharBytes];
        if (!r.read(b, sizeof b)) return ENG_ERR_READ;
        RECG *c = appendRecg(list);
        if (c == nullptr) return ENG_ERR_MEMORY;
        std::memcpy(c->box, b, 16);
        std::memcpy(c->code, b + 16, 20);
        std::memcpy(c->dist, b + 36, 20);
        std::memcpy(c->candFlag, b + 56, 10);
        c->candCount = get<int16_t>(b + 66);
        // PASS may come back as a ring or chain value, but the new node's Dp is null, so freeing
        // the list later looks for no alternatives.
        c->PASS = get<int16_t>(b + 68);
        c->recgWordA = get<uint16_t>(b + 70);
        c->recgWordB = get<uint16_t>(b + 72);
        c->attr = b[74];
        c->outCode = get<uint16_t>(b + 76);
        c->score = 0;
        c->recgValueA = c->recgValueB = c->recgValueC = c->recgValueD = c->recgValueE = 0;
    }
    return ENG_OK;
}

int readFieldList(Reader &r, FLD **list, int depth);

// Reverses writeField. The field joins the list before its nested parts are read, so after a
// failure the partly filled field is still reachable through list and can be released with it.
int readField(Reader &r, FLD **list, int depth) {
    unsigned char b[kFieldBytes];
    if (!r.read(b, sizeof b)) return ENG_ERR_READ;
    FLD *f = appendFld(list);
    if (f == nullptr) return ENG_ERR_MEMORY;
    std::memcpy(f->Fbox, b, 16);
    int32_t ints[6];
    std::memcpy(ints, b + 16, sizeof ints);
    f->row = ints[0];
    f->col = ints[1];
    f->tblX = ints[2];
    f->tblY = ints[3];
    f->tblWidth = ints[4];
    f->tblHeight = ints[5];
    f->alignX = get<int16_t>(b + 40);
    f->alignY = get<int16_t>(b + 42);
    f->cellConnectGroup = get<int16_t>(b + 44);
    std::memcpy(f->enclose, b + 46, 8);
    f->lineThickness = get<int16_t>(b + 54);
    std::memcpy(f->cellThickness, b + 56, 8);
    int16_t shorts[6];
    std::memcpy(shorts, b + 64, sizeof shorts);
    f->rectW = shorts[0];
    f->rectH = shorts[1];
    f->interW = shorts[2];
    f->lineH = shorts[3];
    f->fldValueA = shorts[4];
    f->flag = shorts[5];
    std::memcpy(&f->mode, b + 80, sizeof f->mode);
    // The slot was stored as zero; setting it again keeps an address in a damaged file from being
    // used as a pointer.
    f->mode.rubyInfo = nullptr;
    const int32_t lines = get<int32_t>(b + 152);
    const int32_t subs = get<int32_t>(b + 156);
    const int32_t pieces = get<int32_t>(b + 160);
    const int32_t deleted = get<int32_t>(b + 164);
    // The parts are read in the order writeField wrote them, not in the order of their counts.
    // Once status is not ENG_OK, the parts after it are skipped.
    int status = readChars(r, &f->delp, pieces);
    for (int32_t i = 0; i < lines && status == ENG_OK; ++i) {
        unsigned char lb[kLineBytes];
        if (!r.read(lb, sizeof lb)) return ENG_ERR_READ;
        LINE_FLD *l = appendLineFld(&f->Lp);
        if (l == nullptr) return ENG_ERR_MEMORY;
        std::memcpy(l->box, lb, 16);
        l->lineByteA = lb[24];
        l->lineByteB = lb[25];
        std::memcpy(l->lineWord, lb + 26, 16);
        status = readChars(r, &l->Rp, get<int32_t>(lb + 16));
        if (status == ENG_OK) status = readChars(r, &l->Rrp, get<int32_t>(lb + 20));
    }
    if (status == ENG_OK && deleted > 0) status = readFieldList(r, &f->delfld, depth + 1);
    if (status == ENG_OK && subs > 0) status = readFieldList(r, &f->subfld, depth + 1);
    return status;
}

int readFieldList(Reader &r, FLD **list, int depth) {
    // Top-level lists are depth 0 and each nesting adds one, so depths 0 to 32 are read and a list
    // at depth 33 gives ENG_ERR_READ. This bounds the recursion on a damaged file.
    if (depth > kMaxDepth) return ENG_ERR_READ;
    int32_t count = 0;
    if (!r.read(&count, sizeof count)) return ENG_ERR_READ;
    for (int32_t i = 0; i < count; ++i) {
        const int status = readField(r, list, depth);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

int readCells(Reader &r, CellStruct &cells) {
    int status = readFieldList(r, &cells.layoutFld, 0);
    if (status == ENG_OK) status = readFieldList(r, &cells.hRuleFld, 0);
    if (status == ENG_OK) status = readFieldList(r, &cells.vRuleFld, 0);
    if (status == ENG_OK) status = readFieldList(r, &cells.userFld, 0);
    if (status == ENG_OK) status = readFieldList(r, &cells.restoreFld, 0);
    return status;
}

// A user field over a new node: its data from the file, its links kept, no lists.
int readUserField(Reader &r, FLD **list) {
    FLD stored;
    if (!r.read(&stored, sizeof stored)) return ENG_ERR_READ;
    FLD *f = appendFld(list);
    if (f == nullptr) return ENG_ERR_MEMORY;
    // The assignment of the stored record overwrites the whole node, including the ring links
    // appendFld set. They are saved here and put back after it, or the list would be broken.
    FLD *back = f->Bp;
    FLD *next = f->Np;
    *f = stored;
    f->Bp = back;
    f->Np = next;
    f->delp = nullptr;
    f->Lp = nullptr;
    f->subfld = nullptr;
    f->delfld = nullptr;
    f->mode.rubyInfo = nullptr;
    return ENG_OK;
}

// Title, value and user fields.
int readHeader(Reader &r, FLD **userFlds, char *title, size_t titleSize, int16_t *value) {
    int16_t length = 0;
    // The length is signed, so a negative one marks a damaged file.
    if (!r.read(&length, sizeof length) || length < 0) return ENG_ERR_READ;
    if (title != nullptr && titleSize > 0) title[0] = '\0';
    for (int16_t i = 0; i < length; ++i) {
        char c;
        if (!r.read(&c, 1)) return ENG_ERR_READ;
        // Keeps what fits with its terminator but still reads every byte, so that the file stands
        // at the value afterwards. With titleSize 4 and the title "report", i = 0 to 2 are stored,
        // giving "rep", and the other three bytes are dropped.
        if (title != nullptr && static_cast<size_t>(i) + 1 < titleSize) {
            title[i] = c;
            title[i + 1] = '\0';
        }
    }
    int16_t stored = 0;
    if (!r.read(&stored, sizeof stored)) {
        // Only a failure at the value itself sets -1; when the title cannot be read, *value is
        // left untouched.
        if (value != nullptr) *value = -1;
        return ENG_ERR_READ;
    }
    if (value != nullptr) *value = stored;
    int16_t users = 0;
    if (!r.read(&users, sizeof users)) return ENG_ERR_READ;
    for (int16_t u = 0; u < users; ++u) {
        int status = readUserField(r, userFlds);
        if (status != ENG_OK) return status;
        // The field just appended is the last of the ring, which the head's Bp points to. Its
        // deleted fields follow it in the file and go to its own list.
        FLD *user = (*userFlds)->Bp;
        int16_t deleted = 0;
        if (!r.read(&deleted, sizeof deleted)) return ENG_ERR_READ;
        for (int16_t d = 0; d < deleted; ++d) {
            status = readUserField(r, &user->delfld);
            if (status != ENG_OK) return status;
        }
    }
    return ENG_OK;
}

int readWhole(Reader &r, CellStruct *cells) {
    // The readers append, so the old lists must go first or the loaded fields would be added
    // behind them.
    freeCellStructLists(cells);
    int status = readCells(r, *cells);
    if (status != ENG_OK) return status;
    ResultHistory *history = resultHistory();
    // Done only after the cells have been read: a failure there returns with the previous history
    // still in place.
    clearResultHistory();
    if (!r.read(history->counters, sizeof history->counters)) return ENG_ERR_READ;
    for (CellStruct &entry : history->entries) {
        status = readCells(r, entry);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

}  // namespace

int writeResultFile(const FLD *userFlds, const char *title, int16_t value, const CellStruct *cells,
                    const char *path) {
    ResultHistory *history = resultHistory();
    // Null cells are accepted while the first history counter is not zero; five empty lists then
    // take the place of the cells.
    if (cells == nullptr && history->counters[0] == 0) return ENG_ERR_NOTHING_TO_DO;
    const size_t titleLength = title != nullptr ? std::strlen(title) : 0;
    // The length is stored in 16 bits, so a title over 32767 bytes is refused. This comes before
    // fopen, whose "wb" would already have emptied an existing file.
    if (titleLength > INT16_MAX) return ENG_ERR_PARAM;
    if (path == nullptr) return ENG_ERR_OPEN;
    FILE *file = std::fopen(path, "wb");
    if (file == nullptr) return ENG_ERR_OPEN;
    Writer w{file};
    w.value(static_cast<int16_t>(titleLength));
    w.bytes(title, titleLength);
    w.value(value);
    w.value(static_cast<int16_t>(countFld(userFlds)));
    if (userFlds != nullptr) {
        for (const FLD *f = userFlds->Np; f != userFlds; f = f->Np) {
            writeUserField(w, *f);
            w.value(static_cast<int16_t>(countFld(f->delfld)));
            if (f->delfld != nullptr) {
                for (const FLD *d = f->delfld->Np; d != f->delfld; d = d->Np) writeUserField(w, *d);
            }
        }
    }
    const CellStruct empty{};
    writeCells(w, cells != nullptr ? *cells : empty);
    w.bytes(history->counters, sizeof history->counters);
    for (const CellStruct &entry : history->entries) writeCells(w, entry);
    const bool written = w.ok;
    // Buffered data may reach the file only at fclose, so its result counts as well. An earlier
    // write failure takes precedence over a close failure.
    if (std::fclose(file) != 0) return written ? ENG_ERR_CLOSE : ENG_ERR_WRITE;
    return written ? ENG_OK : ENG_ERR_WRITE;
}

int readResultFile(FLD **userFlds, char *title, size_t titleSize, int16_t *value, CellStruct *cells,
                   const char *path, int whole) {
    // Cells are required even when whole is 0, although only the header is read then and they stay
    // unchanged.
    if (cells == nullptr) return ENG_ERR_NOTHING_TO_DO;
    if (userFlds == nullptr) return ENG_ERR_PARAM;
    FILE *file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        // A file that cannot be opened, or a null path, also clears the result history, whatever
        // whole says.
        clearResultHistory();
        return ENG_ERR_OPEN;
    }
    Reader r{file};
    int status = readHeader(r, userFlds, title, titleSize, value);
    if (status == ENG_OK && whole != 0) status = readWhole(r, cells);
    // The file is closed on every path from here, and a close failure is reported only when
    // reading went well, so the first error is the one returned.
    if (std::fclose(file) != 0 && status == ENG_OK) status = ENG_ERR_CLOSE;
    return status;
}
