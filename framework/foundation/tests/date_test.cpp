// Dates: patterns, the accepted input forms and their clamp, the calendar.
#include <optional>

#include "test_support.h"
#include "vq/zq_date.h"

namespace {

using vq::Date;
using vq::ZQDate;

// The pinned clock, 2013/05/01 10:20:30.045, supplies the year for inputs without one and the
// centre of the two-digit year window.
class DateTest : public vqtest::PinnedTime {};

constexpr std::string_view kDb = "yyyy/MM/dd HH:mm:ss";

// For literals known to be valid: value() throws when the text does not parse, which fails the
// calling test.
Date at(const char *text) {
    return ZQDate::dateByString(text, kDb).value();
}

TEST_F(DateTest, ChangeFormatReadsEveryKindOfInput) {
    struct Case {
        const char *input;
        std::optional<std::string> output;
    };
    // Limits are inclusive: 2037/12/31 keeps its midnight, while a date in 2040 becomes the last
    // second of the range. One second before 1975 moves up to its first second. "2/29" fails
    // because the year filled in, 2013, has no such day. Hour 24 and a trailing blank are refused,
    // not repaired.
    const Case cases[] = {
        {"2013/5/1 9:05:03", "2013/05/01 09:05:03"},
        {"20130501 102030", "2013/05/01 10:20:30"},
        {"20130501_102030", "2013/05/01 10:20:30"},
        {"2013年05月01日　10：20：30", "2013/05/01 10:20:30"},
        {"2013年5月1日 9:5:3", "2013/05/01 09:05:03"},
        {"2013/5/1　9：05：03", "2013/05/01 09:05:03"},
        {"2013-5-1 9:5:3", "2013/05/01 09:05:03"},
        {"130501 102030", "2013/05/01 10:20:30"},
        {"2013年5月1日", "2013/05/01 00:00:00"},
        {"2013-05-01", "2013/05/01 00:00:00"},
        {"130501", "2013/05/01 00:00:00"},
        // Clamped to the scanner's clock range.
        {"1970/1/1", "1975/01/01 00:00:00"},
        {"1974/12/31 23:59:59", "1975/01/01 00:00:00"},
        {"1975/1/1", "1975/01/01 00:00:00"},
        {"2037/12/31", "2037/12/31 00:00:00"},
        {"2040年1月1日", "2037/12/31 23:59:59"},
        // A four-digit year field reads "13" as the year 13, which is no date here; the
        // free-length year field then reads it as a two-digit year.
        {"13/5/1", "2013/05/01 00:00:00"},
        {"1677/1/1", std::nullopt},
        // Without a year: the current year, at midnight unless a time is given.
        {"5/1", "2013/05/01 00:00:00"},
        {"12-24", "2013/12/24 00:00:00"},
        {"12月24日 18:30:00", "2013/12/24 18:30:00"},
        {"1224", "2013/12/24 00:00:00"},
        // Not a date.
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"2013/13/1", std::nullopt},
        {"2013/2/29", std::nullopt},
        {"2/29", std::nullopt},
        {"2013/5/1 24:00:00", std::nullopt},
        {"2013/5/1 9:05:03 ", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZQDate::changeFormat(c.input, kDb), c.output) << c.input;
    }
    // The output pattern is independent of the form that was read.
    EXPECT_EQ(ZQDate::changeFormat("2013/5/1", "yyyyMMdd"), "20130501");
}

// The patterns form an ordered list, and their order matters where a text fits several of them.
// Reordering can change how an ambiguous input is read.
TEST_F(DateTest, AcceptFormatsHoldTheFiftySevenPatternsInOrder) {
    const std::vector<std::string> &formats = ZQDate::acceptFormats();
    // The checks below index up to 56, so a shorter list has to stop the test here.
    ASSERT_EQ(formats.size(), 57u);
    EXPECT_EQ(formats[0], "yyyyMMdd HHmmss");
    EXPECT_EQ(formats[1], "yyyy/M/d H:m:s");
    // The same pattern stands in the list twice, and the positions of the later ones count on both
    // entries.
    EXPECT_EQ(formats[18], formats[1]);
    EXPECT_EQ(formats[3], "yyyy年MM月dd日　HH：mm：ss");
    EXPECT_EQ(formats[38], "yyMMdd");
    // The bare four digits without a year come last, after the patterns that carry one.
    EXPECT_EQ(formats[56], "MMdd");
}

TEST_F(DateTest, FormatsWithPatterns) {
    Date now = vqtest::kPinnedNow;
    EXPECT_EQ(ZQDate::nowString(), "2013/05/01 10:20:30");
    EXPECT_EQ(ZQDate::nowString("yyyyMMdd_HHmmss"), "20130501_102030");
    // The pinned time has 45 milliseconds, and fff pads them to 045.
    EXPECT_EQ(ZQDate::stringByDate(now, "yyyy-MM-dd HH:mm:ss.fff"), "2013-05-01 10:20:30.045");
    // Single letters drop the leading zeros. SS keeps the first two digits of 045 and cuts off the
    // rest, so the result is 04 and not a rounded 05.
    EXPECT_EQ(ZQDate::stringByDate(now, "yy/M/d H:m:s.SS"), "13/5/1 10:20:30.04");
    EXPECT_EQ(ZQDate::stringByDate(now, "yyyy年MM月dd日"), "2013年05月01日");
    // Text between single quotes is copied literally, so the first y is no year field. Two quotes
    // in a row stand for one quote.
    EXPECT_EQ(ZQDate::stringByDate(now, "'y='yyyy''"), "y=2013'");
    // No date in gives no text out, so an optional can be passed on without a check.
    EXPECT_EQ(ZQDate::stringByDate(std::optional<Date>(), kDb), std::nullopt);
}

TEST_F(DateTest, ParsingIsStrict) {
    EXPECT_EQ(ZQDate::dateByString("2013-05-01 10:20:30.045", "yyyy-MM-dd HH:mm:ss.fff"),
              vqtest::kPinnedNow);
    // A pattern without a fraction leaves the milliseconds at 0, 45 less than the pinned time.
    EXPECT_EQ(ZQDate::dateByString("2013/05/01 10:20:30", kDb),
              vqtest::kPinnedNow - std::chrono::milliseconds(45));
    // Strictness does not cover padding: MM and dd also accept a single digit.
    EXPECT_EQ(ZQDate::dateByString("2013/5/1 10:20:30", kDb), at("2013/05/01 10:20:30"));
    // The pattern has to use up the whole text, so one trailing blank is enough to fail.
    EXPECT_EQ(ZQDate::dateByString("2013/05/01 10:20:30 ", kDb), std::nullopt);
    // The text must fill the whole pattern as well; a missing time is not taken as midnight.
    EXPECT_EQ(ZQDate::dateByString("2013/05/01", kDb), std::nullopt);
    EXPECT_EQ(ZQDate::dateByString("2013/00/01 10:20:30", kDb), std::nullopt);
    EXPECT_EQ(ZQDate::dateByString("2013/04/31 10:20:30", kDb), std::nullopt);
    EXPECT_EQ(ZQDate::dateByString("2013/04/30 10:60:30", kDb), std::nullopt);
    // The year and month use up all six digits, and nothing is left for the day.
    EXPECT_EQ(ZQDate::dateByString("201305", "yyyyMMdd"), std::nullopt);
}

// Numbers out of range give no date and do not roll over: 2013/2/29 is not turned into March 1.
TEST_F(DateTest, DateWithYearReadsTheNumbersStrictly) {
    EXPECT_EQ(ZQDate::dateWithYear(2013, 5, 1, 10, 20, 30), at("2013/05/01 10:20:30"));
    EXPECT_EQ(ZQDate::dateWithYear(2012, 2, 29, 0, 0, 0), at("2012/02/29 00:00:00"));
    EXPECT_EQ(ZQDate::dateWithYear(2013, 2, 29, 0, 0, 0), std::nullopt);
    EXPECT_EQ(ZQDate::dateWithYear(2013, 13, 1, 0, 0, 0), std::nullopt);
    EXPECT_EQ(ZQDate::dateWithYear(2013, 5, -1, 0, 0, 0), std::nullopt);
    // Seconds end at 59, so a leap second is refused.
    EXPECT_EQ(ZQDate::dateWithYear(2013, 5, 1, 0, 0, 60), std::nullopt);
}

TEST_F(DateTest, CalendarFields) {
    Date may = at("2013/05/01 10:20:30");
    EXPECT_EQ(ZQDate::year(may), 2013);
    EXPECT_EQ(ZQDate::month(may), 5);
    EXPECT_EQ(ZQDate::day(may), 1);
    // Days count from Sunday as 1 to Saturday as 7, so Wednesday is 4. The two dates below check
    // both ends of that week, including the last second of a Saturday.
    EXPECT_EQ(ZQDate::dayOfWeek(may), 4);  // a Wednesday
    EXPECT_EQ(ZQDate::dayOfWeek(at("2013/05/05 00:00:00")), 1);
    EXPECT_EQ(ZQDate::dayOfWeek(at("2013/05/04 23:59:59")), 7);
}

TEST_F(DateTest, DaysInMonth) {
    struct Case {
        const char *date;
        int64_t days;
    };
    // 1900 is divisible by 100 but not by 400 and has no leap day; 2000 is divisible by 400 and
    // has one. The day within the month plays no part.
    const Case cases[] = {
        {"1900/02/10 00:00:00", 28}, {"2000/02/10 00:00:00", 29}, {"2012/02/01 00:00:00", 29},
        {"2013/02/01 00:00:00", 28}, {"2013/04/30 00:00:00", 30}, {"2013/12/31 00:00:00", 31},
    };
    for (const Case &c : cases) EXPECT_EQ(ZQDate::daysInMonth(at(c.date)), c.days) << c.date;
}

TEST_F(DateTest, AddingDaysAndMonthsKeepsTheTimeOfDay) {
    struct Case {
        const char *from;
        int64_t days;
        int64_t months;
        const char *to;
    };
    // A month step that lands on a missing day takes the last day of that month: January 31 plus
    // one month is February 28 in 2013 and 29 in 2012. Going back 13 months from January 2013
    // crosses two year ends to December 2011. Adding 366 days to 2012/12/31 gives 2014/01/01, as
    // 2013 has 365.
    const Case cases[] = {
        {"2013/01/31 09:15:00", 1, 0, "2013/02/01 09:15:00"},
        {"2013/03/01 09:15:00", -1, 0, "2013/02/28 09:15:00"},
        {"2012/12/31 23:00:00", 366, 0, "2014/01/01 23:00:00"},
        {"2013/01/31 09:15:00", 0, 1, "2013/02/28 09:15:00"},
        {"2012/01/31 09:15:00", 0, 1, "2012/02/29 09:15:00"},
        {"2013/03/31 09:15:00", 0, -1, "2013/02/28 09:15:00"},
        {"2013/11/15 09:15:00", 0, 3, "2014/02/15 09:15:00"},
        {"2013/01/15 09:15:00", 0, -13, "2011/12/15 09:15:00"},
    };
    for (const Case &c : cases) {
        // A row moves by months or by days, not both: with months set, the days would be ignored.
        Date moved = c.months != 0 ? ZQDate::addMonths(at(c.from), c.months)
                                   : ZQDate::addDays(at(c.from), c.days);
        EXPECT_EQ(ZQDate::stringByDate(moved, kDb), c.to) << c.from;
    }
}

TEST_F(DateTest, TwoDigitYearsLieAroundTheCurrentYear) {
    // 80 years before 2013 to 20 after.
    EXPECT_EQ(ZQDate::year(ZQDate::dateByString("330101", "yyMMdd").value()), 1933);
    // The window from 1933 to 2032 spans exactly 100 years, so every two-digit year fits once: 33
    // is 1933 and 32 is 2032.
    EXPECT_EQ(ZQDate::year(ZQDate::dateByString("320101", "yyMMdd").value()), 2032);
    EXPECT_EQ(ZQDate::year(ZQDate::dateByString("13/1/1", "y/M/d").value()), 2013);
    // A single y applies the window only to short years; four digits are taken as written.
    EXPECT_EQ(ZQDate::year(ZQDate::dateByString("2013/1/1", "y/M/d").value()), 2013);
    EXPECT_EQ(ZQDate::dateByString("13/1/1", "yyyy/M/d"), std::nullopt);  // the year 13
}

}  // namespace
