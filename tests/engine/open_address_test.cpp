// Opening addresses: which are accepted, which are refused and logged. Headless only: no test
// starts a real opener.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/base/OpenAddress.h"

namespace {

// The record of opened addresses and the headless switch are global to the engine, not to a test.
// SetUp therefore turns headless on and empties the record before each test, and TearDown empties
// it again so no entry reaches a later test.
struct OpenAddressTest : testing::Test {
    void SetUp() override {
        engine::SetOpenAddressHeadless(true);
        engine::ClearOpenedAddresses();
    }
    void TearDown() override { engine::ClearOpenedAddresses(); }
};

TEST_F(OpenAddressTest, AcceptsWebAddressesAndPassesEachAsOneArgument) {
    const char* const accepted[] = {
        "http://example.org",
        "HTTPS://Example.org/Store?id=7#top",
        "hTTp://localhost:8080/",
        "http://user@host/path",
        // No shell sees it: the ';' and the space stay inside the one argument.
        "https://example.org/?q=1;rm -rf",
        "https://example.org/$(reboot)`id`|x&y>z",
    };
    for (const char* address : accepted) {
        // Emptied on each pass, so the size of 1 and entry 0 below belong to this address alone.
        engine::ClearOpenedAddresses();
        engine::LogCapture log;
        EXPECT_TRUE(engine::OpenAddress(address)) << address;
        ASSERT_EQ(engine::OpenedAddresses().size(), 1u) << address;
        EXPECT_EQ(engine::OpenedAddresses()[0], address);
        EXPECT_EQ(log.text(), "") << address;
    }
}

TEST_F(OpenAddressTest, RefusesEverythingElseAndLogsTheAddress) {
    struct Case {
        // A std::string rather than a char pointer, because one case holds a NUL byte: its
        // explicit length of 22 is 20 characters up to the last slash, the NUL and the 'x'.
        std::string address;
        const char* logged;  // how the address shows in the log line
    };
    const Case cases[] = {
        {"file:///etc/passwd", "'file:///etc/passwd'"},
        {"javascript:alert(1)", "'javascript:alert(1)'"},
        {"mailto:team@example.org", "'mailto:team@example.org'"},
        {"http://a b", "'http://a b'"},
        {"", "''"},
        {" https://example.org", "' https://example.org'"},
        {"https:example.org", "'https:example.org'"},
        {"http://", "'http://'"},
        {"https:///path", "'https:///path'"},
        {"httpx://example.org", "'httpx://example.org'"},
        {"https://example.org/\nsecond line", "'https://example.org/\\x0asecond line'"},
        {"https://example.org/\t", "'https://example.org/\\x09'"},
        {std::string("https://example.org/\0x", 22), "'https://example.org/\\x00x'"},
        {"https://example.org/\x7f", "'https://example.org/\\x7f'"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(engine::OpenAddress(c.address)) << c.logged;
        EXPECT_TRUE(log.Contains(c.logged)) << "log: " << log.text();
        EXPECT_TRUE(log.Contains("open address")) << log.text();
        // The first newline must be the last character, so a raw one from an address would fail
        // here. An empty log would pass, as both sides become npos; the Contains checks above
        // demand the text.
        EXPECT_EQ(log.text().find('\n'), log.text().size() - 1) << "one line: " << log.text();
    }
    // Nothing clears the record inside the loop, so this one check covers all the cases.
    EXPECT_TRUE(engine::OpenedAddresses().empty());
}

TEST_F(OpenAddressTest, RecordsInOrderUntilCleared) {
    engine::LogCapture quiet;
    EXPECT_TRUE(engine::OpenAddress("https://a.example"));
    // Refused between two accepted addresses, to show that a refusal adds no entry and leaves the
    // earlier one in place.
    EXPECT_FALSE(engine::OpenAddress("ftp://b.example"));
    EXPECT_TRUE(engine::OpenAddress("http://c.example"));
    EXPECT_EQ(engine::OpenedAddresses(),
              (std::vector<std::string>{"https://a.example", "http://c.example"}));
    engine::ClearOpenedAddresses();
    EXPECT_TRUE(engine::OpenedAddresses().empty());
}

}  // namespace
