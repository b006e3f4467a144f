// Property-list values, their bytes and their files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/plist.h"

namespace {

using plist::Value;

Value sample() {
    plist::Dict settings;
    settings["serial"] = "A1234567890";
    settings["name"] = "名刺スキャナ <本社>";
    settings["port"] = 8449;
    settings["offset"] = int64_t{-5};
    settings["big"] = int64_t{9223372036854775807};
    settings["ratio"] = 0.1;
    settings["enabled"] = true;
    settings["image"] = plist::Data{0x00, 0xFF, 0x10};
    settings["empty"] = plist::Data{};
    settings["when"] = plist::Date(std::chrono::seconds(157766400));  // 1975-01-01 UTC
    settings["list"] = plist::Array{Value(1), Value("two"), Value(plist::Array{})};
    plist::Dict root;
    root["autoSaveSettings"] = plist::Dict{{"A1234567890", Value(std::move(settings))}};
    return Value(std::move(root));
}

TEST(Plist, RoundTripsInBothForms) {
    for (plist::Format format : {plist::Format::Xml, plist::Format::Binary}) {
        std::optional<std::vector<uint8_t>> bytes = plist::serialize(sample(), format);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(plist::parse(*bytes), sample());
    }
}

TEST(Plist, TypedAccessAndDictionaryHelpers) {
    Value v = sample();
    const Value *settings = v.get("autoSaveSettings")->get("A1234567890");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(*settings->get("port")->integer(), 8449);
    EXPECT_EQ(settings->get("port")->string(), nullptr);
    EXPECT_EQ(settings->get("missing"), nullptr);
    EXPECT_EQ(settings->get("name")->get("x"), nullptr);
    EXPECT_EQ(settings->get("list")->type(), Value::Type::Array);

    Value dict{plist::Dict{}};
    dict.set("a", 1);
    dict.set("a", "replaced");
    EXPECT_EQ(*dict.get("a")->string(), "replaced");
    Value number(3);
    EXPECT_THROW(number.set("a", 1), std::logic_error);
    EXPECT_TRUE(Value().isNull());
}

TEST(Plist, TheNullMarkerIsNeverWritten) {
    Value row{plist::Dict{{"name", Value("x")}, {"memo", Value(plist::Null{})}}};
    EXPECT_EQ(plist::serialize(row, plist::Format::Xml), std::nullopt);
    EXPECT_EQ(plist::serialize(row, plist::Format::Binary), std::nullopt);
    EXPECT_EQ(plist::serialize(Value(), plist::Format::Xml), std::nullopt);
    EXPECT_FALSE(plist::writeFile(std::string(std::getenv("HOME")) + "/null.plist", row));
    EXPECT_FALSE(std::filesystem::exists(std::string(std::getenv("HOME")) + "/null.plist"));
}

TEST(Plist, TextsThatNoPropertyListHoldsAreRefused) {
    const std::string bad[] = {std::string("a\0b", 3), "\xFF", "\xE3\x81"};
    for (const std::string &text : bad) {
        EXPECT_EQ(plist::serialize(Value(text), plist::Format::Xml), std::nullopt);
        EXPECT_EQ(plist::serialize(Value(plist::Dict{{text, Value(1)}}), plist::Format::Xml),
                  std::nullopt);
    }
    EXPECT_EQ(plist::serialize(Value(std::nan("")), plist::Format::Xml), std::nullopt);
}

TEST(Plist, DatesKeepWholeSecondsAndTheirRange) {
    plist::Date fractional =
        plist::Date(std::chrono::seconds(157766400)) + std::chrono::milliseconds(750);
    auto bytes = plist::serialize(Value(fractional), plist::Format::Binary);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*plist::parse(*bytes)->date(), plist::Date(std::chrono::seconds(157766400)));
    plist::Date far = plist::Date(std::chrono::hours(24 * 365 * 200));
    EXPECT_EQ(plist::serialize(Value(far), plist::Format::Xml), std::nullopt);
}

TEST(Plist, BytesThatAreNoPropertyListGiveNothing) {
    const std::string inputs[] = {"garbage", "<plist><dict><key>a</key></plist>",
                                  "bplist00\x01\x02"};
    for (const std::string &input : inputs) {
        std::vector<uint8_t> bytes(input.begin(), input.end());
        EXPECT_EQ(plist::parse(bytes), std::nullopt) << input;
    }
    EXPECT_EQ(plist::parse(nullptr, 0), std::nullopt);
}

TEST(Plist, DeepNestingIsRefused) {
    Value deep(1);
    for (int i = 0; i < 600; ++i) deep = Value(plist::Array{deep});
    EXPECT_EQ(plist::serialize(deep, plist::Format::Xml), std::nullopt);
}

TEST(Plist, FilesAreWrittenWholeAndReadBack) {
    std::string folder = std::string(std::getenv("HOME")) + "/settings";
    std::filesystem::create_directories(folder);
    std::string path = folder + "/daemon.settings";
    ASSERT_TRUE(plist::writeFile(path, sample()));
    EXPECT_EQ(plist::readFile(path), sample());
    ASSERT_TRUE(plist::writeFile(path, Value(plist::Dict{}), plist::Format::Binary));
    EXPECT_EQ(plist::readFile(path), Value(plist::Dict{}));
    // Nothing but the file is left in the folder.
    int entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(plist::readFile(folder + "/missing"), std::nullopt);
    EXPECT_FALSE(plist::writeFile(folder + "/no/such/folder.plist", sample()));
    std::ofstream(folder + "/broken") << "<plist>";
    EXPECT_EQ(plist::readFile(folder + "/broken"), std::nullopt);
}

}  // namespace
