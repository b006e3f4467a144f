/*
 * layout_text.cpp: renders a card as layout text by kind and reads the text back.
 *
 *   renderLayoutText, renderLayoutTextFull, renderLayoutTextGrouped, the block renderers,
 *   readLayoutTextStats, readLayoutTextPairs, readLayoutTextGraph, freeLayoutRecords,
 *   freeGraphRecords, the character arrays
 *
 * A block is built in three parts (the kind's characters, its "////" line lines and its
 * "****" character lines), each held to 65,534 bytes; a block that would pass that is left
 * out whole. The parts are then poured into the line array behind the block's header, every
 * newline starting the next line.
 */
#include "layout_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "select_alloc.h"
#include "text_predicates.h"

namespace wqs {

namespace {

constexpr int kPartLimit = 65534;
constexpr int kMaxCandidates = 10;
// The room kept is 32 bytes here and 40 for B and C. It is tested before a line is formatted.
// Lines with ten candidates are longer than that, so Part::add still has the last word on the
// limit.
constexpr int kCharLinePartA = 65502;  /* character-line part before a line, rendering A */
constexpr int kCharLinePartBC = 65494; /* renderings B and C */

struct KindHeaderRow {
    char kind;
    const char *header;
};

/* The header of each kind, Shift_JIS; the comments show them in plain text. */
const KindHeaderRow kHeaders[kLayoutKinds] = {
    {'A', "[001:\x90\xA9]"},                         /* [001:姓] */
    {'B', "[002:\x96\xBC]"},                         /* [002:名] */
    {'a', "[003:\x90\xA9\x82\xA9\x82\xC8]"},         /* [003:姓かな] */
    {'b', "[004:\x96\xBC\x82\xA9\x82\xC8]"},         /* [004:名かな] */
    {'d', "[005:\x90\xA9\x89p\x8E\x9A]"},            /* [005:姓英字] */
    {'e', "[006:\x96\xBC\x89p\x8E\x9A]"},            /* [006:名英字] */
    {'C', "[010:\x8E\xD0\x96\xBC]"},                 /* [010:社名] */
    {'c', "[011:\x8E\xD0\x96\xBC\x82\xE6\x82\xDD]"}, /* [011:社名よみ] */
    {'D',
     "[012:\x96\xF0\x90"
     "E]"},                                            /* [012:役職] */
    {'E', "[013:\x8F\x8A\x91\xAE]"},                   /* [013:所属] */
    {'W', "[020:\x8Cg\x91\xD1]"},                      /* [020:携帯] */
    {'X', "[030:e-mail]"},                             /* [030:e-mail] */
    {'Z', "[040:URL]"},                                /* [040:URL] */
    {'M', "[101:\x8E\x96\x8B\xC6\x8F\x8A_A]"},         /* [101:事業所_A] */
    {'I', "[110:\x8D\x91\x96\xBC]"},                   /* [110:国名] */
    {'O', "[111:\x97X\x95\xD6\x94\xD4\x8D\x86\x82`]"}, /* [111:郵便番号Ａ] */
    {'Q', "[112:\x93s\x93\xB9\x95{\x8C\xA7]"},         /* [112:都道府県] */
    {'R', "[113:\x8Es\x8B\xE6\x92\xAC\x91\xBA]"},      /* [113:市区町村] */
    {'S', "[114:\x94\xD4\x92n]"},                      /* [114:番地] */
    {'T', "[115:\x8C\x9A\x95\xA8\x96\xBC]"},           /* [115:建物名] */
    {'U',
     "[120:\x82s\x82"
     "d\x82k]"}, /* [120:ＴＥＬ] */
    {'V',
     "[121:\x82"
     "e\x82`\x82w]"},                          /* [121:ＦＡＸ] */
    {'m', "[201:\x8E\x96\x8B\xC6\x8F\x8A_B]"}, /* [201:事業所_B] */
    {'i', "[210:\x8D\x91\x96\xBC]"},           /* [210:国名] */
    {'o',
     "[211:\x97X\x95\xD6\x94\xD4\x8D\x86\x82"
     "a]"},                                       /* [211:郵便番号Ｂ] */
    {'q', "[212:\x93s\x93\xB9\x95{\x8C\xA7]"},    /* [212:都道府県] */
    {'r', "[213:\x8Es\x8B\xE6\x92\xAC\x91\xBA]"}, /* [213:市区町村] */
    {'s', "[214:\x94\xD4\x92n]"},                 /* [214:番地] */
    {'t', "[215:\x8C\x9A\x95\xA8\x96\xBC]"},      /* [215:建物名] */
    {'u',
     "[220:\x82s\x82"
     "d\x82k]"}, /* [220:ＴＥＬ] */
    {'v',
     "[221:\x82"
     "e\x82`\x82w]"}, /* [221:ＦＡＸ] */
    {'1',
     "[901:\x93"
     "d\x98"
     "b\x95t\x91\xAE\x8C\xEA]"},              /* [901:電話付属語] */
    {'2', "[902:FAX\x95t\x91\xAE\x8C\xEA]"},  /* [902:FAX付属語] */
    {'3', "[903:TELX\x95t\x91\xAE\x8C\xEA]"}, /* [903:TELX付属語] */
    {'Y',
     "[904:\x91\xE5\x8E\xE8"
     "BBS ID]"},                                             /* [904:大手BBS ID] */
    {'5', "[905:mail\x95t\x91\xAE\x8C\xEA]"},                /* [905:mail付属語] */
    {'6', "[906:\x82\xBB\x82\xCC\x91\xBC\x91\xAE\x90\xAB]"}, /* [906:その他属性] */
    {'7', "[907:\x96\xA2\x92\xE8]"},                         /* [907:未定] */
    {'8', "[908:\x95s\x97v\x95\xB6\x8E\x9A]"},               /* [908:不要文字] */
    {'9', "[909:\x8FZ\x8F\x8A\x97\x93\x95s\x92\xE8]"},       /* [909:住所欄不定] */
    {'0',
     "[910:\x8FZ\x8F\x8A\x97\x93\x91g\x90"
     "D]"},                                            /* [910:住所欄組織] */
    {'L', "[911:\x8B\xF3\x94\x92]"},                   /* [911:空白] */
    {'N', "[912:\x90\x94\x8E\x9A]"},                   /* [912:数字] */
    {'4', "[913:\x8Cg\x91\xD1\x95t\x91\xAE\x8C\xEA]"}, /* [913:携帯付属語] */
};

/* "////行座標" */
const char kLineTag[] = "////\x8D\x73\x8D\xC0\x95\x57";
// Four slashes and three two-byte characters. Both readers skip the tag by this count before they
// parse the numbers, so it has to change together with kLineTag.
constexpr int kLineTagBytes = 10;

// The character arrays and their count are shared by all the readers, and each read starts again
// at 0. Records refer to characters by index, so they match these arrays only until the next read.
// The short character lines fill gChars, the lines with ten candidates gChars10.
LAYOUT_CHAR gChars[kLayoutChars];
LAYOUT_CHAR10 gChars10[kLayoutChars];
int gCharCount = 0;

/* One part of a block: a fixed buffer that refuses to pass the limit. */
struct Part {
    // The text in data has no closing NUL; size alone tells its length. Once over is set nothing
    // more is added, not even a shorter piece, and renderBlock then leaves the whole block out.
    char *data;
    int size = 0;
    bool over = false;

    void add(const char *bytes, int n) {
        if (over) return;
        if (size + n > kPartLimit) {
            over = true;
            return;
        }
        std::memcpy(data + size, bytes, static_cast<size_t>(n));
        size += n;
    }
    void add(const char *s) { add(s, static_cast<int>(std::strlen(s))); }
};

// One block at a time can be built, since these two buffers are shared by every rendering. The
// third part, the kind's characters, uses the buffer passed in by the caller.
char gLinePart[kLayoutBlockBytes];
char gCharPart[kLayoutBlockBytes];

template <class Visit>
void forEachRenderedLine(FLD *head, Visit visit) {
    // Fields and lines are rings closed by a head node, so each walk starts behind the head and
    // stops on reaching it again. Lines without characters are passed over, which lets the
    // visitors take the first character of a line without a test.
    if (head == nullptr) return;
    for (FLD *f = head->Np; f != nullptr && f != head; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != nullptr && l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr || l->Rrp->Np == nullptr || l->Rrp->Np == l->Rrp) continue;
            visit(l);
        }
    }
}

template <class Visit>
void forEachLineRecg(LINE_FLD *l, Visit visit) {
    for (RECG *r = l->Rrp->Np; r != nullptr && r != l->Rrp; r = r->Np) visit(r);
}

uint8_t groupOf(const RECG *r) {
    // The step byte is taken as unsigned, so a group is 0 to 255 and a stored -1 becomes 255. It
    // can therefore never be mistaken for the -1 that means any group in Filter or a free slot in
    // groups.
    return static_cast<uint8_t>(stepByte(r));
}

/* The text of a character: the high byte of its first code, and the low byte for a two-byte
 * code; a zero high byte adds nothing. */
void charText(const RECG *r, char out[3]) {
    int n = 0;
    // 0x90A9 gives the two bytes of 姓, while 0x4100 gives "A" alone, because codes below 0x8000
    // leave their low byte out.
    const uint16_t code = r->code[0];
    if ((code >> 8) != 0) out[n++] = static_cast<char>(code >> 8);
    if (code >= 0x8000) out[n++] = static_cast<char>(code & 0xFF);
    out[n] = 0;
}

/* The distance of slot k as written, stored back when it is 32767. */
int writtenDistance(RECG *r, int k) {
    // Rendering is not read-only: a slot past the candidate count, or a distance below 1, is
    // overwritten in the RECG itself. Later users of the card then see the same value as the text.
    if (k >= r->candCount || r->dist[k] < 1) {
        r->dist[k] = kNoDistance;
        return kNoDistance;
    }
    return r->dist[k];
}

// A writes two distances for each character, B and C all ten candidates. C also limits a block to
// one group and adds three numbers to its line lines.
enum class Style { A, B, C };

/* Which characters a block takes: those of the kind, and in rendering C only one group. */
struct Filter {
    int kind;
    int group; /* -1: any */
    bool takes(const RECG *r) const {
        return kindByte(r) == kind && (group < 0 || groupOf(r) == group);
    }
};

void addLineLine(Part &part, LINE_FLD *l, const Filter &filter, Style style) {
    char buf[160];
    if (style == Style::C) {
        // The group number comes from the first character of the whole line, which need not be one
        // the filter takes. The text after the numbers holds only characters that pass the filter.
        const RECG *first = l->Rrp->Np;
        std::snprintf(buf, sizeof buf, "%s  %4d %4d %4d %4d %4d %4d %2d   ", kLineTag, l->box[0],
                      l->box[1], l->box[2], l->box[3], l->lineWord[0], l->lineWord[1],
                      groupOf(first));
    } else {
        std::snprintf(buf, sizeof buf, "%s  %4d %4d %4d %4d    ", kLineTag, l->box[0], l->box[1],
                      l->box[2], l->box[3]);
    }
    part.add(buf);
    forEachLineRecg(l, [&](RECG *r) {
        if (!filter.takes(r)) return;
        char t[3];
        charText(r, t);
        part.add(t);
    });
    part.add("\n", 1);
}

void addCharLine(Part &part, RECG *r, Style style) {
    if (part.size > (style == Style::A ? kCharLinePartA : kCharLinePartBC)) {
        part.over = true;
        return;
    }
    char t[3];
    charText(r, t);
    char buf[400];
    int n = 0;
    if (style == Style::A) {
        // The readers depend on the columns: the character stands at bytes 4 and 5, and the
        // numbers are parsed from byte 7 on. Two distances are written even for a single
        // candidate, because parseChar demands all seven numbers.
        n = std::snprintf(buf, sizeof buf, "****%2s      %4d %4d %4d %4d  %2d %5d %5d\n", t,
                          r->box[0], r->box[1], r->box[2], r->box[3], r->candCount,
                          writtenDistance(r, 0), writtenDistance(r, 1));
    } else {
        n = std::snprintf(buf, sizeof buf, "****%2s      %4d %4d %4d %4d    %4x %2d", t, r->box[0],
                          r->box[1], r->box[2], r->box[3], r->code[0], r->candCount);
        // All ten slots are written whatever the candidate count, since parseChar10 expects ten
        // groups of number, code and distance.
        for (int k = 0; k < kMaxCandidates; ++k) {
            n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), " %d %4x %5d", k + 1,
                               r->code[k], writtenDistance(r, k));
        }
        n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "\n");
    }
    part.add(buf, n);
}

/* Pours header and block into the line array from line *index on. */
void pourBlock(LayoutLines *lines, const char *header, const Part *parts, int partCount,
               int *index) {
    if (*index >= kLayoutLines) return;
    char *line = lines->line[*index];
    int pos = static_cast<int>(std::strlen(header));
    if (pos > kLayoutLineBytes) pos = kLayoutLineBytes;
    std::memcpy(line, header, static_cast<size_t>(pos));
    for (int p = 0; p < partCount; ++p) {
        for (int i = 0; i < parts[p].size; ++i) {
            const char b = parts[p].data[i];
            if (b == '\n') {
                line[pos] = 0;
                ++*index;
                // With the array full, *index stays at kLayoutLines, which stops the loops over
                // kinds and groups as well. The lines already poured remain.
                if (*index >= kLayoutLines) return;
                line = lines->line[*index];
                pos = 0;
                continue;
            }
            // Bytes beyond the line length are dropped until the next newline, so a long line is
            // cut and does not run on into the next one.
            if (pos < kLayoutLineBytes) line[pos++] = b;
        }
    }
    line[pos] = 0;
}

/* Writes only the header at the current line; the index stays. */
void headerOnly(LayoutLines *lines, const char *header, int index) {
    if (index >= kLayoutLines) return;
    // As the index does not move, the next block overwrites this header. The header of an empty
    // kind therefore remains only when nothing is poured after it.
    std::snprintf(lines->line[index], kLayoutLineBytes + 1, "%s", header);
}

/* One block: the characters the filter takes, in the given style. */
void renderBlock(LayoutLines *lines, FLD *head, char *buffer, const Filter &filter, Style style,
                 int *index) {
    const char *header = kindHeader(filter.kind);
    if (header == nullptr) return;
    Part chars{buffer};
    Part lineLines{gLinePart};
    Part charLines{gCharPart};
    int count = 0;
    // The card is walked twice with the same filter: first for the characters and the line lines,
    // then for the character lines. A block thus has all its line lines before its first character
    // line, an order readGraphLines depends on.
    forEachRenderedLine(head, [&](LINE_FLD *l) {
        bool any = false;
        forEachLineRecg(l, [&](RECG *r) {
            if (!filter.takes(r)) return;
            any = true;
            ++count;
            char t[3];
            charText(r, t);
            chars.add(t);
        });
        if (any) addLineLine(lineLines, l, filter, style == Style::C ? Style::C : Style::A);
    });
    if (count == 0) {
        headerOnly(lines, header, *index);
        return;
    }
    forEachRenderedLine(head, [&](LINE_FLD *l) {
        forEachLineRecg(l, [&](RECG *r) {
            if (filter.takes(r)) addCharLine(charLines, r, style);
        });
    });
    // This newline closes the first line, where the characters follow the header directly. Without
    // it the first line line would be joined to them and no longer be recognised by its slashes.
    chars.add("\n", 1);
    if (chars.over || lineLines.over || charLines.over) return;
    const Part parts[3] = {chars, lineLines, charLines};
    pourBlock(lines, header, parts, 3, index);
}

void renderAll(LayoutLines *lines, FLD *head, int mode, Style style) {
    lines->index = 0;
    char *buffer = static_cast<char *>(std::malloc(kLayoutBlockBytes));
    // Without the buffer nothing is rendered and the index stays 0. The readers pass a zeroed line
    // array, so they then meet an empty first line and find no records.
    if (buffer == nullptr) return;
    // The order string, not the header table, decides the order of the blocks and so the order of
    // the records read back.
    for (int k = 0; k < kLayoutKinds && lines->index < kLayoutLines; ++k) {
        std::memset(buffer, 0, kLayoutBlockBytes);
        const int kind = static_cast<uint8_t>(kLayoutKindOrder[k]);
        if (style == Style::A) {
            renderKindBlock(lines, head, buffer, kind, mode, &lines->index);
        } else if (style == Style::B) {
            renderKindBlockFull(lines, head, buffer, kind, mode, &lines->index);
        } else {
            renderKindGroups(lines, head, buffer, kind, mode, &lines->index);
        }
    }
    std::free(buffer);
}

/* ---- reading ---- */

bool isHeaderLine(const char *s) {
    if (s[0] != '[') return false;
    // The closing bracket must come within the first 99 bytes. This guarantees readHeader that its
    // search for the bracket succeeds.
    for (int i = 1; i < 99 && s[i] != 0; ++i) {
        if (s[i] == ']') return true;
    }
    return false;
}

template <class Rec>
void freeBuffers(Rec &r) {
    selFree(r.label);
    selFree(r.text);
    selFree(r.spare);
    selFree(r.lineText);
    r.label = r.text = r.spare = r.lineText = nullptr;
}

template <class Rec>
bool allocBuffers(Rec &r) {
    r.label = static_cast<char *>(selCalloc(kLayoutLabelBytes, 1));
    r.text = static_cast<char *>(selCalloc(kLayoutTextBytes, 1));
    r.spare = static_cast<char *>(selCalloc(kLayoutTextBytes, 1));
    r.lineText = static_cast<char *>(selCalloc(kLayoutTextBytes, 1));
    // The four buffers belong to the record together. If one is missing the others are released
    // too, so that no record is left with only some of them.
    if (r.label == nullptr || r.text == nullptr || r.spare == nullptr || r.lineText == nullptr) {
        freeBuffers(r);
        r.kind = kRecFree; /* a record without its buffers is no record */
        return false;
    }
    r.spare[0] = ' ';
    return true;
}

template <class Rec>
void releaseOld(Rec &r) {
    // This must run before initRecord, which clears the pointers and would otherwise lose the
    // buffers they own.
    if (r.label != nullptr || r.text != nullptr || r.spare != nullptr || r.lineText != nullptr) {
        freeBuffers(r);
    }
}

void initRecord(LAYOUT_REC &r) {
    r = LAYOUT_REC{};
    r.kind = kRecFree;
    r.top = r.bottom = r.left = r.right = -1;
    // An index of -1 means not set yet. Zero cannot serve, because the first character of the card
    // has index 0.
    r.firstChar = -1;
    r.labelIndex = -1;
}

void initRecord(GRAPH_REC &r) {
    r = GRAPH_REC{};
    r.kind = kRecFree;
    r.top = r.bottom = r.left = r.right = -1;
    r.charWidth = r.charHeight = -1;
    r.firstChar = -1;
}

/* A header record from a header line; false when a buffer cannot be had. */
template <class Rec>
bool readHeader(Rec &r, const char *work, bool telDigits) {
    releaseOld(r);
    initRecord(r);
    r.kind = kRecHeader;
    if (!allocBuffers(r)) return false;
    const char *close = std::strchr(work, ']');
    // n counts the bracket as well: "[001:姓]" takes 8 bytes with its two-byte character, and rest
    // points at the characters behind it.
    const int n = static_cast<int>(close - work) + 1;
    std::memcpy(r.label, work, static_cast<size_t>(n));
    r.label[n] = 0;
    const char *rest = work + n;
    // Only label 120 has its text passed through keepFullWidthDigits, and only when the caller
    // asks for it. The second telephone block, 220, is copied unchanged.
    if (telDigits && std::strncmp(r.label + 1, "120", 3) == 0) {
        keepFullWidthDigits(rest, r.text);
    } else {
        std::snprintf(r.text, kLayoutTextBytes, "%s", rest);
    }
    return true;
}

/* Parses the numbers of a character line; false when it does not hold them. */
bool parseChar(const char *work, LAYOUT_CHAR &c) {
    c = LAYOUT_CHAR{};
    c.text[0] = work[4];
    c.text[1] = work[4] != 0 ? work[5] : 0;
    c.text[2] = 0;
    // The bytes are read as unsigned before they are joined, since a plain char may be negative:
    // 0x90 and 0xA9 give 0x90A9.
    c.code = static_cast<uint16_t>(static_cast<uint8_t>(c.text[0]) * 256 +
                                   static_cast<uint8_t>(c.text[1]));
    if (std::strlen(work) < 8) return false;
    return std::sscanf(work + 7, "%d %d %d %d %d %d %d", &c.left, &c.top, &c.right, &c.bottom,
                       &c.candCount, &c.dist1, &c.dist2) == 7;
}

bool parseChar10(const char *work, LAYOUT_CHAR10 &c) {
    c = LAYOUT_CHAR10{};
    if (std::strlen(work) < 8) return false;
    unsigned first = 0;
    int used = 0;
    const char *p = work + 7;
    // The hexadecimal number after the box repeats the first candidate's code and is not kept. %n
    // reports how far the scan came, so p can move on to the ten groups that follow.
    if (std::sscanf(p, "%d %d %d %d %x %d%n", &c.left, &c.top, &c.right, &c.bottom, &first,
                    &c.candCount, &used) != 6) {
        return false;
    }
    p += used;
    for (int k = 0; k < kMaxCandidates; ++k) {
        int number = 0;
        unsigned code = 0;
        if (std::sscanf(p, "%d %x %d%n", &number, &code, &c.dist[k], &used) != 3) return false;
        p += used;
        c.code[k] = static_cast<uint16_t>(code);
    }
    // Codes and distances are stored for all ten slots, texts only for the slots in use. The
    // others keep the empty text from the reset above.
    for (int k = 0; k < kMaxCandidates && k < c.candCount; ++k) {
        c.text[k][0] = static_cast<char>(c.code[k] >> 8);
        c.text[k][1] = static_cast<char>(c.code[k] & 0xFF);
        c.text[k][2] = 0;
    }
    return true;
}

/* Reads the line array into stage-1 (ten = false) or stage-2 records. */
void readStatsLines(const LayoutLines *lines, LAYOUT_REC *records, int limit, bool ten) {
    char work[kLayoutTextBytes];
    int index = 0;
    // The first empty line ends the reading, which works because the array is zeroed before
    // rendering and each poured block leaves an empty line behind it.
    for (int i = 0; i < kLayoutLines && lines->line[i][0] != 0; ++i) {
        std::memset(work, 0, sizeof work);
        std::memcpy(work, lines->line[i], kLayoutLineBytes);
        if (isHeaderLine(work)) {
            if (index >= limit) break;
            if (!readHeader(records[index], work, true)) return;
            ++index;
        } else if (std::strncmp(work, "////", 4) == 0) {
            if (index == 0 || records[index - 1].kind != kRecHeader) continue;
            // All line lines of a block go into the same header record, each replacing the one
            // before, so the record keeps the box and text of the last line.
            LAYOUT_REC &r = records[index - 1];
            std::snprintf(r.lineText, kLayoutTextBytes, "%s", work);
            std::sscanf(work + kLineTagBytes, "%d %d %d %d", &r.left, &r.top, &r.right, &r.bottom);
            if (index < limit) records[index].kind = kRecLineMark;
        } else if (std::strncmp(work, "****", 4) == 0) {
            if (gCharCount >= kLayoutChars) continue;
            const bool ok =
                ten ? parseChar10(work, gChars10[gCharCount]) : parseChar(work, gChars[gCharCount]);
            if (!ok) continue;
            // A character belongs to the record opened last. If 12 characters were read before and
            // this block has 3, its firstChar is 12 and its charCount 3. Lines that cannot be
            // parsed take no index, so a record's characters stay next to each other.
            if (index > 0) {
                LAYOUT_REC &r = records[index - 1];
                if (r.firstChar == -1) r.firstChar = gCharCount;
                ++r.charCount;
            }
            ++gCharCount;
        } else {
            if (index >= limit) break;
            LAYOUT_REC &r = records[index];
            releaseOld(r);
            initRecord(r);
            r.kind = kRecText;
            if (!allocBuffers(r)) return;
            std::snprintf(r.text, kLayoutTextBytes, "%s", work);
            ++index;
        }
    }
}

/* Reads the line array into graph records: one record per text line of a block. */
int readGraphLines(const LayoutLines *lines, GRAPH_REC *records) {
    char work[kLayoutTextBytes];
    int index = 0;
    for (int i = 0; i < kLayoutLines && lines->line[i][0] != 0; ++i) {
        std::memset(work, 0, sizeof work);
        std::memcpy(work, lines->line[i], kLayoutLineBytes);
        if (isHeaderLine(work)) {
            if (index >= kPairRecords) break;
            if (!readHeader(records[index], work, false)) return -111;
            ++index;
        } else if (std::strncmp(work, "////", 4) == 0) {
            if (index == 0) continue;
            // The first line line of a block fills the header's own record and marks the slot
            // behind it. A second one finds that mark and opens a new record with the same label.
            // With the header in record 3, the first line stays in 3 and marks 4, and the next
            // goes into 4 and marks 5.
            if (index < kPairRecords && records[index].kind == kRecLineMark &&
                records[index - 1].kind == kRecHeader) {
                GRAPH_REC &prev = records[index - 1];
                GRAPH_REC &r = records[index];
                releaseOld(r);
                initRecord(r);
                r.kind = kRecHeader;
                if (!allocBuffers(r)) return -111;
                std::memcpy(r.label, prev.label, kLayoutLabelBytes);
                std::memcpy(r.spare, prev.spare, kLayoutTextBytes);
                std::memcpy(r.lineText, prev.lineText, kLayoutTextBytes);
                ++index;
            }
            GRAPH_REC &r = records[index - 1];
            if (r.kind != kRecHeader) continue;
            std::snprintf(r.lineText, kLayoutTextBytes, "%s", work);
            int group = 0;
            int used = 0;
            // %n is not part of the return value, so seven numbers are enough. The blank before it
            // skips the spaces, which puts used at the first character of the text. The group is
            // parsed only to get past it.
            if (std::sscanf(work + kLineTagBytes, "%d %d %d %d %d %d %d %n", &r.left, &r.top,
                            &r.right, &r.bottom, &r.charWidth, &r.charHeight, &group, &used) >= 7) {
                const char *chars = work + kLineTagBytes + used;
                size_t n = 0;
                while (chars[n] != 0 && chars[n] != ' ' && chars[n] != '\t') ++n;
                // The header's text held the characters of the whole block. It is replaced by
                // those of this line alone, since each record here stands for one line.
                std::memset(r.text, 0, kLayoutTextBytes);
                std::memcpy(r.text, chars, n);
            }
            if (index < kPairRecords) records[index].kind = kRecLineMark;
            // The count takes two bytes for each character of the line's text.
            r.charCount = static_cast<int32_t>(std::strlen(r.text) / 2);
            // The start index has to be summed from the earlier records, because a block's
            // character lines come after all its line lines and gCharCount does not include them
            // yet. Earlier counts of 5 and 3 put this line's first character at 8.
            int sum = 0;
            for (int k = 0; k < index - 1; ++k) sum += records[k].charCount;
            r.firstChar = sum;
        } else if (std::strncmp(work, "****", 4) == 0) {
            if (gCharCount < kLayoutChars && parseChar10(work, gChars10[gCharCount])) {
                ++gCharCount;
            }
        } else {
            if (index >= kPairRecords) break;
            GRAPH_REC &r = records[index];
            releaseOld(r);
            initRecord(r);
            r.kind = kRecText;
            if (!allocBuffers(r)) return -111;
            std::snprintf(r.text, kLayoutTextBytes, "%s", work);
            ++index;
        }
    }
    return 1;
}

LayoutLines *newLines() {
    return static_cast<LayoutLines *>(selCalloc(1, sizeof(LayoutLines)));
}

/* Stage 1 (rendering A, 200 records) or stage 2 (rendering C, 256 records). */
int readRecords(FLD *head, LAYOUT_REC *records, int mode, bool pairs) {
    const int limit = pairs ? kPairRecords : kStatsRecords;
    gCharCount = 0;
    // Every record is reset without releasing its buffers, so records filled by an earlier read
    // must be given to freeLayoutRecords before they are used again.
    for (int i = 0; i < limit; ++i) initRecord(records[i]);
    LayoutLines *lines = newLines();
    if (lines == nullptr) return -111;
    if (pairs) {
        renderLayoutTextGrouped(lines, head, mode);
    } else {
        renderLayoutText(lines, head, mode);
    }
    readStatsLines(lines, records, limit, pairs);
    selFree(lines);
    return 1;
}

}  // namespace

// Each code here needs a row in kHeaders, since a kind without a header is not rendered at all.
// The extra byte holds the closing NUL.
const char kLayoutKindOrder[kLayoutKinds + 1] = "ABabdeCcDEWXZMIOQRSTUVmioqrstuv123Y567890LN4";

const char *kindHeader(int kind) {
    for (const KindHeaderRow &row : kHeaders) {
        if (static_cast<uint8_t>(row.kind) == kind) return row.header;
    }
    return nullptr;
}

void renderKindBlock(LayoutLines *lines, FLD *head, char *buffer, int kind, int mode, int *index) {
    (void)mode;
    renderBlock(lines, head, buffer, Filter{kind, -1}, Style::A, index);
}

void renderKindBlockFull(LayoutLines *lines, FLD *head, char *buffer, int kind, int mode,
                         int *index) {
    (void)mode;
    renderBlock(lines, head, buffer, Filter{kind, -1}, Style::B, index);
}

void renderKindGroupBlock(LayoutLines *lines, FLD *head, char *buffer, int kind, int mode,
                          int groups[5], int *index) {
    (void)mode;
    // groups lists the groups already rendered. The first character of the kind whose group is not
    // in the list decides the next one, so groups appear in the order in which the card's walk
    // meets them.
    int group = -1;
    forEachRenderedLine(head, [&](LINE_FLD *l) {
        forEachLineRecg(l, [&](RECG *r) {
            if (group >= 0 || kindByte(r) != kind) return;
            const int g = groupOf(r);
            for (int i = 0; i < 5; ++i) {
                if (groups[i] == g) return;
            }
            group = g;
        });
    });
    if (group < 0) {
        const char *header = kindHeader(kind);
        if (header != nullptr) headerOnly(lines, header, *index);
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (groups[i] == -1) {
            groups[i] = group;
            break;
        }
    }
    std::memset(buffer, 0, kLayoutBlockBytes);
    renderBlock(lines, head, buffer, Filter{kind, group}, Style::C, index);
}

void renderKindGroups(LayoutLines *lines, FLD *head, char *buffer, int kind, int mode, int *index) {
    int groups[5] = {-1, -1, -1, -1, -1};
    // Each pass renders one more group. With groups 0 and 2 the first two passes write blocks, and
    // the other three only put the header on the current line, where the next kind overwrites it.
    // Characters of a sixth group are not rendered.
    for (int pass = 0; pass < 5 && *index < kLayoutLines; ++pass) {
        renderKindGroupBlock(lines, head, buffer, kind, mode, groups, index);
    }
}

void renderLayoutText(LayoutLines *lines, FLD *head, int mode) {
    renderAll(lines, head, mode, Style::A);
}

void renderLayoutTextFull(LayoutLines *lines, FLD *head, int mode) {
    renderAll(lines, head, mode, Style::B);
}

void renderLayoutTextGrouped(LayoutLines *lines, FLD *head, int mode) {
    renderAll(lines, head, mode, Style::C);
}

int readLayoutTextStats(FLD *head, LAYOUT_REC *records, int mode) {
    return readRecords(head, records, mode, false);
}

int readLayoutTextPairs(FLD *head, LAYOUT_REC *records, int mode) {
    return readRecords(head, records, mode, true);
}

int readLayoutTextGraph(FLD *head, GRAPH_REC *records, int mode) {
    gCharCount = 0;
    // The graph records are also reset without releasing anything, so freeGraphRecords has to come
    // before a second read into the same array.
    for (int i = 0; i < kPairRecords; ++i) initRecord(records[i]);
    LayoutLines *lines = newLines();
    if (lines == nullptr) return -111;
    renderLayoutTextGrouped(lines, head, mode);
    // A result of -111 can come after some records were already filled. Their buffers stay with
    // the caller, who releases them as after a successful read.
    const int result = readGraphLines(lines, records);
    selFree(lines);
    return result;
}

void freeLayoutRecords(LAYOUT_REC *records, int n) {
    if (records == nullptr || n <= 0) return;
    for (int i = 0; i < n; ++i) freeBuffers(records[i]);
}

void freeGraphRecords(GRAPH_REC *records, int n) {
    if (records == nullptr || n <= 0) return;
    for (int i = 0; i < n; ++i) freeBuffers(records[i]);
}

LAYOUT_CHAR *layoutChars() {
    return gChars;
}
LAYOUT_CHAR10 *layoutChars10() {
    return gChars10;
}
int layoutCharCount() {
    return gCharCount;
}

}  // namespace wqs
