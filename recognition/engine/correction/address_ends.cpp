/*
 * address_ends.cpp: the ends of mail and web addresses, and the start of web addresses.
 *
 *   eng::correctAddressEnds
 *   Private:  the end character, ｊｐ endings and their dot, second-level domains, ｃｏｍ,
 *             other real endings read with a look-alike, ｈｔｔｐ：／／ and ｗｗｗ
 *
 * Runs at the end of a line that holds mail or web characters, after the character rules.
 * Where a character "absorbs" a neighbour it takes the neighbour's outer edge along the line,
 * covers it across the line, and the neighbour is unlinked and freed. An inserted period has
 * the single candidate ． at distance 1200.
 */
#include <cstring>
#include <string>
#include <vector>

#include "correction.h"
#include "correction/correction_stage.h"

namespace {

using namespace eng;

using eng::sj::kNo;

constexpr uint16_t kU = 0x8345;    /* ウ */
constexpr uint16_t kBoku = 0x966D; /* 卜 */
constexpr int16_t kPeriodDist = 1200;
constexpr uint16_t kWave = 0x8160; /* ～ */
constexpr uint16_t kTwoDots = 0x8164; /* ‥: a colon whose dots are read side by side */

uint16_t letter(char c) {
    return c >= 'a' ? sj::small(c) : sj::cap(c);
}

// Codes of full-width letters and digits written as ASCII ("Cc" gives Ｃ ｃ).
bool isAnyOf(uint16_t code, const char *letters) {
    for (const char *p = letters; *p != '\0'; ++p) {
        const uint16_t want =
            *p >= '0' && *p <= '9' ? static_cast<uint16_t>(sj::kDigit0 + (*p - '0')) : letter(*p);
        if (code == want) return true;
    }
    return false;
}

/* The real top-level endings: the generic ones cards print and the country codes,
 * space-separated and space-ended. */
constexpr const char kRealEndings[] =
    " com jp net org info biz edu gov int mil name pro mobi asia tel travel jobs shop store"
    " site online tech app dev cloud design xyz club work link tokyo osaka nagoya yokohama kyoto"
    " ac ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bm bn bo br"
    " bs bt bw by bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz"
    " ec ee eg er es et eu fi fj fk fm fo fr ga gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu gw"
    " gy hk hm hn hr ht hu id ie il im in io iq ir is it je jm jo ke kg kh ki km kn kp kr kw ky"
    " kz la lb lc li lk lr ls lt lu lv ly ma mc md me mg mh mk ml mm mn mo mp mq mr ms mt mu mv"
    " mw mx my mz na nc ne nf ng ni nl no np nr nu nz om pa pe pf pg ph pk pl pm pn pr ps pt pw"
    " py qa re ro rs ru rw sa sb sc sd se sg sh si sk sl sm sn so sr ss st sv sx sy sz tc td tf"
    " tg th tj tk tl tm tn to tr tt tv tw tz ua ug uk us uy uz va vc ve vg vi vn vu wf ws ye yt"
    " za zm zw ";

bool isRealEnding(const std::string &label) {
    return !label.empty() && std::strstr(kRealEndings, (" " + label + " ").c_str()) != nullptr;
}

/* Small letters and digits that a blurred or thin print reads as one another. */
bool lookAlike(char a, char b) {
    static constexpr const char *kGroups[] = {"il1j", "lt", "o0", "gq9", "ce", "uv"};
    for (const char *g : kGroups) {
        if (a != b && std::strchr(g, a) != nullptr && std::strchr(g, b) != nullptr) return true;
    }
    return false;
}

/* The small ASCII letter or digit of a full-width letter or digit, 0 for anything else. */
char asciiOf(uint16_t code) {
    for (char c = 'a'; c <= 'z'; ++c) {
        if (code == sj::small(c) || code == sj::cap(c)) return c;
    }
    if (code >= sj::kDigit0 && code < sj::kDigit0 + 10) {
        return static_cast<char>('0' + (code - sj::kDigit0));
    }
    return 0;
}

class Ends {
public:
    Ends(LINE_FLD *line, int direction)
        : line_(line), head_(line->Rrp), vertical_(direction == 1), direction_(direction) {}

    int run();

private:
    LINE_FLD *line_;
    RECG *head_;
    bool vertical_;
    int direction_;

    uint16_t f(const RECG *r) const { return r == head_ ? 0 : firstCode(r); }
    bool real(const RECG *r) const { return r != nullptr && r != head_; }
    bool isPeriod(const RECG *r) const { return real(r) && f(r) == sj::kPeriod; }

    RECG *endCharacter();
    bool jpEnding(RECG *e, int *status);
    bool secondLevelDomain(RECG *m, int *status);
    int comEnding();
    void lookAlikeEnding();
    int webStart();
    int wwwRun(RECG *from);

    int insertPeriodAfterLetter(RECG *o);
    int insertPeriodBetween(RECG *before);
    int insertSingle(RECG *after, uint16_t code, RECG **made);
    void square(RECG *r) const;
    void absorb(RECG *keeper, RECG *other) const { absorbRecg(keeper, other, direction_); }
};

// The single-candidate copy of after, with code, linked behind it.
int Ends::insertSingle(RECG *after, uint16_t code, RECG **made) {
    RECG *at = after;
    if (insertRecgCopyWithCode(&at, code) != ENG_OK) return ENG_ERR_MEMORY;
    at->candCount = 1;
    at->code[0] = code;
    at->dist[0] = kPeriodDist;
    at->outCode = code;
    *made = at;
    return ENG_OK;
}

// Makes a box square by shortening its longer side.
void Ends::square(RECG *r) const {
    const int32_t w = recgWidth(r);
    const int32_t h = recgHeight(r);
    if (w > h) {
        r->box[2] = r->box[0] + h - 1;
    } else if (h > w) {
        r->box[1] = r->box[3] - w + 1;
    }
}

// A period after the letter o of ｃｏ, ｇｏ, ｎｅ, ａｃ before ｊｐ: from 2 pixels after o to 1
// pixel into the next character (whose near edge moves 2 pixels in), in o's lower third (right
// third when vertical).
int Ends::insertPeriodAfterLetter(RECG *o) {
    RECG *next = o->Np;
    RECG *dot = nullptr;
    if (insertSingle(o, sj::kPeriod, &dot) != ENG_OK) return ENG_ERR_MEMORY;
    if (vertical_) {
        dot->box[1] = o->box[3] + 2;
        dot->box[3] = next->box[1] + 1;
        next->box[1] += 2;
        dot->box[0] = o->box[0] + 2 * recgWidth(o) / 3;
    } else {
        dot->box[0] = o->box[2] + 2;
        dot->box[2] = next->box[0] + 1;
        next->box[0] += 2;
        dot->box[1] = o->box[1] + 2 * recgHeight(o) / 3;
    }
    square(dot);
    return ENG_OK;
}

// A period in the gap after before, in its lower third (right third when vertical).
int Ends::insertPeriodBetween(RECG *before) {
    RECG *next = before->Np;
    RECG *dot = nullptr;
    if (insertSingle(before, sj::kPeriod, &dot) != ENG_OK) return ENG_ERR_MEMORY;
    if (vertical_) {
        dot->box[1] = before->box[3] + 1;
        dot->box[3] = std::max(dot->box[1], next->box[1] - 1);
        dot->box[0] = before->box[0] + 2 * recgWidth(before) / 3;
    } else {
        dot->box[0] = before->box[2] + 1;
        dot->box[2] = std::max(dot->box[0], next->box[0] - 1);
        dot->box[1] = before->box[1] + 2 * recgHeight(before) / 3;
    }
    square(dot);
    return ENG_OK;
}

// The last character of the address; for a web address the ／ that starts its path is passed
// over.
RECG *Ends::endCharacter() {
    RECG *e = head_->Bp;
    while (real(e) && kindByte(e) != KIND_MAIL && kindByte(e) != KIND_URL) e = e->Bp;
    if (!real(e)) return nullptr;
    if (kindByte(e) == KIND_URL) {
        RECG *slash = nullptr;
        RECG *r = e;
        while (real(r) && f(r) != sj::kPeriod) {
            if (f(r) == sj::kSlash) slash = r;
            r = r->Bp;
        }
        if (real(r) && slash != nullptr) e = slash;
    }
    return e;
}

/*
 * The ｊｐ ending (steps up to the dot before ｊｐ): true when the end is ｊｐ, with the dot
 * before it repaired; *status -111 when an insertion failed.
 */
bool Ends::jpEnding(RECG *e, int *status) {
    bool skipSlashSteps = false;
    if (f(e) == sj::kPeriod) {
        RECG *a = e->Np;
        RECG *b = real(a) ? a->Np : nullptr;
        if (real(a) && real(b) && oneOf(f(a), {sj::cap('J'), sj::small('j'), sj::kSlash}) &&
            oneOf(f(b), {sj::cap('P'), sj::small('p')})) {
            setKindByte(a, kindByte(e));
            setKindByte(b, kindByte(e));
            e = b;
        } else {
            skipSlashSteps = true;
        }
    }
    if (!skipSlashSteps) {
        // A slash, colon or stroke at the very end is no part of the domain.
        if (oneOf(f(e), {sj::kSlash, sj::kColon, sj::kSemicolon})) {
            e = e->Bp;
        } else if (oneOf(f(e), {sj::kDigit1, sj::small('l'), kNo})) {
            SetCand(e, sj::kSlash);
            e = e->Bp;
        }
        if (!real(e)) return false;
        if (f(e) == sj::kDigit1) {
            RECG *before = e->Bp;
            unlinkAndFreeRecg(e);
            e = before;
        } else if (f(e) == sj::kSlash && real(e->Np)) {
            RECG *before = e->Bp;
            absorb(e->Np, e);
            e = before;
        }
        if (!real(e)) return false;
        // ｒ） and ｉＤ at the end are a ｐ.
        const uint16_t before = f(e->Bp);
        if ((f(e) == sj::kRParen && before == sj::small('r')) ||
            (f(e) == sj::cap('D') && before == sj::small('i'))) {
            RECG *p = e->Bp;
            SetCand(p, sj::small('p'));
            absorb(p, e);
            e = p;
        } else if (f(e) == sj::kRParen) {
            return false;
        }
    }
    if (!real(e)) return false;
    // Top-level ｊｐ.
    if (!(isAnyOf(f(e), "BDPbdgop") || f(e) == kU)) return false;
    if (f(e->Bp) == sj::small('j')) SetCand(e, sj::small('p'));
    RECG *j = e->Bp;
    if (!real(j)) return false;
    if (oneOf(f(j), {sj::small('s'), sj::kRParen, sj::kSlash}) || isAnyOf(f(j), "134IJil")) {
        RECG *before = j->Bp;
        if (real(before) && oneOf(f(before), {sj::small('j'), sj::cap('J')})) {
            absorb(e, j);
            j = before;
        }
        SetCand(j, sj::small('j'));
    } else if (f(j) == sj::kPeriod) {
        RECG *made = nullptr;
        if (insertSingle(j, sj::small('j'), &made) != ENG_OK) {
            *status = ENG_ERR_MEMORY;
            return true;
        }
        const int lo = vertical_ ? 1 : 0;
        const int hi = vertical_ ? 3 : 2;
        for (int i = 0; i < 4; ++i) made->box[i] = e->box[i];
        const int32_t third = (e->box[hi] - e->box[lo] + 1) / 3;
        made->box[hi] = e->box[lo] + third - 1;
        e->box[lo] += third;
        j = made;
    }
    if (f(j) != sj::small('j')) return false;

    // The dot before ｊｐ.
    RECG *o = j->Bp;
    RECG *m = real(o) ? o->Bp : nullptr;
    if (!real(o)) return true;
    if (f(o) == sj::kColon) {
        if (isPeriod(m)) {
            absorb(j, o);
            o = m;
            m = o->Bp;
        }
    } else if (oneOf(f(o), {sj::kMinus, sj::small('r'), sj::kLongVowel, sj::kHBar, sj::kHyphen}) ||
               isAnyOf(f(o), "1ceilo")) {
        const uint16_t mc = f(m);
        if (mc == sj::small('c') && real(m) && f(m->Bp) == sj::small('a')) {
            SetCand(o, sj::kPeriod);
        } else if (mc == sj::small('c') || mc == sj::small('g') || mc == sj::small('n') ||
                   (mc == sj::small('a') && f(o) == sj::small('c'))) {
            if (insertPeriodAfterLetter(o) != ENG_OK) {
                *status = ENG_ERR_MEMORY;
                return true;
            }
        } else if (f(o) == sj::small('r') && mc == sj::small('o')) {
            // ｏｒ stays.
        } else {
            SetCand(o, sj::kPeriod);
        }
    }
    if (real(m)) secondLevelDomain(m, status);
    return true;
}

/*
 * The second-level domain before ．ｊｐ, on m and the character b before it: ａｃ, ａｄ, ｅｄ,
 * ｎｅ, ｌｇ, ｃｏ, ｇｏ, ｇｒ, ｏｒ; then a period before the word. False when none applies.
 */
bool Ends::secondLevelDomain(RECG *m, int *status) {
    RECG *b = m->Bp;
    if (!real(b)) return false;
    const uint16_t mc = f(m);
    const uint16_t bc = f(b);
    // A single letter between periods before ．ｊｐ is no second-level domain: an ｍ there is
    // ｃｏ whose letters touch, read as one. Its box is cut in two.
    if (isPeriod(b) && isAnyOf(mc, "Mm")) {
        const uint16_t co[2] = {sj::small('c'), sj::small('o')};
        RECG *at = m;
        if (insertCodesAfter(&at, co, 2, vertical_ ? 1 : 0) != ENG_OK) *status = ENG_ERR_MEMORY;
        return true;
    }
    const bool dotBefore = isPeriod(b->Bp);
    bool matched = true;
    if (isAnyOf(mc, "Cc") && (isAnyOf(bc, "Aa") || dotBefore)) {
        SetCand(b, sj::small('a'));
        SetCand(m, sj::small('c'));
    } else if (isAnyOf(mc, "Dd") && (isAnyOf(bc, "Aa") || isAnyOf(bc, "Ee") || dotBefore)) {
        SetCand(b, isAnyOf(bc, "Ee") ? sj::small('e') : sj::small('a'));
        SetCand(m, sj::small('d'));
    } else if (isAnyOf(mc, "Ee") && (isAnyOf(bc, "Nn") || dotBefore)) {
        SetCand(b, sj::small('n'));
        SetCand(m, sj::small('e'));
    } else if (isAnyOf(mc, "Gg") && (isAnyOf(bc, "Ll") || dotBefore)) {
        SetCand(b, sj::small('l'));
        SetCand(m, sj::small('g'));
    } else if ((isAnyOf(mc, "aqOo0")) && (isAnyOf(bc, "CGceg") || dotBefore)) {
        SetCand(m, sj::small('o'));
        if (isAnyOf(bc, "Ce")) SetCand(b, sj::small('c'));
        if (bc == sj::cap('G')) SetCand(b, sj::small('g'));
    } else if (isAnyOf(mc, "rR") && (isAnyOf(bc, "GOQgo") || dotBefore)) {
        SetCand(m, sj::small('r'));
        if (bc == sj::cap('G')) SetCand(b, sj::small('g'));
        if (isAnyOf(bc, "6OQq")) SetCand(b, sj::small('o'));
    } else {
        matched = false;
    }
    if (!matched) return false;
    RECG *d = b->Bp;
    if (!real(d)) return true;
    const bool dotBeside = isPeriod(d->Bp) || isPeriod(d->Np);
    if (oneOf(f(d), {sj::kMiddleDot, sj::kLongVowel, sj::kHBar, sj::kHyphen, sj::kMinus}) ||
        isAnyOf(f(d), "19ilo")) {
        if (dotBeside) return true;
        const RECG *next = d->Np;
        const bool fits =
            vertical_
                ? recgWidth(d) < 2 * recgHeight(d) && recgWidth(d) < 2 * recgWidth(next) / 5
                : recgHeight(d) < 2 * recgWidth(d) && recgHeight(d) < 2 * recgHeight(next) / 5;
        if (fits) {
            SetCand(d, sj::kPeriod);
        } else if (insertPeriodBetween(d) != ENG_OK) {
            *status = ENG_ERR_MEMORY;
        }
    } else if (!isPeriod(d) && !dotBeside) {
        if (insertPeriodBetween(d) != ENG_OK) *status = ENG_ERR_MEMORY;
    }
    return true;
}

// ｃｏｍ at the end, with its dot.
int Ends::comEnding() {
    RECG *x1 = head_->Bp;
    if (real(x1) && oneOf(f(x1), {sj::kDigit1, kNo})) {
        SetCand(x1, sj::kSlash);
        x1 = x1->Bp;
    }
    if (real(x1) && f(x1) == sj::kSlash) x1 = x1->Bp;
    RECG *x2 = real(x1) ? x1->Bp : nullptr;
    RECG *x3 = real(x2) ? x2->Bp : nullptr;
    if (!real(x3)) return ENG_OK;
    const int hold = (isAnyOf(f(x1), "Mm") ? 1 : 0) + (isAnyOf(f(x2), "0oO") ? 1 : 0) +
                     (isAnyOf(f(x3), "Cc") ? 1 : 0);
    if (hold < 2) return ENG_OK;
    SetCand(x3, sj::small('c'));
    SetCand(x2, sj::small('o'));
    SetCand(x1, sj::small('m'));
    RECG *y = x3->Bp;
    if (!real(y)) return ENG_OK;
    const bool dotBeside = isPeriod(y->Bp) || isPeriod(y->Np);
    if (dotBeside || f(y) == sj::kPeriod) return ENG_OK;
    if (oneOf(f(y), {sj::kLongVowel, sj::kHBar, sj::kHyphen, sj::kMinus}) ||
        isAnyOf(f(y), "19ilo")) {
        SetCand(y, sj::kPeriod);
        return ENG_OK;
    }
    return insertPeriodBetween(y);
}

/*
 * The last label after a period, when it is no real ending but becomes exactly one with one
 * character read as a look-alike (ｎｅｌ: ｎｅｔ, ｏｒｑ: ｏｒｇ) or with ｒｎ read as the ｍ
 * whose shape the two make (ｃｏｒｎ: ｃｏｍ): that character set right. Anything else stays.
 */
void Ends::lookAlikeEnding() {
    RECG *last = endCharacter();
    if (!real(last)) return;
    if (f(last) == sj::kSlash) last = last->Bp;
    std::vector<RECG *> chars;
    std::string label;
    RECG *r = last;
    for (; real(r) && asciiOf(f(r)) != 0; r = r->Bp) {
        chars.insert(chars.begin(), r);
        label.insert(label.begin(), asciiOf(f(r)));
    }
    if (!isPeriod(r) || label.empty() || isRealEnding(label)) return;
    // One look-alike.
    RECG *change = nullptr;
    char wanted = 0;
    int found = 0;
    for (size_t i = 0; i < label.size(); ++i) {
        for (char c = '0'; c <= 'z'; ++c) {
            if (!lookAlike(label[i], c)) continue;
            std::string other = label;
            other[i] = c;
            if (!isRealEnding(other)) continue;
            ++found;
            change = chars[i];
            wanted = c;
        }
    }
    if (found == 1) {
        SetCand(change, wanted >= 'a' ? sj::small(wanted)
                                      : static_cast<uint16_t>(sj::kDigit0 + (wanted - '0')));
        return;
    }
    if (found > 1) return;
    // ｒｎ for ｍ.
    const size_t rn = label.find("rn");
    if (rn == std::string::npos || label.find("rn", rn + 1) != std::string::npos) return;
    if (!isRealEnding(label.substr(0, rn) + "m" + label.substr(rn + 2))) return;
    SetCand(chars[rn], sj::small('m'));
    absorb(chars[rn], chars[rn + 1]);
}

// ｈｔｔｐ：／／ at the start of a web address, then ｗｗｗ.
int Ends::webStart() {
    RECG *h = head_->Np;
    while (real(h) && kindByte(h) != KIND_URL) h = h->Np;
    if (!real(h)) return ENG_OK;
    RECG *from = h;
    if (oneOf(f(h), {sj::cap('H'), sj::small('n'), kBoku})) {
        SetCand(h, sj::small('h'));
    } else if (oneOf(f(h), {sj::small('r'), sj::small('l')}) && real(h->Np)) {
        SetCand(h, sj::small('h'));
        absorb(h, h->Np);
    }
    if (f(h) != sj::small('h')) return wwwRun(from);

    RECG *t = h->Np;
    if (!real(t)) return ENG_OK;
    if (f(t) != sj::small('t')) {
        // t stays the first of the characters its box is cut into.
        const uint16_t after = f(t->Np);
        RECG *last = t;
        if (after == sj::kColon) {
            const uint16_t codes[3] = {sj::small('t'), sj::small('t'), sj::small('p')};
            if (insertCodesAfter(&last, codes, 3, vertical_ ? 1 : 0) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
        } else if (oneOf(after, {sj::cap('P'), sj::small('g'), sj::small('p')})) {
            const uint16_t codes[2] = {sj::small('t'), sj::small('t')};
            if (insertCodesAfter(&last, codes, 2, vertical_ ? 1 : 0) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
        } else {
            SetCand(t, sj::small('t'));
        }
    }
    RECG *t2 = t->Np;
    if (!real(t2)) return ENG_OK;
    SetCand(t2, sj::small('t'));
    RECG *p = t2->Np;
    if (!real(p)) return ENG_OK;
    if (f(p) != sj::small('p')) {
        if (f(p) == sj::cap('P') || f(p->Np) == sj::kColon) {
            SetCand(p, sj::small('p'));
        } else {
            return ENG_OK;
        }
    }
    // "https": the ｓ ends the scheme word, and the marks follow it. Read as the colon it would
    // turn the address into ｈｔｔｐ：／／／. The colon may be read as ‥ too.
    RECG *last = p;
    if (real(p->Np) && oneOf(f(p->Np), {sj::small('s'), sj::cap('S')}) && real(p->Np->Np) &&
        oneOf(f(p->Np->Np), {sj::kColon, sj::kSemicolon, sj::kSlash, kTwoDots})) {
        last = p->Np;
        SetCand(last, sj::small('s'));
    }
    RECG *colon = last->Np;
    if (!real(colon)) return ENG_OK;
    if (f(colon) == sj::kSlash) {
        RECG *made = nullptr;
        if (insertSingle(last, sj::kColon, &made) != ENG_OK) return ENG_ERR_MEMORY;
        const int lo = vertical_ ? 1 : 0;
        const int hi = vertical_ ? 3 : 2;
        made->box[lo] = last->box[hi] + 1;
        made->box[hi] = std::max(made->box[lo], colon->box[lo] - 1);
        colon = made;
    } else {
        SetCand(colon, sj::kColon);
    }
    RECG *at = colon;
    for (int i = 0; i < 2; ++i) {
        RECG *s = at->Np;
        if (!real(s)) return ENG_OK;
        if (isAnyOf(f(s), "Ww")) {
            RECG *made = nullptr;
            if (insertSingle(at, sj::kSlash, &made) != ENG_OK) return ENG_ERR_MEMORY;
            s = made;
        } else if (f(s) == sj::kPeriod && f(s->Np) == sj::kSlash) {
            SetCand(s, sj::kSlash);
            absorb(s, s->Np);
        } else {
            SetCand(s, sj::kSlash);
        }
        at = s;
    }
    return wwwRun(at->Np);
}

// A character a blurred ｗｗｗ is read as: the wave, dot, low line and dash marks its strokes
// leave, and the v-like letters.
bool wwwPiece(uint16_t code) {
    return oneOf(code, {kWave, sj::kPeriod, sj::kUnderscore, sj::kMinus, sj::kHyphen}) ||
           isAnyOf(code, "VWvwy");
}

// ｗｗｗ read as v-like letters or as two wide letters (horizontal lines only); read as marks
// and letters of that kind (～．．, ～＿＿, ～－ｗｗ) before the period of the domain.
int Ends::wwwRun(RECG *from) {
    if (vertical_ || !real(from)) return ENG_OK;
    {
        RECG *r = from;
        int n = 0;
        for (; real(r) && n < 7 && wwwPiece(f(r)); r = r->Np) ++n;
        // Two or more pieces, at least one a mark, then the period and a letter.
        bool mark = false;
        for (RECG *q = from; n >= 3 && q != r->Bp; q = q->Np) {
            mark = mark || !isAnyOf(f(q), "VWvwy");
        }
        const bool dotThenLetter =
            real(r) && asciiOf(f(r)) != 0 && !isFullDigit(f(r)) && f(r->Bp) == sj::kPeriod;
        if (n >= 3 && mark && dotThenLetter && f(from) != sj::kPeriod) {
            RECG *dot = r->Bp;
            while (from->Np != dot) absorb(from, from->Np);
            const uint16_t www[3] = {sj::small('w'), sj::small('w'), sj::small('w')};
            RECG *at = from;
            return insertCodesAfter(&at, www, 3, 0) == ENG_OK ? ENG_OK : ENG_ERR_MEMORY;
        }
    }
    RECG *stop = nullptr;
    int count = 0;
    int ws = 0;
    int vs = 0;
    RECG *r = from;
    for (int i = 0; i < 7 && real(r); ++i, r = r->Np) {
        if (isFullDigit(f(r)) || f(r) == sj::kPeriod) {
            stop = r;
            break;
        }
        ++count;
        if (isAnyOf(f(r), "Ww")) ++ws;
        if (isAnyOf(f(r), "Vruvy")) ++vs;
    }
    if (stop == nullptr) return ENG_OK;
    if ((ws == 0 && count == 6 && vs >= 5) || (ws == 1 && count == 5 && vs > 2) ||
        (ws == 2 && count == 4 && vs >= 1)) {
        RECG *a = from;
        while (a != stop && a->Np != stop) {
            RECG *b = a->Np;
            if (!isAnyOf(f(a), "Ww") && !isAnyOf(f(b), "Ww")) {
                SetCand(a, sj::small('w'));
                a->box[2] = b->box[2];
                unlinkAndFreeRecg(b);
                a = a->Np;
            } else {
                a = b;
            }
        }
    } else if (count == 2 && ws == 2) {
        RECG *wider = recgWidth(from->Np) > recgWidth(from) ? from->Np : from;
        const int32_t right = wider->box[2];
        const int32_t middle = (wider->box[0] + right) / 2;
        RECG *at = wider;
        if (insertRecgCopyWithCode(&at, sj::small('w')) != ENG_OK) return ENG_ERR_MEMORY;
        wider->box[2] = middle;
        at->box[0] = middle + 1;
        at->box[2] = right;
    }
    return ENG_OK;
}

int Ends::run() {
    int status = ENG_OK;
    // Before the ｊｐ and ｃｏｍ rules, which take a last ｌ for a slash (ｎｅｌ is ｎｅｔ).
    lookAlikeEnding();
    RECG *e = endCharacter();
    if (e != nullptr) {
        const bool jp = jpEnding(e, &status);
        if (status != ENG_OK) return status;
        if (!jp && comEnding() != ENG_OK) return ENG_ERR_MEMORY;
    }
    if (head_->Np != head_ && kindByte(head_->Bp) == KIND_URL) return webStart();
    return ENG_OK;
}

}  // namespace

namespace eng {

int correctAddressEnds(LINE_FLD *line, int direction) {
    if (line == nullptr || line->Rrp == nullptr || line->Rrp->Np == line->Rrp) return ENG_OK;
    return Ends(line, direction).run();
}

}  // namespace eng
