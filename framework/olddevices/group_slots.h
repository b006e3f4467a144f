/*
 * group_slots.h: the group name slots of the first generation's files (private).
 *
 *   Reading           readGroupSlots
 */
#ifndef VQ_OLDDEVICES_GROUP_SLOTS_H
#define VQ_OLDDEVICES_GROUP_SLOTS_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vq/zq_groups.h"

namespace vq {

/*
 * readGroupSlots: the names of up to 120 slots of 50 bytes from the offset (48 bytes of device
 * text each), in slot order, up to the first empty slot or one that is not valid text; each a
 * group with only its name and, when given, the kind.
 */
std::vector<ZQGroupMasterData> readGroupSlots(std::span<const uint8_t> bytes, int64_t offset,
                                              std::optional<int64_t> kind);

}  // namespace vq

#endif
