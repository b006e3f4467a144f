// The exception's values and composed text.
#include <gtest/gtest.h>

#include "vq/zq_exception.h"

namespace {

using vq::ZQException;

// The attribute lets callers go without a return, but it also binds raise to throw: coming back
// from here would be undefined behaviour.
[[noreturn]] void failingStatement() {
    ZQException::raise(4, "トランザクションの開始に失敗しました。", "5", "database is locked");
}

TEST(Exception, RaiseThrowsTheFourValues) {
    try {
        // Going through a separate function puts a raising frame of its own on the call stack.
        failingStatement();
    } catch (const ZQException &e) {
        EXPECT_EQ(e.errorCode(), 4);
        EXPECT_EQ(e.localizedMessage(), "トランザクションの開始に失敗しました。");
        EXPECT_EQ(e.appendix(), "5");
        EXPECT_EQ(e.name(), "ZQException");
        EXPECT_EQ(e.reason(), "reason");
        // Leaving from the handler means that FAIL below is reached only when nothing was thrown.
        return;
    }
    FAIL() << "nothing was raised";
}

TEST(Exception, ComposedTextIsCodeMessageValuesThenTheCallStack) {
    try {
        failingStatement();
    } catch (const ZQException &e) {
        // The third and fourth arguments appear together in the brackets. description() returns
        // this whole composed text and not the fourth argument alone.
        const std::string head =
            "[4]トランザクションの開始に失敗しました。(5, database is locked)\n";
        EXPECT_EQ(e.description().substr(0, head.size()), head);
        // The call stack follows the line break directly, so head and stack make up the entire
        // text.
        EXPECT_EQ(e.description().substr(head.size()), e.callStack());
        EXPECT_EQ(e.localizedDescription(), e.description());
        // Compares the characters and not the pointers.
        EXPECT_STREQ(e.what(), e.description().c_str());
        // One frame a line, the raising function among them.
        EXPECT_EQ(e.callStack().rfind("#0 ", 0), 0u);
        EXPECT_NE(e.callStack().find('\n'), std::string::npos);
        return;
    }
    FAIL() << "nothing was raised";
}

TEST(Exception, EmptyAppendixAndDescriptionLeaveCommaAndBlank) {
    // Built without being thrown, which shows that the text is composed in the constructor. The
    // comma and the blank stay even when both values are empty.
    ZQException e(13, "パラメータ不正", "", "");
    EXPECT_EQ(e.description().rfind("[13]パラメータ不正(, )\n", 0), 0u);
}

// Callers that catch the platform's exception (the older-device readers' callers) catch it too,
// with its name and fixed reason and its own composed text.
TEST(Exception, IsThePlatformsException) {
    // Catching by reference to the base keeps the whole object, so what() still gives the composed
    // text; catching by value would slice it.
    try {
        ZQException::raise(4, "SQLの実行に失敗", "26", "file is not a database");
    } catch (const platform::Exception &e) {
        EXPECT_EQ(e.name(), "ZQException");
        EXPECT_EQ(e.reason(), "reason");
        EXPECT_EQ(
            std::string(e.what()).rfind("[4]SQLの実行に失敗(26, file is not a database)\n", 0), 0u);
        return;
    }
    FAIL() << "nothing was raised";
}

TEST(Exception, IsAStandardException) {
    try {
        ZQException::raise(1, "ファイル作成に失敗", "/x", "");
    } catch (const std::exception &e) {
        // The text is searched as a whole, since the call stack behind the message differs from
        // run to run.
        EXPECT_NE(std::string(e.what()).find("[1]ファイル作成に失敗(/x, )"), std::string::npos);
        return;
    }
    FAIL() << "nothing was raised";
}

}  // namespace
