/*
 * plist_check.cpp: a bounded look at property-list bytes before libplist parses them.
 *
 *   The entry         checkBytes
 *   Binary form       BinaryFrame (trailer, offset table, objects), checkBinary
 *   XML form          the one-pass reader itself (plist_xml_read.cpp)
 *
 * libplist parses and frees recursively and asserts (aborting the process) when a text or a
 * key holds U+0000, so binary bytes from outside are walked here first, without recursion and
 * with every offset and count checked against the bytes: nesting deeper than the codec's
 * limit, a reference cycle, a NUL in a text or key, or a small frame whose shared objects
 * expand into an unbounded tree are refused before libplist sees them. XML never reaches
 * libplist: its reader is the check, so the two cannot disagree on what is nested in what.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "plist_private.h"

namespace plist {
namespace {

// Expansion allowed to a binary frame whose objects are shared: tree nodes against its size,
// and bytes of texts and data (an identical image referenced by several records is fine).
constexpr uint64_t kNodesPerByte = 2;
constexpr uint64_t kNodeSlack = 64;
constexpr uint64_t kPayloadPerByte = 64;
constexpr uint64_t kPayloadSlack = 64u << 20;

uint64_t bigEndian(const uint8_t *bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The binary form: "bplist00", the objects, the offset table and a 32-byte trailer.
class BinaryFrame {
public:
    BinaryFrame(const uint8_t *bytes, size_t length) : bytes_(bytes), length_(length) {}

    std::string check();

private:
    // One object as the walk needs it.
    struct Object {
        bool container = false;
        bool dict = false;
        size_t refs = 0;       // where the references start
        uint64_t count = 0;    // references (a dictionary holds keys, then values)
        uint64_t payload = 0;  // bytes of a text or data
    };
    // What the walk learnt of an object.
    struct Seen {
        uint8_t state = 0;  // 0 not reached, 1 on the path, 2 done
        uint32_t height = 0;
        uint64_t nodes = 0;
        uint64_t payload = 0;
    };

    std::string trailer();
    std::string object(uint64_t index, Object &out);
    bool length(size_t &at, uint8_t info, uint64_t &out) const;
    bool isText(uint64_t index, std::string &why);
    uint64_t reference(const Object &o, uint64_t i) const {
        return bigEndian(bytes_ + o.refs + i * refSize_, refSize_);
    }

    const uint8_t *bytes_;
    size_t length_;
    size_t end_ = 0;  // objects lie before the trailer
    uint8_t offsetSize_ = 0;
    uint8_t refSize_ = 0;
    uint64_t objects_ = 0;
    uint64_t root_ = 0;
    size_t table_ = 0;
};

std::string BinaryFrame::trailer() {
    if (length_ < 8 + 32 + 2) return "binary property list too short";
    if (std::memcmp(bytes_, "bplist00", 8) != 0) return "unknown binary property-list version";
    const uint8_t *t = bytes_ + length_ - 32;
    offsetSize_ = t[6];
    refSize_ = t[7];
    objects_ = bigEndian(t + 8, 8);
    root_ = bigEndian(t + 16, 8);
    const uint64_t table = bigEndian(t + 24, 8);
    end_ = length_ - 32;
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) {
        return "bad offset or reference size";
    }
    if (objects_ == 0 || root_ >= objects_) return "bad object count or root";
    if (table < 8 || table >= end_ || objects_ > (end_ - table) / offsetSize_) {
        return "offset table outside the frame";
    }
    table_ = static_cast<size_t>(table);
    return {};
}

// Reads a length: the low nibble, or an integer object after it when the nibble is 15.
bool BinaryFrame::length(size_t &at, uint8_t info, uint64_t &out) const {
    if (info != 0x0F) {
        out = info;
        return true;
    }
    if (at >= end_ || (bytes_[at] & 0xF0) != 0x10 || (bytes_[at] & 0x0F) > 3) return false;
    const size_t size = size_t{1} << (bytes_[at] & 0x0F);
    if (end_ - at - 1 < size) return false;
    out = bigEndian(bytes_ + at + 1, size);
    at += 1 + size;
    return true;
}

std::string BinaryFrame::object(uint64_t index, Object &out) {
    const uint64_t offset = bigEndian(bytes_ + table_ + index * offsetSize_, offsetSize_);
    if (offset < 8 || offset >= end_) return "object offset outside the frame";
    size_t at = static_cast<size_t>(offset);
    const uint8_t marker = bytes_[at++];
    const uint8_t info = marker & 0x0F;
    const size_t left = end_ - at;
    out = Object{};
    switch (marker >> 4) {
        case 0x0:
            if (info == 0x0 || info == 0x8 || info == 0x9 || info == 0xF) return {};
            return "unknown simple object";
        case 0x1:  // integer of 2^n bytes
        case 0x2:  // real of 2^n bytes
            if (info > 4 || left < (size_t{1} << info)) return "number outside the frame";
            return {};
        case 0x3:  // date
            if (info != 3 || left < 8) return "bad date";
            return {};
        case 0x8:  // UID of n + 1 bytes
            if (left < size_t{info} + 1u) return "UID outside the frame";
            return {};
        case 0x4:    // data
        case 0x5:    // ASCII text
        case 0x6: {  // UTF-16 text
            uint64_t count = 0;
            if (!length(at, info, count)) return "bad length";
            const uint64_t unit = (marker >> 4) == 0x6 ? 2 : 1;
            if (count > (end_ - at) / unit) return "text or data outside the frame";
            out.payload = count * unit;
            if ((marker >> 4) == 0x5 && std::memchr(bytes_ + at, 0, count) != nullptr) {
                return "U+0000 in a text";
            }
            if ((marker >> 4) == 0x6) {
                for (uint64_t i = 0; i < count; ++i) {
                    if (bytes_[at + 2 * i] == 0 && bytes_[at + 2 * i + 1] == 0) {
                        return "U+0000 in a text";
                    }
                }
            }
            return {};
        }
        case 0xA:    // array
        case 0xD: {  // dictionary
            uint64_t count = 0;
            if (!length(at, info, count)) return "bad length";
            const uint64_t refs = (marker >> 4) == 0xD ? 2 : 1;
            if (count > (end_ - at) / refSize_ / refs) return "references outside the frame";
            out.container = true;
            out.dict = (marker >> 4) == 0xD;
            out.refs = at;
            out.count = count * refs;
            for (uint64_t i = 0; i < out.count; ++i) {
                if (reference(out, i) >= objects_) return "reference to no object";
            }
            return {};
        }
        default:
            return "unknown object type";
    }
}

// True when the object is a text (what a dictionary key must be); why set when it is broken.
bool BinaryFrame::isText(uint64_t index, std::string &why) {
    const uint64_t offset = bigEndian(bytes_ + table_ + index * offsetSize_, offsetSize_);
    if (offset < 8 || offset >= end_) {
        why = "object offset outside the frame";
        return false;
    }
    const uint8_t type = bytes_[offset] >> 4;
    return type == 0x5 || type == 0x6;
}

std::string BinaryFrame::check() {
    std::string why = trailer();
    if (!why.empty()) return why;

    // Depth-first over the references with an explicit path: an object's height (levels of
    // containers below it), its tree nodes and payload are known once its children are done.
    std::vector<Seen> seen(static_cast<size_t>(objects_));
    struct Step {
        uint64_t index;
        Object object;
        uint64_t next;
    };
    std::vector<Step> path;
    auto enter = [&](uint64_t index) -> std::string {
        Object o;
        std::string broken = object(index, o);
        if (!broken.empty()) return broken;
        seen[index].state = 1;
        path.push_back({index, o, 0});
        return {};
    };
    why = enter(root_);
    if (!why.empty()) return why;
    while (!path.empty()) {
        Step &step = path.back();
        Seen &self = seen[step.index];
        if (step.next < step.object.count) {
            const uint64_t child = reference(step.object, step.next);
            if (step.object.dict && step.next < step.object.count / 2) {
                if (!isText(child, why)) return why.empty() ? "dictionary key is no text" : why;
            }
            ++step.next;
            Seen &c = seen[child];
            if (c.state == 1) return "reference cycle";
            if (c.state == 0) {
                if (path.size() > static_cast<size_t>(kMaxDepth)) return "nesting too deep";
                why = enter(child);
                if (!why.empty()) return why;
                continue;
            }
            if (path.size() + c.height > static_cast<size_t>(kMaxDepth)) {
                return "nesting too deep";
            }
            self.height = std::max(self.height, c.height + 1);
            self.nodes = saturatingAdd(self.nodes, c.nodes);
            self.payload = saturatingAdd(self.payload, c.payload);
            continue;
        }
        self.state = 2;
        self.nodes = saturatingAdd(self.nodes, 1);
        self.payload = saturatingAdd(self.payload, step.object.payload);
        path.pop_back();
        if (!path.empty()) {
            Seen &parent = seen[path.back().index];
            parent.height = std::max(parent.height, self.height + 1);
            parent.nodes = saturatingAdd(parent.nodes, self.nodes);
            parent.payload = saturatingAdd(parent.payload, self.payload);
        }
    }
    const Seen &root = seen[root_];
    if (root.nodes > kNodesPerByte * length_ + kNodeSlack ||
        root.payload > kPayloadPerByte * length_ + kPayloadSlack) {
        return "shared objects expand beyond the frame";
    }
    return {};
}

}  // namespace

std::string checkBytes(const uint8_t *bytes, size_t length) {
    if (bytes == nullptr || length == 0) return "no bytes";
    if (length > UINT32_MAX) return "more than 4 GiB";
    if (length >= 6 && std::memcmp(bytes, "bplist", 6) == 0) {
        return BinaryFrame(bytes, length).check();
    }
    std::string why;
    (void)detail::readXml(bytes, length, why);
    return why;
}

}  // namespace plist
