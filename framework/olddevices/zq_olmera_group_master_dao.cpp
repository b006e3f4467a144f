/*
 * zq_olmera_group_master_dao.cpp: the first generation's group files (bookmarks, my lists).
 *
 *   Reading           ZQOlmeraGroupMasterDao::readAll
 *   Writing           ZQOlmeraGroupMasterDao::writeAll, write
 *   Names             fittedName (a name cut to its slot, every character encodable)
 *   Check sum         ZQOlmeraGroupMasterDao::checkSum
 */
#include <filesystem>
#include <stdexcept>

#include "platform/exception.h"
#include "platform/text.h"
#include "vq/zq_exception.h"
#include "vq/zq_file.h"
#include "vq/zq_log.h"
#include "vq/zq_older_device_files.h"
#include "vq/zq_olmera_files.h"

namespace vq {
namespace {

// The full-width question mark exists in Shift_JIS, where it takes two bytes. fittedName uses its
// encoding without testing it again, so any other replacement would have to be encodable too.
constexpr const char *kReplacement = "？";

// The length in bytes of the UTF-8 character that begins with the byte (1 for a stray byte).
size_t characterLength(uint8_t lead) {
    // For example, 0xE3 begins three bytes and a lone continuation byte such as 0x81 falls through
    // to 1. Bytes from 0xF8 up fail this test and get 1 from the next line.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The name as it fits a slot: every character Shift_JIS cannot hold (or a byte that is not
// UTF-8) replaced by "？", then cut after the last whole character within the name field.
std::string fittedName(const std::string &name) {
    std::string fitted;
    size_t bytes = 0;
    bool replaced = false;
    for (size_t at = 0; at < name.size();) {
        // The minimum keeps a character cut off at the end of the name within the string: a last
        // byte 0xE3 with nothing after it is taken as one byte.
        const size_t length = std::min(characterLength(uint8_t(name[at])), name.size() - at);
        std::string character = name.substr(at, length);
        at += length;
        auto encoded = platform::text::encode(character, platform::text::CodePage::ShiftJis);
        if (!encoded || encoded->empty()) {
            character = kReplacement;
            encoded = platform::text::encode(character, platform::text::CodePage::ShiftJis);
            replaced = true;
        }
        // The limit counts Shift_JIS bytes while the text stays UTF-8: "あ" counts as 2 here, not
        // 3. If the field held 5 bytes, two such characters would fit (4) and the third would stop
        // the loop (6). Stopping, rather than skipping, keeps the result a beginning of the name.
        if (bytes + encoded->size() > size_t(kGroupNameLength)) break;
        bytes += encoded->size();
        fitted += character;
    }
    if (replaced) {
        ZQLog::warn("グループ名のShift_JISにない文字を「？」に置き換えました: " + fitted);
    }
    return fitted;
}

}  // namespace

ZQOlmeraGroupMasterDao::ZQOlmeraGroupMasterDao(std::string filePath, int32_t groupKind)
    : filePath_(std::move(filePath)), groupKind_(groupKind) {}

ZQOlmeraGroupMasterDao::GroupList ZQOlmeraGroupMasterDao::readAll() const {
    // A missing file is an error, but one that exists and cannot be read gives an empty list
    // below.
    if (!ZQFile::existsFile(filePath_)) {
        throw platform::Exception(kOlmeraFileMissing, "filePath=" + filePath_);
    }
    std::optional<ZQDeviceFile> file = readDeviceFile(filePath_, UINT64_MAX);
    GroupList groups;
    if (!file) return groups;
    const std::span<const uint8_t> bytes = file->bytes;
    int64_t taken = 0;
    // Only the name field has to lie within the data, not the whole slot, so a last slot cut short
    // after its name is still read.
    for (uint64_t offset = 0; offset + uint64_t(kGroupNameLength) <= bytes.size();
         offset += uint64_t(kGroupSlotLength)) {
        std::optional<std::string> name = stringFromBytes(bytes, int64_t(offset), kGroupNameLength);
        // Empty slots are passed over without using up a number: names in the first and third
        // slots get display orders 1 and 2.
        if (!name || name->empty()) continue;
        ZQGroupMasterData group;
        // Every group gets the same id, so groups read here can be told apart by name or display
        // order but not by id.
        group.setGroupId("1");
        group.setGroupName(std::move(name));
        group.setGroupKind(groupKind_);
        group.setDisplayOrder(++taken);
        groups.push_back(std::move(group));
    }
    return groups;
}

void ZQOlmeraGroupMasterDao::writeAll(const GroupList &groups) const {
    // Checked before the buffer is filled, because one group too many would give write an offset
    // past its end.
    if (int64_t(groups.size()) > kGroupSlotCount) {
        ZQException::raise(kErrorParameter, "ファイルレイアウト不正",
                           "groupCount=" + std::to_string(groups.size()), "");
    }
    // The buffer has the full number of slots whatever the list's length, so the slots after the
    // last group are written as zeros.
    std::vector<uint8_t> data(size_t(kGroupSlotCount * kGroupSlotLength), 0);
    for (size_t i = 0; i < groups.size(); ++i) {
        write(groups[i], int64_t(i) * kGroupSlotLength, data);
    }
    // A returned text is the reason for the failure; no value means the file was replaced.
    if (std::optional<std::string> failure = replaceDeviceFile(filePath_, data)) {
        const std::string name = std::filesystem::path(filePath_).filename().string();
        ZQException::raise(kErrorFileCreate, "“" + name + "”が作成できません。", filePath_,
                           *failure);
    }
}

void ZQOlmeraGroupMasterDao::write(const ZQGroupMasterData &group, int64_t offset,
                                   std::vector<uint8_t> &data) const {
    // The sign is tested first because a negative offset would turn into a huge number in the
    // unsigned comparison.
    if (offset < 0 || uint64_t(offset) + uint64_t(kGroupSlotLength) > data.size()) {
        throw std::out_of_range("a group slot outside the data");
    }
    std::optional<std::string> name = group.groupName();
    if (name) name = fittedName(*name);
    // The field is made as long as the whole slot, so the copy also overwrites what follows the
    // name. It reads kGroupSlotLength bytes, and the field must hold at least that many.
    const std::vector<uint8_t> field = dataFromString(name, kGroupSlotLength);
    std::copy(field.begin(), field.begin() + kGroupSlotLength, data.begin() + offset);
}

int32_t ZQOlmeraGroupMasterDao::checkSum(const uint8_t *, int64_t) const {
    return 0;
}

}  // namespace vq
