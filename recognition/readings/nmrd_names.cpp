/*
 * nmrd_names.cpp: a recognised name split into last and first name with their readings.
 *
 *   NMRDProcessNameForString
 *   Private: NameText (a 50-byte name field), takeReadings
 */
#include <cstring>

#include "nmrd_internal.h"

namespace {

using nmrd::kSpace;
using nmrd::Positions;
using nmrd::RubyCand;

constexpr size_t kMaxBytes = NMRD_NAME_BYTES - 1;

bool isLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A name field filled character by character, refusing what would pass 50 bytes.
class NameText {
public:
    explicit NameText(char *field) : field_(field) {}

    void append(uint16_t code) {
        uint8_t bytes[2];
        size_t n = 0;
        if ((code >> 8) != 0) bytes[n++] = static_cast<uint8_t>(code >> 8);
        if ((code & 0xFF) != 0) bytes[n++] = static_cast<uint8_t>(code);
        if (full_ || length_ + n > kMaxBytes) {
            full_ = true;
            return;
        }
        std::memcpy(field_ + length_, bytes, n);
        length_ += n;
    }

    // The first candidates of positions from..to-1, spaces passed over: the characters.
    int appendRange(const Positions &in, int from, int to) {
        int added = 0;
        for (int p = from; p < to; ++p) {
            if (in.code(p) == kSpace) continue;
            append(in.code(p));
            ++added;
        }
        return added;
    }

private:
    char *field_;
    size_t length_ = 0;
    bool full_ = false;
};

// A reading cut to 50 bytes on a character boundary.
void copyReading(const char *reading, char *out) {
    size_t n = 0;
    const auto *r = reinterpret_cast<const uint8_t *>(reading);
    while (r[n] != 0) {
        const size_t width = isLeadByte(r[n]) && r[n + 1] != 0 ? 2 : 1;
        if (n + width > kMaxBytes) break;
        n += width;
    }
    std::memcpy(out, reading, n);
    out[n] = 0;
}

// The candidates whose matched count is matched (any when matched < 0), in list order, at
// most 10, into rows; the count.
int32_t takeReadings(const RubyCand *list, int matched, char (*rows)[NMRD_NAME_BYTES]) {
    int32_t taken = 0;
    for (const RubyCand *c = list; c != nullptr && taken < NMRD_MAX_RUBY; c = c->next) {
        if (matched >= 0 && c->matched != matched) continue;
        copyReading(c->reading, rows[taken++]);
    }
    return taken;
}

// The walk's candidates from p (none past the end); errors leave what was found.
RubyCand *walkFrom(const Positions &in, int p) {
    RubyCand *list = nullptr;
    if (p < in.count) nmrd::walkRubyTrie(in, p, nmrd::state().rubyDic, &list);
    return list;
}

int skipSpaces(const Positions &in, int p) {
    while (p < in.count && in.code(p) == kSpace) ++p;
    return p;
}

}  // namespace

/*
 * NMRDProcessNameForString
 * Notes:
 *   1. With a separator s: the last name is positions 0..s-1 and takes the readings of
 *      matches of exactly s positions; the first name is everything after the space(s) and
 *      takes the readings of matches of count - s - 1 positions.
 *   2. Without one: the deepest match from the start is the last name (all its walk's
 *      readings are kept); otherwise characters join the last name until a position where
 *      the dictionary finds a name, which starts the first name.
 *   3. A null text or result, or a count or step below 1, gives 0.
 */
int NMRDProcessNameForString(const uint8_t *text, int count, int step, int,
                             NameRubyResult *result) {
    const nmrd::NmrdState &s = nmrd::state();
    if (s.open != 1 || s.rubyDic == nullptr) return NMRD_ERR_NOT_OPEN;
    if (text == nullptr || result == nullptr || count < 1 || step < 1) return 0;
    return nmrd::processName(Positions{text, count, step}, result);
}

int nmrd::processName(const Positions &in, NameRubyResult *result) {
    const int count = in.count;
    std::memset(result, 0, sizeof *result);
    NameText last(result->last_name);
    NameText first(result->first_name);

    int separator = -1;
    int p = 0;
    while (p < count && in.code(p) <= kSpace) ++p;
    for (; p < count; ++p) {
        if (in.code(p) == kSpace) {
            separator = p;
            break;
        }
    }

    if (separator > 0) {
        RubyCand *list = walkFrom(in, 0);
        last.appendRange(in, 0, separator);
        result->last_ruby_num = takeReadings(list, separator, result->last_ruby);
        nmrd::freeRubyCands(&list);
        const int from = skipSpaces(in, separator);
        list = walkFrom(in, from);
        first.appendRange(in, from, count);
        if (list != nullptr) {
            result->first_ruby_num = takeReadings(list, count - separator - 1, result->first_ruby);
        }
        nmrd::freeRubyCands(&list);
        return NMRD_OK;
    }

    RubyCand *list = walkFrom(in, 0);
    if (list != nullptr) {
        const int depth = list->matched;
        last.appendRange(in, 0, depth);
        result->last_ruby_num = takeReadings(list, -1, result->last_ruby);
        p = depth;
    } else {
        last.append(in.code(0));
        p = 1;
    }
    nmrd::freeRubyCands(&list);
    for (p = skipSpaces(in, p); p < count; p = skipSpaces(in, p + 1)) {
        list = walkFrom(in, p);
        if (list != nullptr) {
            const int copied = first.appendRange(in, p, count);
            result->first_ruby_num = takeReadings(list, copied, result->first_ruby);
            nmrd::freeRubyCands(&list);
            return NMRD_OK;
        }
        last.append(in.code(p));
    }
    return NMRD_OK;
}
