/*
 * export_columns.h: the column tables of the CSV layouts (private to the export writers).
 *
 *   A column          ExportColumn: header text and the value of a card
 *   The layouts       olmera2Columns, olmera3Columns, tarvikColumns, briskoColumns,
 *                     gmailColumns, yahooMailColumns, outlookColumns, winAddressColumns,
 *                     nosk14Columns
 */
#ifndef VQ_EXPORT_COLUMNS_H
#define VQ_EXPORT_COLUMNS_H

#include <span>
#include <string>
#include <string_view>

#include "vq/zq_name_card_data.h"

namespace vq {

struct ExportColumn {
    using Value = std::string (*)(const ZQNameCardData &card);
    std::string_view header;
    /* Null: the column is written empty for every card. */
    Value value = nullptr;
};

namespace exportcolumns {

std::span<const ExportColumn> olmera2Columns();
std::span<const ExportColumn> olmera3Columns();
std::span<const ExportColumn> tarvikColumns();
std::span<const ExportColumn> briskoColumns(bool isVer2OrLater);
std::span<const ExportColumn> gmailColumns();
std::span<const ExportColumn> yahooMailColumns();
std::span<const ExportColumn> outlookColumns();
std::span<const ExportColumn> winAddressColumns();
std::span<const ExportColumn> nosk14Columns();

}  // namespace exportcolumns
}  // namespace vq

#endif
