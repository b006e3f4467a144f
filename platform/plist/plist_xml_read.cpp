/*
 * plist_xml_read.cpp: the XML form of a property list read in one pass, without recursion.
 *
 *   The entry         detail::readXml
 *   Markup            XmlReader::misc, XmlReader::startTag, XmlReader::endTag
 *   Contents          XmlReader::text (entities, CDATA), the value makers (integer, real,
 *                     date, data)
 *   The tree          XmlReader::open, XmlReader::close, XmlReader::attach
 *
 * The bytes are tokenised once, as XML is: attribute values in either quote, comments,
 * processing instructions, a document type with its internal subset, CDATA sections. The
 * same tokens build the value and count its nesting, so no level can be parsed without being
 * counted (a separate look before another parser could be led to skip levels that parser
 * reads). Containers are kept on an explicit stack; more than kMaxDepth levels of them around
 * a value, a NUL byte, text that is not UTF-8 or a character that is not XML's, and any
 * element that is not a property-list element are refused with the reason.
 */
#include <charconv>
#include <cstring>
#include <ctime>

#include "plist_private.h"

namespace plist::detail {
namespace {

// libplist and Apple count dates in seconds from 2001-01-01 00:00:00 UTC, in 32 bits here.
constexpr int64_t kUnixSecondsAt2001 = 978307200;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Sets the lead byte from the top bits and puts six bits into each byte after it: U+3042 is under
// 0x10000 and gives E3 (0xE0 | 3), 81 (0x80 | 1) and 82 (0x80 | 2). The code is not checked here;
// entity has already refused surrogates and anything above 0x10FFFF.
void appendUtf8(std::string &out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Takes an optional sign, then 0x for hexadecimal, then digits, so -0x10 gives -16. The digits are
// read as an unsigned number, which makes from_chars refuse a second sign and leaves room for the
// whole 64-bit range.
std::optional<Value> integerOf(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // from_chars stops quietly at the first character that is no digit, so end has to be compared
    // with the end of the text: 12a reads as 12 with the a left over. Overflow beyond 64 bits
    // shows up in error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (negative) {
        // The lowest int64_t is -2^63, so a magnitude of exactly 2^63 still passes. The unsigned
        // subtraction wraps around: 3 becomes 2^64 - 3, whose bits as int64_t are -3.
        if (magnitude > uint64_t{1} << 63) return std::nullopt;
        return Value(static_cast<int64_t>(0 - magnitude));
    }
    return Value(static_cast<int64_t>(magnitude));  // above the signed range keeps its bits
}

std::optional<Value> realOf(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return Value(number);
}

// "YYYY-MM-DDTHH:MM:SSZ", in the range the binary form keeps.
std::optional<Value> dateOf(std::string_view text) {
    text = trimmed(text);
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    auto field = [&](size_t at, size_t size, int &out) {
        auto [end, error] = std::from_chars(text.data() + at, text.data() + at + size, out);
        return error == std::errc() && end == text.data() + at + size;
    };
    std::tm when{};
    int year = 0, month = 0;
    if (!field(0, 4, year) || !field(5, 2, month) || !field(8, 2, when.tm_mday) ||
        !field(11, 2, when.tm_hour) || !field(14, 2, when.tm_min) || !field(17, 2, when.tm_sec) ||
        month < 1 || month > 12 || when.tm_mday < 1 || when.tm_mday > 31 || when.tm_hour > 23 ||
        when.tm_min > 59 || when.tm_sec > 60) {
        return std::nullopt;
    }
    // tm counts years from 1900 and months from 0. timegm takes the fields as UTC whatever the
    // local time zone, and carries second 60 into the next minute.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    const int64_t seconds = static_cast<int64_t>(::timegm(&when));
    const int64_t since2001 = seconds - kUnixSecondsAt2001;
    // 32 bits of seconds reach about 68 years to either side of 2001. 1975-01-01 is 157766400 in
    // Unix time and -820540800 here, so it passes.
    if (since2001 < INT32_MIN || since2001 > INT32_MAX) return std::nullopt;
    return Value(Date(std::chrono::seconds(seconds)));
}

// Base64, whitespace anywhere, padding optional at the end only.
std::optional<Value> dataOf(std::string_view text) {
    Data out;
    // bits collects six bits per digit, and held says how many of the low ones are not yet
    // written; older bits above them do no harm, as the cast to uint8_t drops them. AP8Q has the
    // digits 0, 15, 60 and 16: after two digits 12 bits are held and 00 goes out, after the third
    // FF with 2 bits left, after the fourth 10 with none left.
    uint32_t bits = 0;
    int held = 0;
    bool padded = false;
    for (char c : text) {
        if (isSpace(c)) continue;
        int digit;
        if (c >= 'A' && c <= 'Z') {
            digit = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            digit = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            digit = c - '0' + 52;
        } else if (c == '+') {
            digit = 62;
        } else if (c == '/') {
            digit = 63;
        } else if (c == '=') {
            padded = true;
            continue;
        } else {
            return std::nullopt;
        }
        if (padded) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(digit);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<uint8_t>(bits >> held));
        }
    }
    // Two or three digits in the last group leave 4 or 2 bits, which are dropped; a single digit
    // leaves 6 and cannot make a byte.
    if (held >= 6) return std::nullopt;  // a lone sixth of a byte
    return Value(std::move(out));
}

// Walks at_ from the first byte to end_ and builds the value on the way: read loops over element,
// which opens and closes containers or makes leaf values, and attach hands what is finished to the
// innermost open container. The bytes are borrowed and must outlive the reader. A method that
// fails notes the reason through fail and returns false, which its callers pass straight up. An
// object serves for one read.
class XmlReader {
public:
    XmlReader(const uint8_t *bytes, size_t length)
        : at_(reinterpret_cast<const char *>(bytes)),
          end_(reinterpret_cast<const char *>(bytes) + length) {}

    std::optional<Value> read(std::string &why);

private:
    enum class Kind { Plist, Array, Dict };
    // An open container. An array or dict grows inside value; for plist, value stays null until
    // its one child arrives.
    struct Frame {
        Kind kind;
        Value value;
        std::optional<std::string> key;  // a dictionary's key waiting for its value
        bool filled = false;             // <plist> holds its one value
    };
    struct Tag {
        std::string_view name;
        bool empty = false;
    };

    bool fail(const char *reason) {
        if (why_.empty()) why_ = reason;
        return false;
    }
    bool startsWith(const char *text) const {
        const size_t size = std::strlen(text);
        return static_cast<size_t>(end_ - at_) >= size && std::memcmp(at_, text, size) == 0;
    }
    bool skipPast(const char *text) {
        const size_t size = std::strlen(text);
        const void *found = memmem(at_, static_cast<size_t>(end_ - at_), text, size);
        if (found == nullptr) return fail("unterminated markup");
        at_ = static_cast<const char *>(found) + size;
        return true;
    }
    void skipSpace() {
        while (at_ < end_ && isSpace(*at_)) ++at_;
    }
    bool misc(bool prolog);
    bool doctype();
    bool startTag(Tag &tag);
    bool endTag(std::string_view name);
    bool text(std::string_view name, bool empty, std::string &out);
    bool entity(std::string &out);
    bool element();
    bool open(Kind kind, bool empty);
    bool close(std::string_view name);
    bool attach(Value value);
    // The plist frame is no level of nesting. plistOpen_ has to follow that frame on and off the
    // stack, or this subtraction would be wrong by one and could wrap below zero.
    size_t containers() const { return stack_.size() - (plistOpen_ ? 1 : 0); }

    const char *at_;
    const char *end_;
    std::string why_;
    std::vector<Frame> stack_;
    bool plistOpen_ = false;
    std::optional<Value> root_;
};

// Whitespace, comments and processing instructions (and before the root, one document type).
bool XmlReader::misc(bool prolog) {
    for (;;) {
        skipSpace();
        if (startsWith("<?")) {
            if (!skipPast("?>")) return false;
        } else if (startsWith("<!--")) {
            at_ += 4;
            if (!skipPast("-->")) return false;
        } else if (prolog && startsWith("<!DOCTYPE")) {
            if (!doctype()) return false;
        } else {
            return true;
        }
    }
}

// <!DOCTYPE ...>, with quoted identifiers and an internal subset in brackets (its comments
// skipped whole); nothing in it
// is taken (no entity is defined through it).
bool XmlReader::doctype() {
    at_ += 9;
    // Counts open brackets: a > within them ends a declaration of the subset, and only one outside
    // ends the document type.
    int brackets = 0;
    while (at_ < end_) {
        // Comments are tested before quotes: an apostrophe in a comment would otherwise open a
        // string and swallow the markup after it.
        if (startsWith("<!--")) {
            at_ += 4;
            if (!skipPast("-->")) return false;
            continue;
        }
        const char c = *at_++;
        if (c == '"' || c == '\'') {
            const void *found = std::memchr(at_, c, static_cast<size_t>(end_ - at_));
            if (found == nullptr) break;
            at_ = static_cast<const char *>(found) + 1;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return true;
        }
    }
    return fail("unterminated document type");
}

// A start tag from its '<': the name, attributes (either quote; '<' in a value is no XML),
// and whether it closes itself.
bool XmlReader::startTag(Tag &tag) {
    ++at_;
    const char *name = at_;
    while (at_ < end_ && !isSpace(*at_) && *at_ != '/' && *at_ != '>') ++at_;
    tag.name = std::string_view(name, static_cast<size_t>(at_ - name));
    if (tag.name.empty()) return fail("element without a name");
    for (;;) {
        skipSpace();
        if (at_ >= end_) return fail("unterminated start tag");
        if (*at_ == '>') {
            ++at_;
            return true;
        }
        if (*at_ == '/') {
            if (end_ - at_ < 2 || at_[1] != '>') return fail("broken start tag");
            at_ += 2;
            tag.empty = true;
            return true;
        }
        const char *attribute = at_;
        while (at_ < end_ && !isSpace(*at_) && *at_ != '=' && *at_ != '>' && *at_ != '/') ++at_;
        if (at_ == attribute) return fail("broken attribute");
        skipSpace();
        if (at_ >= end_ || *at_ != '=') return fail("attribute without a value");
        ++at_;
        skipSpace();
        if (at_ >= end_ || (*at_ != '"' && *at_ != '\'')) return fail("unquoted attribute value");
        const char quote = *at_++;
        while (at_ < end_ && *at_ != quote) {
            if (*at_ == '<') return fail("'<' in an attribute value");
            ++at_;
        }
        if (at_ >= end_) return fail("unterminated attribute value");
        ++at_;
    }
}

// "</name>" with the name of the open element.
bool XmlReader::endTag(std::string_view name) {
    at_ += 2;
    if (static_cast<size_t>(end_ - at_) < name.size() ||
        std::string_view(at_, name.size()) != name) {
        return fail("mismatched end tag");
    }
    at_ += name.size();
    // After the name only space may stand before the >, so the longer name strings does not pass
    // for string.
    skipSpace();
    if (at_ >= end_ || *at_ != '>') return fail("mismatched end tag");
    ++at_;
    return true;
}

// One reference from its '&': the five named ones and character references.
bool XmlReader::entity(std::string &out) {
    // The search covers 12 bytes from the &, enough for the highest code point (#x10FFFF with its
    // & and ; takes 10), and keeps a stray & from scanning the rest of the input.
    const void *semicolon = std::memchr(at_, ';', std::min<size_t>(end_ - at_, 12));
    if (semicolon == nullptr) return fail("broken entity reference");
    const std::string_view name(
        at_ + 1, static_cast<size_t>(static_cast<const char *>(semicolon) - at_ - 1));
    at_ = static_cast<const char *>(semicolon) + 1;
    static const std::pair<std::string_view, char> named[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto &[entityName, c] : named) {
        if (name == entityName) {
            out += c;
            return true;
        }
    }
    if (name.size() < 2 || name[0] != '#') return fail("unknown entity");
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    uint32_t code = 0;
    auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // Surrogates and numbers above 0x10FFFF are no characters, and 0 would bring in a NUL that the
    // byte check in read cannot see. A number too large for 32 bits comes back as error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return fail("bad character reference");
    }
    appendUtf8(out, code);
    return true;
}

// The character contents of a text element up to its end tag.
bool XmlReader::text(std::string_view name, bool empty, std::string &out) {
    if (empty) return true;
    for (;;) {
        if (at_ >= end_) return fail("unterminated element");
        const char c = *at_;
        if (c == '&') {
            if (!entity(out)) return false;
        } else if (c != '<') {
            out += c;
            ++at_;
        } else if (startsWith("<![CDATA[")) {
            at_ += 9;
            const char *from = at_;
            if (!skipPast("]]>")) return false;
            out.append(from, static_cast<size_t>(at_ - 3 - from));
        } else if (startsWith("<!--")) {
            at_ += 4;
            if (!skipPast("-->")) return false;
        } else if (startsWith("</")) {
            if (!endTag(name)) return false;
            if (!validUtf8(out)) return fail("text is no UTF-8 or holds U+0000");
            return true;
        } else {
            return fail("element inside a text");
        }
    }
}

// Where the value goes depends on the innermost frame alone; with no frame it is the root, as for
// a list without plist around it. Finished containers come here from close, leaf values from
// element.
bool XmlReader::attach(Value value) {
    if (stack_.empty()) {
        if (root_) return fail("more than one root value");
        root_ = std::move(value);
        return true;
    }
    Frame &top = stack_.back();
    switch (top.kind) {
        case Kind::Plist:
            if (top.filled) return fail("more than one value in plist");
            top.filled = true;
            top.value = std::move(value);
            return true;
        case Kind::Array:
            top.value.array()->push_back(std::move(value));
            return true;
        case Kind::Dict:
            if (!top.key) return fail("dictionary value without a key");
            // A repeated key keeps the later value. Moving the key out leaves the optional set
            // until reset, and a set key would make the next key element fail.
            top.value.dict()->insert_or_assign(std::move(*top.key), std::move(value));
            top.key.reset();
            return true;
    }
    return false;
}

// Used for arrays and dicts only. With kMaxDepth containers open one more still opens, which makes
// kMaxDepth + 1; the next is refused. A container that closes itself gets no frame, as nothing can
// follow inside it.
bool XmlReader::open(Kind kind, bool empty) {
    Value value = kind == Kind::Array ? Value(Array{}) : Value(Dict{});
    if (empty) return attach(std::move(value));
    // kMaxDepth containers around a value: the innermost container is itself that value.
    if (containers() > static_cast<size_t>(kMaxDepth)) return fail("nesting too deep");
    stack_.push_back(Frame{kind, std::move(value), std::nullopt, false});
    return true;
}

bool XmlReader::close(std::string_view name) {
    if (stack_.empty()) return fail("end tag without a start");
    const Kind kind = stack_.back().kind;
    const std::string_view open =
        kind == Kind::Plist ? "plist" : (kind == Kind::Array ? "array" : "dict");
    if (name != open) return fail("mismatched end tag");
    // The frame leaves the stack before attach runs, because attach writes to the top frame and
    // that must be the parent by then.
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    if (kind == Kind::Dict && frame.key) return fail("dictionary key without a value");
    if (kind == Kind::Plist) {
        plistOpen_ = false;
        if (!frame.filled) return fail("plist without a value");
        if (root_) return fail("more than one root value");
        // root_ is set only now, not when the child arrived, so read keeps going until plist is
        // closed.
        root_ = std::move(frame.value);
        return true;
    }
    return attach(std::move(frame.value));
}

// One element, or the end tag of an open container.
bool XmlReader::element() {
    if (startsWith("</")) {
        at_ += 2;
        const char *name = at_;
        while (at_ < end_ && !isSpace(*at_) && *at_ != '>') ++at_;
        const std::string_view tagName(name, static_cast<size_t>(at_ - name));
        skipSpace();
        if (at_ >= end_ || *at_ != '>') return fail("broken end tag");
        ++at_;
        return close(tagName);
    }
    if (!startsWith("<") || startsWith("<!") || startsWith("<?")) {
        return fail("text or markup where an element belongs");
    }
    Tag tag;
    if (!startTag(tag)) return false;
    const std::string_view name = tag.name;
    if (name == "plist") {
        if (!stack_.empty() || root_) return fail("plist inside a value");
        if (tag.empty) return fail("plist without a value");
        stack_.push_back(Frame{Kind::Plist, Value(), std::nullopt, false});
        plistOpen_ = true;
        return true;
    }
    if (name == "array") return open(Kind::Array, tag.empty);
    if (name == "dict") return open(Kind::Dict, tag.empty);
    if (name == "true" || name == "false") {
        // A boolean may also be written with an end tag, so its contents are read, and only space
        // is allowed in them.
        std::string inside;
        if (!text(name, tag.empty, inside)) return false;
        if (!trimmed(inside).empty()) return fail("text in a boolean");
        return attach(Value(name == "true"));
    }
    std::string inside;
    if (name == "key") {
        // Checked before the text is read; the key then waits in the frame until attach pairs it
        // with the next value.
        if (stack_.empty() || stack_.back().kind != Kind::Dict) return fail("key outside a dict");
        if (stack_.back().key) return fail("two keys in a row");
        if (!text(name, tag.empty, inside)) return false;
        stack_.back().key = std::move(inside);
        return true;
    }
    if (name != "string" && name != "integer" && name != "real" && name != "date" &&
        name != "data") {
        return fail("unknown element");
    }
    if (!text(name, tag.empty, inside)) return false;
    std::optional<Value> value;
    if (name == "string") {
        value = Value(std::move(inside));
    } else if (name == "integer") {
        value = integerOf(inside);
    } else if (name == "real") {
        value = realOf(inside);
    } else if (name == "date") {
        value = dateOf(inside);
    } else {
        value = dataOf(inside);
    }
    if (!value) return fail("bad value text");
    return attach(std::move(*value));
}

std::optional<Value> XmlReader::read(std::string &why) {
    // Looks through all the bytes first, so a NUL is refused wherever it stands, even in a
    // comment.
    if (std::memchr(at_, 0, static_cast<size_t>(end_ - at_)) != nullptr) {
        why = "NUL byte in XML";
        return std::nullopt;
    }
    if (startsWith("\xEF\xBB\xBF")) at_ += 3;
    bool ok = misc(true);
    // Runs until a root exists and nothing is open. A list without plist gets its root when its
    // outermost value is finished. Once ok is false, the later steps are skipped and the reason
    // stays.
    while (ok && (!root_ || !stack_.empty())) {
        // Between elements stand whitespace, comments and processing instructions only.
        ok = misc(false);
        if (ok && at_ >= end_) ok = fail("unexpected end");
        if (ok) ok = element();
    }
    if (ok) ok = misc(false);
    if (ok && at_ != end_) ok = fail("bytes after the root value");
    if (!ok) {
        why = why_.empty() ? "not a property list" : why_;
        return std::nullopt;
    }
    return root_;
}

}  // namespace

std::optional<Value> readXml(const uint8_t *bytes, size_t length, std::string &why) {
    return XmlReader(bytes, length).read(why);
}

}  // namespace plist::detail
