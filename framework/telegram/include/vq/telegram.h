/*
 * vq/telegram.h: the chief header of the scanner protocol's telegrams.
 *
 *   The frame and field codecs   ZQBaseTarvikTelegram (vq/zq_base_tarvik_telegram.h)
 *   Requests 99, 01 ... 30       ZQXR..RequestTelegram (vq/zq_tarvik_request_telegrams.h)
 *   Replies 00, 02 ... 31        ZQXR..ResponseTelegram (vq/zq_tarvik_response_telegrams.h)
 *   Trouble records              ZQTarvikErrorData, ZQInnerErrorLogData
 *                                (vq/zq_tarvik_error_data.h)
 *   Auto-save settings           ZQTarvikAutoSaveSettingsData
 *                                (vq/zq_tarvik_auto_save_settings_data.h)
 *
 * Every class is in namespace vq.
 */
#ifndef VQ_TELEGRAM_H
#define VQ_TELEGRAM_H

#include "vq/zq_base_tarvik_telegram.h"
#include "vq/zq_tarvik_auto_save_settings_data.h"
#include "vq/zq_tarvik_error_data.h"
#include "vq/zq_tarvik_request_telegrams.h"
#include "vq/zq_tarvik_response_telegrams.h"

#endif
