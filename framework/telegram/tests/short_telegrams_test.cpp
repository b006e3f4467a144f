// Received telegrams that are too short give no object and are never read past their end;
// counts and sizes that reach past the bytes are refused without overflow. Every parse runs on
// a heap copy of exactly the received length, so the sanitizer sees any read beyond it.
#include <cstring>
#include <memory>

#include "telegram_test_support.h"

namespace {

using namespace vq;
using vqtest::Telegram;

// Parses a reply from an exactly sized heap copy of the bytes.
std::shared_ptr<ZQBaseTarvikTelegram> parseExact(const std::vector<uint8_t> &bytes) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() == 0 ? 1 : bytes.size()]);
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    return ZQBaseTarvikTelegram::fromBinary(std::span<const uint8_t>(copy.get(), bytes.size()));
}

// The first length bytes of a telegram with its header's body size set to length - 8: a frame
// that is whole but holds less than its class reads.
std::vector<uint8_t> reframed(const std::vector<uint8_t> &bytes, size_t length) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
    uint32_t body = static_cast<uint32_t>(length - 8);
    for (int i = 0; i < 4; ++i) cut[4 + i] = static_cast<uint8_t>(body >> (8 * i));
    return cut;
}

struct ReplyCase {
    const char *name;
    std::vector<uint8_t> bytes;  // a whole reply of exactly the bytes its class reads
};

std::vector<ReplyCase> replyCases() {
    std::vector<uint8_t> zeros88(88);
    Telegram log("16");
    log.i32(0).i32(2).raw(std::vector<uint8_t>(40));
    return {
        {"00", Telegram("00").raw(std::vector<uint8_t>(30)).bytes()},
        {"02", Telegram("02").raw(std::vector<uint8_t>(80)).bytes()},
        {"04", Telegram("04").i32(0).bytes()},
        {"06", Telegram("06").i32(0).bytes()},
        {"08", Telegram("08").i32(0).bytes()},
        {"10", Telegram("10").raw(std::vector<uint8_t>(56)).bytes()},
        {"12", Telegram("12").raw(std::vector<uint8_t>(20)).bytes()},
        {"14 result 0", Telegram("14").raw(std::vector<uint8_t>(56)).bytes()},
        {"14 result 117", Telegram("14").i32(117).raw(std::vector<uint8_t>(52)).bytes()},
        {"14 result 1", Telegram("14").i32(1).bytes()},
        {"16 two entries", log.bytes()},
        {"16 no entry", Telegram("16").i32(0).i32(0).bytes()},
        {"18 result 0", Telegram("18")
                            .i32(0)
                            .raw(std::vector<uint8_t>(16))
                            .i32(5)
                            .i32(3)
                            .raw(std::vector<uint8_t>(8))
                            .bytes()},
        {"18 result 2", Telegram("18").i32(2).bytes()},
        {"25", Telegram("25").i32(0).bytes()},
        {"27", Telegram("27").i32(0).bytes()},
        {"29", Telegram("29").i32(0).bytes()},
        {"31", Telegram("31").i32(0).bytes()},
    };
}

TEST(ShortTelegrams, WholeRepliesAreRead) {
    for (const ReplyCase &c : replyCases()) {
        auto telegram = parseExact(c.bytes);
        ASSERT_NE(telegram, nullptr) << c.name;
        EXPECT_NE(typeid(*telegram), typeid(ZQBaseTarvikTelegram)) << c.name;
    }
}

TEST(ShortTelegrams, CutBelowTheAnnouncedBody) {
    for (const ReplyCase &c : replyCases()) {
        for (size_t length = 0; length < c.bytes.size(); ++length) {
            std::vector<uint8_t> cut(c.bytes.begin(),
                                     c.bytes.begin() + static_cast<ptrdiff_t>(length));
            EXPECT_EQ(parseExact(cut), nullptr) << c.name << " cut to " << length;
        }
    }
}

TEST(ShortTelegrams, WholeFramesShorterThanTheirFields) {
    for (const ReplyCase &c : replyCases()) {
        for (size_t length = 8; length < c.bytes.size(); ++length) {
            std::vector<uint8_t> cut = reframed(c.bytes, length);
            EXPECT_EQ(parseExact(cut), nullptr) << c.name << " framed at " << length;
        }
    }
}

TEST(ShortTelegrams, BytesAfterTheFieldsAreAccepted) {
    for (const ReplyCase &c : replyCases()) {
        std::vector<uint8_t> longer = c.bytes;
        longer.resize(longer.size() + 5, 0xAA);  // beyond the announced body: a datagram's tail
        EXPECT_NE(parseExact(longer), nullptr) << c.name;
    }
    // A body announced shorter than the fields, with the fields received all the same.
    std::vector<uint8_t> bytes = Telegram("04").i32(7).bytes();
    bytes[4] = 0;
    auto r = std::dynamic_pointer_cast<ZQXR04AuthAccessPassResponseTelegram>(parseExact(bytes));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->authResult(), 7);
}

TEST(ShortTelegrams, HeadersAloneOfEveryNumber) {
    for (const char *number : {"00", "02", "04", "06", "08", "10", "12", "14", "16", "18", "25",
                               "27", "29", "31", "42"}) {
        auto telegram = parseExact(Telegram(number).bytes());
        if (std::string(number) == "42") {
            EXPECT_NE(telegram, nullptr);
        } else {
            EXPECT_EQ(telegram, nullptr) << number;
        }
    }
}

TEST(ShortTelegrams, CountsAndSizesBeyondTheBytes) {
    // Entry counts whose 20-byte entries would overflow 32 bits are compared in 64 bits.
    for (int64_t count : {3, 0x7FFFFFFF, 0x0CCCCCCD}) {
        Telegram t("16");
        t.i32(0).i32(count).raw(std::vector<uint8_t>(40));
        EXPECT_EQ(parseExact(t.bytes()), nullptr) << count;
    }
    const struct {
        int64_t front, back;
        size_t bytes;
    } images[] = {
        {5, 4, 8}, {0x7FFFFFFF, 0x7FFFFFFF, 8}, {0x7FFFFFFF, 1, 0}, {-1, 9, 8}, {9, -1, 8},
    };
    for (const auto &c : images) {
        std::vector<uint8_t> bytes = Telegram("18")
                                         .i32(0)
                                         .raw(std::vector<uint8_t>(16))
                                         .i32(c.front)
                                         .i32(c.back)
                                         .raw(std::vector<uint8_t>(c.bytes))
                                         .bytes();
        EXPECT_EQ(parseExact(bytes), nullptr) << c.front << " " << c.back;
    }
}

TEST(ShortTelegrams, AnnouncedBodiesBeyondTheBytes) {
    // A header announcing more than arrived, up to the largest unsigned size.
    for (uint32_t size : {13u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bytes = Telegram("04").i32(0).bytes();
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(size >> (8 * i));
        EXPECT_EQ(parseExact(bytes), nullptr) << size;
        EXPECT_EQ(ZQBaseTarvikTelegram::requestFromBinary(bytes), nullptr) << size;
    }
}

TEST(ShortTelegrams, RequestsReadBackCheckTheirFields) {
    // A firmware request announcing more file than arrived.
    std::vector<uint8_t> bytes = Telegram("28").i32(10).raw({1, 2, 3}).bytes();
    EXPECT_EQ(ZQBaseTarvikTelegram::requestFromBinary(bytes), nullptr);
    bytes = Telegram("28").i32(-1).raw({1, 2, 3}).bytes();
    EXPECT_EQ(ZQBaseTarvikTelegram::requestFromBinary(bytes), nullptr);
    bytes = Telegram("11").raw(std::vector<uint8_t>(19)).bytes();
    EXPECT_EQ(ZQBaseTarvikTelegram::requestFromBinary(bytes), nullptr);
}

TEST(ShortTelegrams, RequestsAnnouncingLessThanTheirFieldsWriteTheirHeaderSize) {
    // Read back from bytes whose header announces a smaller body than the fields received,
    // a request writes as many bytes as its header says, never past its buffer.
    std::vector<uint8_t> bytes =
        ZQXR09ChangeDeviceSettingsRequestTelegram(1, "Desk", 2, 3).toData();
    bytes[4] = 4;
    auto settings = ZQBaseTarvikTelegram::requestFromBinary(bytes);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(vqtest::hexOf(settings->toData()), "58 52 30 39 04 00 00 00 01 00 00 00");

    bytes = Telegram("28").i32(3).raw({1, 2, 3}).bytes();
    bytes[4] = 4;
    auto firmware = ZQBaseTarvikTelegram::requestFromBinary(bytes);
    ASSERT_NE(firmware, nullptr);
    EXPECT_EQ(vqtest::hexOf(firmware->toData()), "58 52 32 38 04 00 00 00 03 00 00 00");
}

}  // namespace
