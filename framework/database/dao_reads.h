/*
 * dao_reads.h: the reads every table access object shares (private to the database layer).
 *
 *   Rows to records   firstRecord, allRecords
 */
#ifndef VQ_DAO_READS_H
#define VQ_DAO_READS_H

#include <optional>
#include <string>
#include <vector>

#include "vq/zq_sqlite.h"

namespace vq::records {

/* The record of the first row of the statement, or nothing when it gives no row. */
template <typename Record>
std::optional<Record> firstRecord(ZQSQLite &db, const std::string &sql, const SQLiteParams &params,
                                  Record (*mapping)(const SQLiteRow &)) {
    std::optional<SQLiteRow> row = db.executeReadOne(sql, params);
    if (!row) return std::nullopt;
    return mapping(*row);
}

/* The records of every row of the statement, in row order. */
template <typename Record>
std::vector<Record> allRecords(ZQSQLite &db, const std::string &sql, const SQLiteParams &params,
                               Record (*mapping)(const SQLiteRow &)) {
    std::vector<Record> records;
    for (const SQLiteRow &row : db.executeReadAll(sql, params)) records.push_back(mapping(row));
    return records;
}

}  // namespace vq::records

#endif
