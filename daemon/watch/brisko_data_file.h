/*
 * brisko_data_file.h: the Brisko device recognised from its data file (private to the watch).
 *
 *   Layout            kBriskoHeaderBytes and the field offsets
 *   Identity          identifyBrisko
 */
#ifndef VQ_WATCH_BRISKO_DATA_FILE_H
#define VQ_WATCH_BRISKO_DATA_FILE_H

#include <cstddef>
#include <string>

#include "vq/zq_older_device_identification.h"

namespace vq::watch {

/* The data file ("DRAVL2.DAT", else "DRAVL.DAT") holds at least this header. */
inline constexpr size_t kBriskoHeaderBytes = 256;
inline constexpr size_t kBriskoVersionOffset = 8; /* three characters */
inline constexpr size_t kBriskoNameOffset = 12;   /* UTF-8, zero-ended, at most 48 bytes */
inline constexpr size_t kBriskoNameBytes = 48;
inline constexpr size_t kBriskoIdentifierOffset = 60; /* 16 bytes, all zero while unassigned */
inline constexpr size_t kBriskoIdentifierBytes = 16;

/* identifyBrisko: see identifyOlderDevice (3). */
ZQOlderDeviceIdentity identifyBrisko(const std::string &volumePath, bool writeIdentifier);

}  // namespace vq::watch

#endif
