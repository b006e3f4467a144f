/*
 * common_status.h: the statuses the shared sources return.
 *
 *   engine_common::kOk       success
 *   engine_common::kMemory   out of memory
 */
#ifndef ENGINE_COMMON_STATUS_H
#define ENGINE_COMMON_STATUS_H

namespace engine_common {

inline constexpr int kOk = 1;
inline constexpr int kMemory = -111;

}  // namespace engine_common

#endif
