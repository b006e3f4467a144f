// The serial number of the device whose tables the old-device tests make: the tables of a
// device are named after it and its image key is derived from it (not 0 for this one, so
// scrambling changes the bytes).
#ifndef VQ_OLDDEVICES_TESTS_DEVICE_SERIAL_H
#define VQ_OLDDEVICES_TESTS_DEVICE_SERIAL_H

#include <string>

namespace vqtest {

inline const std::string kDeviceSerial = "L32-0042";

}  // namespace vqtest

#endif
