/*
 * plist_codec.cpp: property-list values to and from libplist's XML and binary forms.
 *
 *   Bytes             serialize, parse
 *   Conversions       toNode, fromNode, validUtf8
 *
 * Binary bytes pass checkBytes (plist_check.cpp) before libplist parses them, so what libplist
 * builds and frees is never deeper than the codec's limit; the XML form is read by our own
 * one-pass reader (plist_xml_read.cpp), which counts every level it builds.
 */
#include <plist/plist.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "plist_private.h"

namespace plist {
namespace {

// libplist counts dates in seconds from 2001-01-01 00:00:00 UTC.
constexpr int64_t kUnixSecondsAt2001 = 978307200;

// plist_free releases a node together with everything below it, so a Node may own only a root or a
// node not yet put into a container.
struct NodeFree {
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeFree>;

}  // namespace

// Decodes each character and checks the code point it gives. NUL is refused too, because texts and
// keys go to libplist as C strings and would be cut there. An empty text is valid.
bool detail::validUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t code;
        // C0 and C1 could only begin overlong forms, bytes 80 to BF only continue a character, and
        // F5 upwards would pass U+10FFFF, so none of them may lead.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the character's last byte. E2 82 at the end of a text needs
        // index 2 where the size is 2, and is refused before anything past the end is read.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            // Examples are E0 80 AF, which gives 0x2F in three bytes, ED A0 80, which gives the
            // surrogate D800, and F4 90 80 80, which gives 0x110000.
            return false;
        }
        i += extra + 1;
    }
    return true;
}

namespace {

using detail::validUtf8;

Node toNode(const Value &value, int depth);

// One item that cannot be converted refuses the whole array; the unfinished node then frees the
// items already added.
Node arrayNode(const Array &items, int depth) {
    Node node(plist_new_array());
    for (const Value &item : items) {
        Node child = toNode(item, depth + 1);
        if (!child) return nullptr;
        // The array takes ownership of the child, hence release(): keeping it in the Node as well
        // would free it twice.
        plist_array_append_item(static_cast<plist_t>(node.get()), child.release());
    }
    return node;
}

Node dictNode(const Dict &entries, int depth) {
    Node node(plist_new_dict());
    for (const auto &[key, item] : entries) {
        // Checked before c_str() below, which would otherwise end the key at an embedded NUL and
        // could make two keys equal.
        if (!validUtf8(key)) return nullptr;
        Node child = toNode(item, depth + 1);
        if (!child) return nullptr;
        plist_dict_set_item(static_cast<plist_t>(node.get()), key.c_str(), child.release());
    }
    return node;
}

Node dateNode(const Date &date) {
    // floor goes to the earlier second on both sides of the epoch, where a plain cast would round
    // towards zero: half a second before 2001 gives -1, half a second after gives 0.
    int64_t seconds = std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()).count() -
                      kUnixSecondsAt2001;
    if (seconds < INT32_MIN || seconds > INT32_MAX) return nullptr;
    return Node(plist_new_date(static_cast<int32_t>(seconds), 0));
}

// The libplist node of a value; null when the value cannot be written (see serialize).
Node toNode(const Value &value, int depth) {
    // The root has depth 0, so a value inside 512 containers passes and one inside 513 does not.
    // This also bounds the recursion here and in plist_free.
    if (depth > kMaxDepth) return nullptr;
    switch (value.type()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Boolean:
            return Node(plist_new_bool(*value.boolean() ? 1 : 0));
        case Value::Type::Integer:
            // The cast keeps the bits, so -1 is stored as 2^64 - 1; fromNode casts back and gets
            // -1 again.
            return Node(plist_new_uint(static_cast<uint64_t>(*value.integer())));
        case Value::Type::Real:
            if (!std::isfinite(*value.real())) return nullptr;
            return Node(plist_new_real(*value.real()));
        case Value::Type::String:
            if (!validUtf8(*value.string())) return nullptr;
            return Node(plist_new_string(value.string()->c_str()));
        case Value::Type::Data: {
            const Data &bytes = *value.data();
            if (bytes.size() > UINT32_MAX) return nullptr;
            // data() of an empty vector may be null, so libplist gets the address of a real byte
            // with length 0.
            static const char nothing = 0;
            return Node(plist_new_data(
                bytes.empty() ? &nothing : reinterpret_cast<const char *>(bytes.data()),
                bytes.size()));
        }
        case Value::Type::Date:
            return dateNode(*value.date());
        case Value::Type::Array:
            return arrayNode(*value.array(), depth);
        case Value::Type::Dict:
            return dictNode(*value.dict(), depth);
    }
    return nullptr;
}

std::optional<Value> fromNode(plist_t node, int depth);

// The items are borrowed from the parent node and must not be freed here. An item that cannot be
// converted fails the whole array.
std::optional<Value> arrayValue(plist_t node, int depth) {
    Array items;
    uint32_t count = plist_array_get_size(node);
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::optional<Value> item = fromNode(plist_array_get_item(node, i), depth + 1);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return Value(std::move(items));
}

std::optional<Value> dictValue(plist_t node, int depth) {
    Dict entries;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    if (iterator == nullptr) return std::nullopt;
    // libplist allocates the iterator, and each key below, for the caller to free; the holders do
    // so on the early returns too.
    std::unique_ptr<void, decltype(&free)> hold(iterator, &free);
    for (;;) {
        char *key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        // A null item marks the end of the dictionary.
        if (item == nullptr) {
            free(key);
            break;
        }
        std::unique_ptr<char, decltype(&free)> keyHold(key, &free);
        std::optional<Value> converted = fromNode(item, depth + 1);
        if (!converted || key == nullptr) return std::nullopt;
        // The key is copied before keyHold frees it. If a key comes twice, the later entry wins.
        entries.insert_or_assign(std::string(key), std::move(*converted));
    }
    return Value(std::move(entries));
}

// Copies everything out of the node, so the result does not depend on the libplist tree. A failure
// at any level travels up through arrayValue and dictValue and leaves no partial value.
std::optional<Value> fromNode(plist_t node, int depth) {
    if (node == nullptr || depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            uint64_t i = 0;
            plist_get_uint_val(node, &i);
            return Value(static_cast<int64_t>(i));
        }
        // A UID becomes a plain integer, as Value has no type for it; serialized again, it is
        // written as an integer.
        case PLIST_UID: {
            uint64_t i = 0;
            plist_get_uid_val(node, &i);
            return Value(static_cast<int64_t>(i));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char *text = plist_get_string_ptr(node, &length);
            if (text == nullptr) return std::nullopt;
            return Value(std::string(text, length));
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char *bytes = plist_get_data_ptr(node, &length);
            // A null pointer with length 0 is an empty data object, not a failure.
            if (bytes == nullptr && length != 0) return std::nullopt;
            const uint8_t *begin = reinterpret_cast<const uint8_t *>(bytes);
            return Value(Data(begin, begin + length));
        }
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t micros = 0;
            plist_get_date_val(node, &seconds, &micros);
            // Widened to 64 bits before the addition: the largest stored date gives 2147483647 +
            // 978307200 = 3125790847, which does not fit in 32 bits. The microseconds are dropped.
            return Value(Date(std::chrono::seconds(int64_t{seconds} + kUnixSecondsAt2001)));
        }
        case PLIST_ARRAY:
            return arrayValue(node, depth);
        case PLIST_DICT:
            return dictValue(node, depth);
        // Node types without a counterpart in Value end here, and one of them anywhere makes the
        // whole conversion fail.
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> serialize(const Value &value, Format format) {
    Node root = toNode(value, 0);
    if (!root) return std::nullopt;
    char *bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml) {
        plist_to_xml(static_cast<plist_t>(root.get()), &bytes, &length);
    } else {
        plist_to_bin(static_cast<plist_t>(root.get()), &bytes, &length);
    }
    if (bytes == nullptr) return std::nullopt;
    // The bytes belong to libplist, so they are copied out and then released with the function
    // that matches the form.
    std::vector<uint8_t> out(reinterpret_cast<uint8_t *>(bytes),
                             reinterpret_cast<uint8_t *>(bytes) + length);
    if (format == Format::Xml) {
        plist_to_xml_free(bytes);
    } else {
        plist_to_bin_free(bytes);
    }
    return out;
}

std::optional<Value> parse(const uint8_t *bytes, size_t length, std::string &why) {
    why.clear();
    if (bytes == nullptr || length == 0) {
        why = "no bytes";
        return std::nullopt;
    }
    // Anything that does not start with "bplist" goes to the XML reader directly. Calling
    // checkBytes first would read the same text twice, so its size limit is repeated here.
    if (length < 6 || std::memcmp(bytes, "bplist", 6) != 0) {
        if (length > UINT32_MAX) {
            why = "more than 4 GiB";
            return std::nullopt;
        }
        return detail::readXml(bytes, length, why);
    }
    // Must come before plist_from_memory, which relies on the depth, cycle and NUL checks made
    // here. It also refuses lengths above UINT32_MAX, so the narrowing cast below loses nothing.
    why = checkBytes(bytes, length);
    if (!why.empty()) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char *>(bytes), static_cast<uint32_t>(length), &root);
    if (root == nullptr) {
        why = "not a property list";
        return std::nullopt;
    }
    // Frees the tree on return, which is fine as the value holds copies.
    Node hold(root);
    std::optional<Value> value = fromNode(root, 0);
    if (!value) why = "not a property list";
    return value;
}

std::optional<Value> parse(const uint8_t *bytes, size_t length) {
    std::string why;
    return parse(bytes, length, why);
}

std::optional<Value> parse(const std::vector<uint8_t> &bytes) {
    // An empty vector has length 0 and gives nothing, whatever its data pointer is.
    return parse(bytes.data(), bytes.size());
}

}  // namespace plist
