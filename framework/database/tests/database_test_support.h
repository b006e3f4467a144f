// Helpers of the database layer's tests: an opened connection in the test's home folder, the
// system database model and the code of a raised ZQException.
#ifndef VQ_DATABASE_TEST_SUPPORT_H
#define VQ_DATABASE_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "vq/zq_exception.h"
#include "vq/zq_sqlite.h"
#include "vq/zq_system_database_model.h"

namespace vqtest {

inline std::string home() {
    return std::getenv("HOME");
}

// The code of the ZQException the work raises; 0 when it raises none.
template <typename Work>
int32_t raisedCode(Work work) {
    try {
        work();
    } catch (const vq::ZQException &failure) {
        return failure.errorCode();
    }
    return 0;
}

// Set once a test of this process has initialised the system database model.
inline bool modelUsed = false;

// The system database model of the process.
inline vq::ZQSystemDatabaseModel &model() {
    return vq::ZQSystemDatabaseModel::instance();
}

// The number of rows of a table.
inline int64_t rowCount(vq::ZQSQLite &db, const std::string &table) {
    return *db.executeScaler("select count(*) from " + table)->integer();
}

// Tests of access objects on an opened connection to a fresh file.
class OpenDatabase : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(db->databasePath());
        db->open();
    }
    std::shared_ptr<vq::ZQSQLite> db = std::make_shared<vq::ZQSQLite>(home() + "/tables.db");
};

}  // namespace vqtest

#endif
