/*
 * vq/export_writers.h: the chief header of the framework's export writers.
 *
 *   Base and factory   ZQExportFileWriter, ZQExportCsvWriter (vq/zq_export_file_writer.h)
 *   CSV layouts        the device and address-book writers (vq/zq_export_csv_writers.h)
 *   vCard              ZQExportVCard21Writer, ZQExportVCard30Writer
 *                      (vq/zq_export_vcard_writers.h)
 *
 * The caller asks the factory for a writer, asks it whether it uses the card images
 * (supportOutputImage), writes the header once, the cards one by one and closes it.
 */
#ifndef VQ_EXPORT_WRITERS_H
#define VQ_EXPORT_WRITERS_H

#include "vq/zq_export_csv_writers.h"
#include "vq/zq_export_file_writer.h"
#include "vq/zq_export_vcard_writers.h"

#endif
