// The SQLite connection wrapper: opening, statements, rows, transactions, attaching.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "database_test_support.h"

namespace {

using vq::ZQException;
using vq::ZQSQLite;
using vqtest::home;
using vqtest::raisedCode;

class SQLiteTest : public testing::Test {
protected:
    void SetUp() override {
        // The tests share one home folder, so leftovers of an earlier test are removed first. This
        // has to happen before db.open(), or the file would be deleted from under an open
        // connection.
        for (const auto &entry : std::filesystem::directory_iterator(home())) {
            std::filesystem::remove_all(entry.path());
        }
        db.open();
        db.executeNonQuery("create table t (id INTEGER PRIMARY KEY, name TEXT, value)");
    }

    int64_t count(ZQSQLite &connection, const std::string &table = "t") {
        return vqtest::rowCount(connection, table);
    }

    // db is built from this string, and members are initialised in the order they are declared, so
    // path must stay above it.
    std::string path = home() + "/test.db";
    ZQSQLite db{path};
};

TEST(SQLiteOpen, CreatesTheFileAndSetsThePragmas) {
    ZQSQLite db(home() + "/new.db");
    EXPECT_FALSE(db.isOpened());
    EXPECT_FALSE(std::filesystem::exists(home() + "/new.db"));  // creation touches no file
    db.open();
    EXPECT_TRUE(db.isOpened());
    EXPECT_TRUE(std::filesystem::exists(home() + "/new.db"));
    // These settings belong to the connection and not to the file, so they are read back through
    // the same connection that set them.
    EXPECT_EQ(*db.executeScaler("PRAGMA cache_size")->integer(), 10000);
    EXPECT_EQ(*db.executeScaler("PRAGMA synchronous")->integer(), 1);  // NORMAL
    db.open();  // a second open changes nothing
    EXPECT_TRUE(db.isOpened());
    db.close();
    EXPECT_FALSE(db.isOpened());
    db.close();  // nothing when closed
    db.open();   // may be opened again
    EXPECT_TRUE(db.isOpened());
}

// SQLite creates a missing file but not a missing folder, which makes this path fail for certain.
// The object must then count as closed, so a later query raises 5 for "not open" and not the 4 of
// a failed statement.
TEST(SQLiteOpen, AFailedOpenLeavesTheConnectionClosed) {
    ZQSQLite db(home() + "/missing-folder/x.db");
    try {
        db.open();
        FAIL() << "open of a file in a missing folder succeeded";
    } catch (const ZQException &failure) {
        EXPECT_EQ(failure.errorCode(), 4);
        EXPECT_EQ(failure.localizedMessage(), "データベースが開けません。");
        EXPECT_EQ(failure.appendix(), "14");  // SQLITE_CANTOPEN
    }
    EXPECT_FALSE(db.isOpened());
    EXPECT_EQ(raisedCode([&] { db.executeReadAll("select 1"); }), 5);
}

TEST(SQLiteOpen, AReadOnlyConnectionCreatesNothingAndWritesNothing) {
    const std::string path = home() + "/read-only.db";
    // These tests do not use the fixture that empties the folder, so a file left by an earlier run
    // is removed here.
    std::filesystem::remove(path);
    ZQSQLite missing(path);
    try {
        missing.openReadOnly();
        FAIL() << "a missing file was opened";
    } catch (const ZQException &failure) {
        EXPECT_EQ(failure.errorCode(), 4);
        EXPECT_EQ(failure.localizedMessage(), "データベースが開けません。");
    }
    EXPECT_FALSE(missing.isOpened());
    EXPECT_FALSE(std::filesystem::exists(path));

    {
        // The inner scope destroys the writer before the file's time and size are noted; a
        // connection still open could change them later.
        ZQSQLite writer(path);
        writer.open();
        writer.executeNonQuery("create table t (v TEXT)");
        writer.executeNonQuery("insert into t values ('kept')");
    }
    const auto written = std::filesystem::last_write_time(path);
    const auto size = std::filesystem::file_size(path);
    ZQSQLite reader(path);
    reader.openReadOnly();
    EXPECT_TRUE(reader.isOpened());
    EXPECT_EQ(*reader.executeScaler("select v from t")->string(), "kept");
    // Both a row and a new table are refused, so neither data nor schema can change through a
    // read-only connection.
    EXPECT_EQ(raisedCode([&] { reader.executeNonQuery("insert into t values ('x')"); }), 4);
    EXPECT_EQ(raisedCode([&] { reader.executeNonQuery("create table u (a)"); }), 4);
    reader.close();
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
    EXPECT_EQ(std::filesystem::file_size(path), size);
}

TEST(SQLiteOpen, EveryOperationOnAConnectionNeverOpenedRaisesCode5) {
    ZQSQLite db(home() + "/never.db");
    // Each call is wrapped in a lambda so that one loop can check the code, the message and the
    // empty appendix alike. A new operation that needs an open connection belongs in this list.
    const std::vector<std::function<void()>> operations = {
        [&] { db.executeNonQuery("create table x (a)"); },
        [&] { db.executeReadAll("select 1"); },
        [&] { db.executeReadOne("select 1"); },
        [&] { db.executeScaler("select 1"); },
        [&] { db.lastInsertRowId(); },
        [&] { db.createStatement("select 1"); },
        [&] { db.begin(); },
        [&] { db.beginEx(); },
        [&] { db.vacuum(); },
        [&] { db.reIndex(); },
        [&] { db.attach(home() + "/other.db", "other"); },
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        try {
            operations[i]();
            ADD_FAILURE() << "operation " << i << " raised nothing";
        } catch (const ZQException &failure) {
            EXPECT_EQ(failure.errorCode(), 5) << "operation " << i;
            EXPECT_EQ(failure.localizedMessage(), "データベースを開いていない");
            EXPECT_EQ(failure.appendix(), "");
        }
    }
    // Committing and rolling back without a transaction run nothing.
    EXPECT_EQ(raisedCode([&] { db.commit(); }), 0);
    EXPECT_EQ(raisedCode([&] { db.rollback(); }), 0);
    // None of the calls above may create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(home() + "/never.db"));
}

TEST_F(SQLiteTest, RowsCarryEveryStorageClassAtFullWidth) {
    db.executeNonQuery("insert into t (id, name, value) values (?, ?, ?)",
                       {int64_t{4294967301}, "名刺", plist::Null{}});
    // The smallest 64-bit integer is written as a subtraction because its digits without the sign
    // do not fit the type.
    db.executeNonQuery("insert into t (id, name, value) values (?, ?, ?)",
                       {int64_t{-9223372036854775807 - 1}, "b", plist::Data{0, 1, 2, 255}});
    db.executeNonQuery("insert into t (id, name, value) values (3, 'c', 0.1)");
    db.executeNonQuery("insert into t (id, name, value) values (4, 'd', ?)", {plist::Data{}});

    // Sorting by name fixes the row numbers used below: b, c and d come first, and 名刺 comes last
    // because its UTF-8 bytes are higher than ASCII.
    std::vector<vq::SQLiteRow> rows = db.executeReadAll("select * from t order by name");
    ASSERT_EQ(rows.size(), 4u);
    // 2^32 + 5 keeps every bit; the smallest 64-bit integer too.
    EXPECT_EQ(rows[0].at("id"), plist::Value(int64_t{-9223372036854775807 - 1}));
    EXPECT_EQ(rows[0].at("value"), plist::Value(plist::Data{0, 1, 2, 255}));
    EXPECT_EQ(rows[1].at("value"), plist::Value(0.1));  // the double, not the nearest float
    EXPECT_EQ(rows[2].at("value"), plist::Value(plist::Data{}));  // empty blob, not NULL
    EXPECT_EQ(rows[3].at("id"), plist::Value(int64_t{4294967301}));
    EXPECT_EQ(rows[3].at("name"), plist::Value("名刺"));
    EXPECT_TRUE(rows[3].at("value").isNull());  // the null marker, not an absent key
    // The NULL column counts as well: a row has one entry for each result column.
    EXPECT_EQ(rows[3].size(), 3u);
}

TEST_F(SQLiteTest, ParametersBindByPosition) {
    struct Case {
        plist::Value parameter;
        const char *type;
        plist::Value stored;
    };
    // The value column has no declared type, so SQLite converts nothing on storing and typeof
    // shows exactly what was bound. Reals are bound as integers, with 1e300 stopping at the
    // largest one, and booleans become 1 or 0. The text with a zero byte needs its explicit length
    // of 3, since the plain constructor would stop after "a".
    const Case cases[] = {
        {plist::Value(2.9), "integer", plist::Value(int64_t{2})},  // cut towards zero
        {plist::Value(-2.9), "integer", plist::Value(int64_t{-2})},
        {plist::Value(1e300), "integer", plist::Value(int64_t{9223372036854775807})},
        {plist::Value(true), "integer", plist::Value(int64_t{1})},
        {plist::Value(false), "integer", plist::Value(int64_t{0})},
        {plist::Value(plist::Null{}), "null", plist::Value(plist::Null{})},
        {plist::Value(plist::Array{1}), "null", plist::Value(plist::Null{})},  // any other
        {plist::Value(std::string("a\0b", 3)), "text", plist::Value(std::string("a\0b", 3))},
    };
    int64_t id = 0;
    for (const Case &c : cases) {
        // The id is raised here and used again by the query below, so each case reads back its own
        // row.
        db.executeNonQuery("insert into t (id, value) values (?, ?)", {++id, c.parameter});
        std::optional<vq::SQLiteRow> row =
            db.executeReadOne("select typeof(value) as type, value from t where id = ?", {id});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->at("type"), plist::Value(c.type)) << id;
        EXPECT_EQ(row->at("value"), c.stored) << id;
    }
    // A shorter array leaves the later placeholders NULL; a longer one is cut.
    db.executeNonQuery("insert into t (id, name, value) values (?, ?, ?)", {int64_t{100}});
    EXPECT_TRUE(db.executeReadOne("select * from t where id = 100")->at("name").isNull());
    db.executeNonQuery("insert into t (id) values (?)", {int64_t{101}, "surplus"});
    // Eight cases and the two rows just added make ten, so the surplus parameter did not stop its
    // insert.
    EXPECT_EQ(count(db), static_cast<int64_t>(std::size(cases)) + 2);
}

TEST_F(SQLiteTest, ReadOneAndScalerOfNoRowGiveNothing) {
    // No row is an empty optional and raises nothing, so callers must check it before using the
    // value.
    EXPECT_EQ(db.executeReadOne("select * from t"), std::nullopt);
    EXPECT_EQ(db.executeScaler("select name from t"), std::nullopt);
    db.executeNonQuery("insert into t (id, name) values (1, 'x'), (2, 'y')");
    EXPECT_EQ(db.executeReadOne("select name from t order by id desc")->at("name"),
              plist::Value("y"));
    // The first result column of the first row.
    EXPECT_EQ(*db.executeScaler("select name, id from t order by id"), plist::Value("x"));
    // A later result column of the same name replaces an earlier one.
    EXPECT_EQ(db.executeReadOne("select 1 as a, 2 as a")->at("a"), plist::Value(int64_t{2}));
}

TEST_F(SQLiteTest, OnlyTheFirstStatementOfATextRuns) {
    // Whatever follows the first statement is dropped without an error, so only id 1 is stored.
    // Several statements need several calls.
    db.executeNonQuery("insert into t (id) values (1); insert into t (id) values (2)");
    EXPECT_EQ(count(db), 1);
    // If the second statement ran, the table would be empty at the next count.
    EXPECT_EQ(db.executeReadAll("select id from t; delete from t").size(), 1u);
    EXPECT_EQ(count(db), 1);
}

TEST_F(SQLiteTest, ANonQueryRunsTheFirstStepOfAQueryOnly) {
    db.executeNonQuery("insert into t (id) values (1), (2)");
    // Getting a row back counts as success here; the code 0 stands for "nothing was raised".
    EXPECT_EQ(raisedCode([&] { db.executeNonQuery("select * from t"); }), 0);
}

// The message tells the stage at which a statement failed: running a command, preparing the text,
// or stepping through rows. The code is 4 for all three, so a caller that needs the cause has to
// look at the appendix or the description.
TEST_F(SQLiteTest, FailuresRaiseCode4WithSQLitesCodeAndMessage) {
    db.executeNonQuery("insert into t (id) values (1)");
    try {
        // Id 1 is already taken, so the statement prepares well and fails when it runs.
        db.executeNonQuery("insert into t (id) values (?)", {int64_t{1}});
        FAIL() << "a primary-key conflict raised nothing";
    } catch (const ZQException &failure) {
        EXPECT_EQ(failure.errorCode(), 4);
        EXPECT_EQ(failure.localizedMessage(), "SQLの実行に失敗しました。");
        EXPECT_EQ(failure.appendix(), "19");  // SQLITE_CONSTRAINT
        EXPECT_NE(failure.localizedDescription().find("UNIQUE constraint failed: t.id"),
                  std::string::npos);
    }
    try {
        db.executeReadAll("select * from missing_table");
        FAIL() << "a statement that does not prepare raised nothing";
    } catch (const ZQException &failure) {
        EXPECT_EQ(failure.errorCode(), 4);
        EXPECT_EQ(failure.localizedMessage(), "SQLステートメントの作成に失敗");
    }
    // SQLite prepares a text holding just a comment without an error but gives no statement for
    // it, so the wrapper has to turn that case into a failure itself.
    EXPECT_EQ(raisedCode([&] { db.executeNonQuery("  -- nothing but a comment"); }), 4);
    // A step failure while reading rows.
    try {
        // The smallest integer has no positive counterpart in 64 bits, so abs fails while the row
        // is being computed and not during preparation.
        db.executeReadAll("select abs(-9223372036854775807 - 1)");
        FAIL() << "an integer overflow raised nothing";
    } catch (const ZQException &failure) {
        EXPECT_EQ(failure.errorCode(), 4);
        EXPECT_EQ(failure.localizedMessage(), "SQLの実行に失敗");
    }
    // No failure leaves the lock held or the statement open: the connection goes on.
    db.executeNonQuery("insert into t (id) values (2)");
    EXPECT_EQ(count(db), 2);
}

TEST_F(SQLiteTest, LastInsertRowIdKeepsAll64Bits) {
    // 2^32 + 5 does not fit in 32 bits. The next insert gives no id, so SQLite takes the largest
    // one plus 1, which ends in 302.
    db.executeNonQuery("insert into t (id) values (?)", {int64_t{4294967301}});
    EXPECT_EQ(db.lastInsertRowId(), 4294967301);
    db.executeNonQuery("insert into t (name) values ('next')");
    EXPECT_EQ(db.lastInsertRowId(), 4294967302);
}

// The connection counts nested begins, and SQLite itself sees one transaction. The inner commit
// lowers the count from 2 to 1, and the row is written when the outer one reaches 0.
TEST_F(SQLiteTest, NestedTransactionsCommitAtTheOutermostCommit) {
    // A second connection sees committed data only, so it shows when the write really happens; db
    // would see its own row at once.
    ZQSQLite reader(path);
    reader.open();
    db.begin();
    db.begin();
    EXPECT_EQ(db.transaction(), 2);
    db.executeNonQuery("insert into t (id) values (1)");
    db.commit();
    EXPECT_EQ(db.transaction(), 1);
    EXPECT_EQ(count(reader), 0);  // nothing committed yet
    db.commit();
    EXPECT_EQ(db.transaction(), 0);
    EXPECT_EQ(count(reader), 1);
    db.commit();  // at 0: nothing runs, nothing raised
    db.rollback();
    EXPECT_EQ(db.transaction(), 0);
}

// A rollback does not step back one level: the count goes from 2 to 0 and both rows are lost. An
// outer caller that commits afterwards saves nothing and gets no error, so it must not take a
// quiet commit as proof that its rows were written.
TEST_F(SQLiteTest, RollbackUndoesTheOutermostTransactionAtOnce) {
    db.begin();
    db.executeNonQuery("insert into t (id) values (1)");
    db.beginEx();  // only counts inside an open transaction
    db.executeNonQuery("insert into t (id) values (2)");
    db.rollback();
    EXPECT_EQ(db.transaction(), 0);
    EXPECT_EQ(count(db), 0);
    db.commit();  // runs nothing
    EXPECT_EQ(count(db), 0);
}

// An exclusive transaction blocks readers as well as writers when SQLite uses a rollback journal;
// in WAL mode the read would get through. The commit releases the lock, and the same query then
// succeeds.
TEST_F(SQLiteTest, ExclusiveTransactionsShutOutOtherConnections) {
    ZQSQLite other(path);
    other.open();
    db.beginEx();
    EXPECT_EQ(raisedCode([&] { other.executeReadAll("select * from t"); }), 4);  // busy
    db.commit();
    EXPECT_EQ(other.executeReadAll("select * from t").size(), 0u);
}

TEST_F(SQLiteTest, AFailedCommitRollsBackAndLeavesNoTransactionOpen) {
    // A deferred foreign key is checked at COMMIT, which then fails.
    db.executeNonQuery("PRAGMA foreign_keys = ON");
    db.executeNonQuery("create table parent (id INTEGER PRIMARY KEY)");
    db.executeNonQuery(
        "create table child (parent_id REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    db.begin();
    db.executeNonQuery("insert into t (id) values (1)");
    // No parent has id 7, yet the insert passes because the check is deferred to the commit.
    db.executeNonQuery("insert into child values (7)");
    try {
        db.commit();
        FAIL() << "a commit against a deferred foreign key succeeded";
    } catch (const ZQException &failure) {
        EXPECT_EQ(failure.errorCode(), 4);
        EXPECT_EQ(failure.localizedMessage(), "トランザクションのコミットに失敗しました。");
    }
    // SQLite keeps the transaction open when such a commit fails, so the wrapper has to roll it
    // back. The valid row in t is lost together with the bad one.
    EXPECT_EQ(db.transaction(), 0);
    EXPECT_EQ(count(db), 0);
    EXPECT_EQ(count(db, "child"), 0);
    // A new transaction starts and commits normally.
    db.begin();
    db.executeNonQuery("insert into t (id) values (2)");
    db.commit();
    EXPECT_EQ(count(db), 1);
}

TEST_F(SQLiteTest, InTransactionRollsBackWhenTheWorkRaises) {
    // The value returned by the work is passed on to the caller, and the commit has been done by
    // then.
    EXPECT_EQ(db.inTransaction([&] {
        db.executeNonQuery("insert into t (id) values (1)");
        return 7;
    }),
              7);
    EXPECT_EQ(count(db), 1);
    EXPECT_EQ(raisedCode([&] {
                  // Id 2 goes in before the conflict on id 1, so the count of 1 afterwards proves
                  // that the whole block was undone. The error still reaches the caller.
                  db.inTransaction([&] {
                      db.executeNonQuery("insert into t (id) values (2)");
                      db.executeNonQuery("insert into t (id) values (1)");  // conflict
                  });
              }),
              4);
    EXPECT_EQ(db.transaction(), 0);
    EXPECT_EQ(count(db), 1);
    // Inside a caller's transaction it nests: the caller's commit decides.
    db.begin();
    // The inner call ends without writing anything for good, leaving the count at 1, and the
    // caller's rollback then removes id 3.
    db.inTransaction([&] { db.executeNonQuery("insert into t (id) values (3)"); });
    EXPECT_EQ(db.transaction(), 1);
    db.rollback();
    EXPECT_EQ(count(db), 1);
}

// Closing does not commit. The count has to return to 0 as well, or the reopened connection would
// take its next begin() for a nested one and start no transaction.
TEST_F(SQLiteTest, CloseRollsBackAnOpenTransaction) {
    db.begin();
    db.executeNonQuery("insert into t (id) values (1)");
    db.close();
    EXPECT_FALSE(db.isOpened());
    EXPECT_EQ(db.transaction(), 0);
    db.open();
    EXPECT_EQ(count(db), 0);
}

TEST_F(SQLiteTest, DestroyingAnOpenConnectionUndoesItsTransaction) {
    {
        // The writer is destroyed without commit, rollback or close, as happens when an exception
        // unwinds past it. A second connection then checks both the data and the lock.
        ZQSQLite writer(path);
        writer.open();
        writer.begin();
        writer.executeNonQuery("insert into t (id) values (1)");
    }
    EXPECT_EQ(count(db), 0);
    db.executeNonQuery("insert into t (id) values (2)");  // the file is not left locked
    EXPECT_EQ(count(db), 1);
}

TEST_F(SQLiteTest, AttachBindsThePathAndChecksTheSchemaName) {
    // A path with quotes and spaces reaches SQLite as it is.
    std::string otherPath = home() + "/it's \"other\".db";
    {
        // The file is filled and its connection destroyed before it is attached, so the attached
        // table comes from the file alone.
        ZQSQLite other(otherPath);
        other.open();
        other.executeNonQuery("create table u (x)");
        other.executeNonQuery("insert into u values ('attached')");
    }
    db.attach(otherPath, "other_1");
    EXPECT_EQ(*db.executeScaler("select x from other_1.u"), plist::Value("attached"));

    // Each name breaks the rule in its own way: empty, a leading digit, a space, a whole second
    // statement, a hyphen, and characters outside ASCII. They are refused with code 13 and the
    // name as appendix, while "other_1" above shows that a digit and an underscore are allowed
    // later in the name.
    for (const char *name : {"", "1abc", "a b", "x; drop table t", "a-b", "名前"}) {
        try {
            db.attach(otherPath, name);
            ADD_FAILURE() << "schema name \"" << name << "\" accepted";
        } catch (const ZQException &failure) {
            EXPECT_EQ(failure.errorCode(), 13);
            EXPECT_EQ(failure.localizedMessage(), "データベースの連結に失敗しました。");
            EXPECT_EQ(failure.appendix(), name);
        }
    }
    EXPECT_EQ(count(db), 0);  // table t is still there

    // A schema name already in use fails in SQLite.
    try {
        db.attach(otherPath, "other_1");
        FAIL() << "a second attach under one name succeeded";
    } catch (const ZQException &failure) {
        // The name is well formed, so it passes the wrapper's own check and SQLite refuses it: the
        // message is the same as above, but the code is 4 and not 13.
        EXPECT_EQ(failure.errorCode(), 4);
        EXPECT_EQ(failure.localizedMessage(), "データベースの連結に失敗しました。");
        EXPECT_NE(failure.localizedDescription().find("already in use"), std::string::npos);
    }
}

TEST_F(SQLiteTest, MaintenanceStatementsRun) {
    db.executeNonQuery("insert into t (id, name) values (1, 'x')");
    db.vacuum();
    db.reIndex();
    // Rebuilding the file and its indexes must leave the stored row in place.
    EXPECT_EQ(count(db), 1);
    db.begin();  // VACUUM cannot run inside a transaction
    try {
        db.vacuum();
        FAIL() << "vacuum inside a transaction succeeded";
    } catch (const ZQException &failure) {
        EXPECT_EQ(failure.errorCode(), 4);
        EXPECT_EQ(failure.localizedMessage(), "VACUUMに失敗しました。");
    }
    // The failed vacuum does not end the transaction, so it is closed here.
    db.rollback();
}

TEST_F(SQLiteTest, BuildingBlocksReadUpToTheLimit) {
    db.executeNonQuery("insert into t (id) values (1), (2), (3)");
    // The parts used by hand are taken in order: create the statement, bind its values, then read.
    // Ids 2 and 3 both match, so a single row shows that reading stopped at the limit of 1.
    ZQSQLite::Statement statement = db.createStatement("select id from t where id >= ?");
    ZQSQLite::bindParams(statement, {int64_t{2}});
    std::vector<vq::SQLiteRow> rows = ZQSQLite::readRows(statement, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("id"), plist::Value(int64_t{2}));
}

// Single statements may come from several threads at once over one connection. Transactions are
// not covered here: the count belongs to the connection, so a begin() on one thread would also
// take in statements sent by the others.
TEST_F(SQLiteTest, ThreadsShareOneConnectionForSingleStatements) {
    constexpr int kThreads = 4;
    constexpr int kRows = 200;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The thread number is captured by value, because the loop changes i while the threads are
        // running.
        threads.emplace_back([this, i] {
            for (int row = 0; row < kRows; ++row) {
                db.executeNonQuery("insert into t (name) values (?)", {std::to_string(i)});
                db.executeReadOne("select count(*) from t");
            }
        });
    }
    // All threads must finish before the count, and destroying a thread that was not joined would
    // end the program. Four threads with 200 rows each leave 800, so a lost insert would show.
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(count(db), kThreads * kRows);
}

}  // namespace
