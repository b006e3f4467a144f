/*
 * described_cards.cpp: recognised cards from text descriptions, and back.
 *
 *   buildDescribedCard, describeCard
 */
#include "described_cards.h"

#include <charconv>
#include <initializer_list>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace vqtest {

namespace {

using platform::text::CodePage;

// Thrown by the readers below without a position; buildDescribedCard catches it, adds the line
// number and frees the lists built so far.
struct Failure {
    std::string message;
};

// The words are views into the caller's text, not copies, so that text must outlive them. Runs of
// blanks give no empty words, and a blank line gives an empty vector.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

long number(std::string_view text, long low, long high, const char *what) {
    long value = 0;
    const char *end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // The whole token must be used up, so "12x", an empty value and a leading plus sign are
    // refused, as is a number too large for a long.
    if (ec != std::errc() || p != end || value < low || value > high) {
        throw Failure{std::string(what) + " \"" + std::string(text) + "\" is not a number from " +
                      std::to_string(low) + " to " + std::to_string(high)};
    }
    return value;
}

// The code of one character, or of 0xHHHH.
uint16_t code(std::string_view token) {
    // A lone "0" is an ordinary character, and a bare "0x" falls through to be refused below as
    // two characters.
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        unsigned value = 0;
        const char *end = token.data() + token.size();
        auto [p, ec] = std::from_chars(token.data() + 2, end, value, 16);
        if (ec == std::errc() && p == end && value <= 0xFFFF) return static_cast<uint16_t>(value);
        throw Failure{"\"" + std::string(token) + "\" is not a code from 0x0000 to 0xFFFF"};
    }
    const std::optional<std::u16string> units = platform::text::toUtf16(token);
    // A character outside the basic plane takes two UTF-16 units, the first a high surrogate, and
    // still counts as one here; the code page decides next whether it has a code.
    const bool one = units && (units->size() == 1 || (units->size() == 2 && (*units)[0] >= 0xD800 &&
                                                      (*units)[0] < 0xDC00));
    if (!one) throw Failure{"\"" + std::string(token) + "\" is not one character"};
    const auto bytes = platform::text::encode(token, cardCodePage());
    if (!bytes || bytes->empty() || bytes->size() > 2) {
        throw Failure{"\"" + std::string(token) + "\" has no code in code page " +
                      cardCodePageName()};
    }
    // A single byte goes into the high half with a zero low half, so byte 0x41 becomes 0x4100;
    // codeWord relies on that zero to tell the two lengths apart.
    return bytes->size() == 1 ? static_cast<uint16_t>((*bytes)[0] << 8)
                              : static_cast<uint16_t>(((*bytes)[0] << 8) | (*bytes)[1]);
}

// w[0] is the record's name, so the sides are w[1] to w[4] and the callers read their optional
// words from index 5. The sides are not compared with each other.
void box(const std::vector<std::string_view> &w, int32_t out[4]) {
    if (w.size() < 5) throw Failure{std::string(w[0]) + " needs its left, top, right and bottom"};
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<int32_t>(number(w[1 + i], INT32_MIN, INT32_MAX, "a side"));
    }
}

// Splits "key=value" of the keys given; false when the word is not one of them.
bool attribute(std::string_view word, std::string_view key, std::string_view *value) {
    // The character right after the key must be "=", so "direction=1" does not match "dir". An
    // empty value as in "dir=" does match and is left for the caller to judge; on false, *value is
    // untouched.
    if (word.size() <= key.size() || word.substr(0, key.size()) != key || word[key.size()] != '=') {
        return false;
    }
    *value = word.substr(key.size() + 1);
    return true;
}

uint8_t direction(std::string_view d) {
    if (d == "h") return 0;
    if (d == "v") return 1;
    if (d == "m") return 2;
    if (d == "vm") return 3;
    if (d == "u") return 4;
    return static_cast<uint8_t>(number(d, 0, 255, "dir"));
}

// Takes a node out of its ring.
template <class Node>
void unlinkNode(Node *node) {
    // When the node is the only one, both neighbours are the list head, which then points to
    // itself: the empty ring that the loops and emptiness tests here expect.
    node->Bp->Np = node->Np;
    node->Np->Bp = node->Bp;
    node->Np = node->Bp = nullptr;
}

// The node joins the list before its words are parsed, so a failure halfway leaves it where
// buildDescribedCard's cleanup finds it. Words left out keep the values of fmodeInit, and a
// repeated word overwrites the earlier one.
void readField(const std::vector<std::string_view> &w, FLD **head) {
    FLD *f = appendFld(head);
    if (f == nullptr) throw Failure{"no field node"};
    box(w, f->Fbox);
    fmodeInit(&f->mode);
    for (size_t i = 5; i < w.size(); ++i) {
        std::string_view v;
        if (attribute(w[i], "dir", &v)) {
            f->mode.letterDir = direction(v);
        } else if (attribute(w[i], "area", &v)) {
            f->mode.areaType = static_cast<uint8_t>(number(v, 0, 255, "area"));
        } else if (attribute(w[i], "class", &v)) {
            f->mode.charKind = static_cast<int16_t>(number(v, INT16_MIN, INT16_MAX, "class"));
        } else {
            throw Failure{"unknown field word \"" + std::string(w[i]) + "\""};
        }
    }
}

void readLine(const std::vector<std::string_view> &w, FLD *head) {
    // The ring's last field is head->Bp; when that is the head itself, no field has been read yet.
    if (head == nullptr || head->Bp == head) throw Failure{"a line before any field"};
    FLD *f = head->Bp;
    LINE_FLD *l = appendLineFld(&f->Lp);
    if (l == nullptr) throw Failure{"no line node"};
    box(w, l->box);
    bool withChars = true;
    for (size_t i = 5; i < w.size(); ++i) {
        if (w[i] == "rrp=none") {
            withChars = false;
        } else {
            throw Failure{"unknown line word \"" + std::string(w[i]) + "\""};
        }
    }
    // Appending one node creates the list head; taking that node out again leaves an empty ring.
    // It must be unlinked before it is freed, or the head would still point at it.
    if (withChars) {
        // The character list's head as the engine makes it, with no character yet.
        RECG *first = appendRecg(&l->Rrp);
        if (first == nullptr) throw Failure{"no character node"};
        unlinkNode(first);
        freeRecg(first);
    }
}

void readChar(const std::vector<std::string_view> &w, FLD *head) {
    // The order matters: each test makes the next pointer valid to follow, from the list head to
    // the last field, its line list and that list's last line.
    if (head == nullptr || head->Bp == head || head->Bp->Lp == nullptr ||
        head->Bp->Lp->Bp == head->Bp->Lp) {
        throw Failure{"a char before any line"};
    }
    LINE_FLD *l = head->Bp->Lp->Bp;
    // Appending here would create a list on a line that was declared with rrp=none.
    if (l->Rrp == nullptr) throw Failure{"a char on a line without a character list"};
    RECG *r = appendRecg(&l->Rrp);
    if (r == nullptr) throw Failure{"no character node"};
    box(w, r->box);
    r->PASS = 0;
    for (size_t i = 5; i < w.size(); ++i) {
        std::string_view v;
        if (attribute(w[i], "kind", &v)) {
            if (v.size() != 1) throw Failure{"kind is one ASCII character"};
            setKindByte(r, static_cast<uint8_t>(v[0]));
        } else if (attribute(w[i], "step", &v)) {
            setStepByte(r, static_cast<int8_t>(number(v, -128, 127, "step")));
        } else if (attribute(w[i], "repl", &v)) {
            r->outCode = code(v);
        } else if (attribute(w[i], "rdist", &v)) {
            r->score = static_cast<int16_t>(number(v, INT16_MIN, INT16_MAX, "rdist"));
        } else if (attribute(w[i], "pass", &v)) {
            r->PASS = static_cast<int16_t>(number(v, INT16_MIN, INT16_MAX, "pass"));
        } else {
            // Any word that is not a known attribute is taken as a candidate, so a misspelt one
            // such as "stp=3" is refused by code() as not one character. The limit guards the
            // candidate arrays.
            if (r->candCount == 10) throw Failure{"more than 10 candidates"};
            std::string_view c = w[i];
            int16_t dist = 0;
            // Searching from the end lets a colon be a candidate itself: "::5" is a colon at
            // distance 5, and ":" alone a colon at distance 0. "A:" has no distance to split off
            // and is refused as two characters.
            const size_t colon = c.rfind(':');
            if (colon != std::string_view::npos && colon > 0 && colon + 1 < c.size()) {
                dist = static_cast<int16_t>(
                    number(c.substr(colon + 1), INT16_MIN, INT16_MAX, "a distance"));
                c = c.substr(0, colon);
            }
            r->code[r->candCount] = code(c);
            r->dist[r->candCount] = dist;
            ++r->candCount;
        }
    }
}

// A code as a description word: the character, or 0xHHHH where that would not read back.
std::string codeWord(uint16_t c) {
    uint8_t bytes[2] = {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c & 0xFF)};
    const size_t n = (c & 0xFF) == 0 ? 1 : 2;
    // These single bytes would break the syntax if written as they are: blanks split words, "#"
    // starts a comment, and ":" and "=" are separators. They are written in hex, so 0x2300 stays
    // "0x2300".
    const bool plain = !(n == 1 && (bytes[0] <= ' ' || bytes[0] == '#' || bytes[0] == ':' ||
                                    bytes[0] == '=' || bytes[0] == 0x7F));
    if (plain) {
        const auto text = platform::text::decode(bytes, n, cardCodePage());
        if (text && !text->empty() && *text != "\u3000") {  // a full-width space reads badly
            // It must read back as the same code (one character, strict).
            try {
                // Only text that code() turns back into the same value is used; a mismatch or a
                // Failure falls through to the hex form, which reads back for every 16-bit code.
                if (code(*text) == c) return *text;
            } catch (const Failure &) {
            }
        }
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", c);
    return hex;
}

std::string boxWords(const int32_t b[4]) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) out += ' ';
        out += std::to_string(b[i]);
    }
    return out;
}

}  // namespace

FLD *buildDescribedCard(std::string_view description, std::string *error) {
    error->clear();
    FLD *head = nullptr;
    int lineNumber = 0;
    size_t at = 0;
    try {
        // The bound includes the end of the text, so a last line without a newline is read and a
        // text ending in one yields a further empty line, which is skipped. Setting at past the
        // end then stops the loop.
        while (at <= description.size()) {
            const size_t end = std::min(description.find('\n', at), description.size());
            std::string_view line = description.substr(at, end - at);
            at = end + 1;
            // Counted before blank and comment lines are skipped, so an error names the line as it
            // stands in the text.
            ++lineNumber;
            // The cut is made before words are split, so "#" ends the line even inside a word.
            const size_t hash = line.find('#');
            if (hash != std::string_view::npos) line = line.substr(0, hash);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const std::vector<std::string_view> w = words(line);
            if (w.empty()) continue;
            if (w[0] == "card") {
                if (w.size() != 3) throw Failure{"card needs its width and height"};
                // A field may come before the card record and has then already made the head; in
                // that case only the size is filled in and the fields are kept.
                if (head == nullptr) {
                    // The list head as the engine makes it, with no field yet.
                    FLD *first = appendFld(&head);
                    if (first == nullptr) throw Failure{"no field node"};
                    unlinkNode(first);
                    freeFld(first);
                }
                // The box holds the last column and row: "card 640 480" stores 639 and 479, and
                // describeCard adds the 1 back.
                head->Fbox[2] = static_cast<int32_t>(number(w[1], 1, INT32_MAX, "width")) - 1;
                head->Fbox[3] = static_cast<int32_t>(number(w[2], 1, INT32_MAX, "height")) - 1;
            } else if (w[0] == "field") {
                readField(w, &head);
            } else if (w[0] == "line") {
                readLine(w, head);
            } else if (w[0] == "char") {
                readChar(w, head);
            } else {
                throw Failure{"unknown record \"" + std::string(w[0]) + "\""};
            }
        }
    } catch (const Failure &f) {
        freeFldList(&head);
        *error = "line " + std::to_string(lineNumber) + ": " + f.message;
        return nullptr;
    }
    return head;
}

std::string describeCard(const FLD *head) {
    std::string out;
    if (head == nullptr) return out;
    // Appends words separated by spaces, one record a line.
    const auto record = [&out](std::initializer_list<std::string> words) {
        for (const std::string &w : words) {
            out += w;
            out += ' ';
        }
        // Each word was followed by a space, so the last space becomes the line end.
        out.back() = '\n';
    };
    const auto n = [](long v) { return std::to_string(v); };
    record({"card", n(head->Fbox[2] + 1L), n(head->Fbox[3] + 1L)});
    // The head carries the card's size and no field, so the walk starts after it and stops on
    // coming back to it; the line and character rings are walked the same way.
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        record({"field", boxWords(f->Fbox), "dir=" + n(f->mode.letterDir),
                "area=" + n(f->mode.areaType), "class=" + n(f->mode.charKind)});
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            // Kept apart from an empty list, so that reading the text back gives a null list
            // again.
            if (l->Rrp == nullptr) {
                record({"line", boxWords(l->box), "rrp=none"});
                continue;
            }
            record({"line", boxWords(l->box)});
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                std::string words = boxWords(r->box);
                for (int k = 0; k < r->candCount && k < 10; ++k) {
                    words += ' ';
                    words += codeWord(r->code[k]);
                    words += ':';
                    words += n(r->dist[k]);
                }
                const uint8_t kind = kindByte(r);
                // A kind that is blank or not printable ASCII is left out, as it could not stand
                // as a one-character word.
                if (kind > ' ' && kind < 0x7F) {
                    words += " kind=";
                    words += static_cast<char>(kind);
                }
                record({"char", words, "step=" + n(stepByte(r)), "repl=" + codeWord(r->outCode),
                        "rdist=" + n(r->score), "pass=" + n(r->PASS)});
            }
        }
    }
    return out;
}

}  // namespace vqtest
