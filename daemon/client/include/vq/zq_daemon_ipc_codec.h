/*
 * vq/zq_daemon_ipc_codec.h: the daemon's results and failures as property-list values, the
 * form in which they cross the inter-process service.
 *
 *   The service       kDaemonServiceName
 *   Reply telegrams   telegramToDictionary, telegramFromDictionary
 *   Trouble entries   errorDataToDictionary, errorDataFromDictionary
 *   Auto-save         autoSaveSettingsToValue, autoSaveSettingsFromValue
 *   Failures          exceptionToDictionary, exceptionFromDictionary
 *   Replies           ZQIpcReply: result, exception, failure keys
 *
 * Results travel as copies. A telegram is a dictionary of its property names: "commandId",
 * "commandNumber", "dataSize" and the properties of its class; buffers are data, a card
 * image's date an integer of nanoseconds since 1970 (absent when it has none). A trouble entry
 * is a dictionary of its properties; auto-save settings are their line (description). Device
 * records use their own toDictionary.
 *
 * A reply of the service is a dictionary: "result" holds the operation's result (absent when
 * the operation gives nothing), "exception" a ZQException raised by the operation, "failure"
 * the text of any other failure.
 */
#ifndef VQ_ZQ_DAEMON_IPC_CODEC_H
#define VQ_ZQ_DAEMON_IPC_CODEC_H

#include <memory>

#include "platform/plist.h"
#include "vq/telegram.h"
#include "vq/zq_exception.h"

namespace vq {

/* The name of the daemon's service. */
inline constexpr const char *kDaemonServiceName = "torvane.vessaro.daemon";

/* The keys of a reply of the service. */
struct ZQIpcReply {
    static constexpr const char *result = "result";
    static constexpr const char *exception = "exception";
    static constexpr const char *failure = "failure";
};

/*
 * telegramToDictionary: the reply telegram's dictionary form.
 *   (1) Replies 00, 02, 04, 06, 08, 10, 12, 14, 16, 18, 25, 27, 29 and 31 carry their
 *       properties; another telegram its header fields alone.
 */
plist::Dict telegramToDictionary(const ZQBaseTarvikTelegram &telegram);

/*
 * telegramFromDictionary: a reply telegram of the class of "commandNumber", its properties
 * from the dictionary (absent ones keep their defaults); null when the number has no reply
 * class. A value of the wrong type reads as absent.
 */
std::shared_ptr<ZQBaseTarvikTelegram> telegramFromDictionary(const plist::Dict &dictionary);

/* errorDataToDictionary, errorDataFromDictionary: a trouble entry and back ("status",
 * "serialNumber", "ipAddress", "isUsb", "errorTime"). */
plist::Dict errorDataToDictionary(const ZQTarvikErrorData &error);
ZQTarvikErrorData errorDataFromDictionary(const plist::Dict &dictionary);

/* autoSaveSettingsToValue: the settings as their line. */
plist::Value autoSaveSettingsToValue(const ZQTarvikAutoSaveSettingsData &settings);

/* autoSaveSettingsFromValue: the settings of a line; nothing when the value is no text or the
 * line has too few fields. */
std::optional<ZQTarvikAutoSaveSettingsData> autoSaveSettingsFromValue(const plist::Value &value);

/* exceptionToDictionary: "errorCode", "message", "appendix", "description" of the exception. */
plist::Dict exceptionToDictionary(const ZQException &exception);

/* exceptionFromDictionary: an exception of the same code, message, appendix and description
 * (its call stack is the receiver's). */
ZQException exceptionFromDictionary(const plist::Dict &dictionary);

}  // namespace vq

#endif
