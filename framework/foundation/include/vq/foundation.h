/*
 * vq/foundation.h: the chief header of the framework foundation.
 *
 *   Logging and exceptions      ZQLog, ZQException (vq/zq_log.h, vq/zq_exception.h)
 *   Dates                       ZQDate (vq/zq_date.h)
 *   Versions, ids, digests      ZQVersion, ZQGuid, ZQHash
 *   Stored-data scrambler       ZQCipher (vq/zq_cipher.h)
 *   Product constants           ZQDeviceIds, ZQConstants
 *   Integer arrays and ranges   ZQIntArrayUtility, ZQValueRange
 *   Files and folders           ZQFile, ZQVessaroFileConstants
 *   Threads and programs        ZQThread, ZQTask, ZQApp
 *   Japanese text               ZQString (vq/zq_string.h)
 *   XML and CSV files           ZQXml, ZQCSV (vq/zq_xml.h, vq/zq_csv.h)
 *   Zip archives                ZQZip (vq/zq_zip.h)
 *   Card images                 ZQImage (vq/zq_image.h)
 *
 * Every class is in namespace vq; class operations are static members.
 */
#ifndef VQ_FOUNDATION_H
#define VQ_FOUNDATION_H

#include "vq/zq_app.h"
#include "vq/zq_cipher.h"
#include "vq/zq_constants.h"
#include "vq/zq_csv.h"
#include "vq/zq_date.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_exception.h"
#include "vq/zq_file.h"
#include "vq/zq_guid.h"
#include "vq/zq_hash.h"
#include "vq/zq_image.h"
#include "vq/zq_int_array_utility.h"
#include "vq/zq_log.h"
#include "vq/zq_string.h"
#include "vq/zq_task.h"
#include "vq/zq_thread.h"
#include "vq/zq_value_range.h"
#include "vq/zq_version.h"
#include "vq/zq_vessaro_file_constants.h"
#include "vq/zq_xml.h"
#include "vq/zq_zip.h"

#endif
