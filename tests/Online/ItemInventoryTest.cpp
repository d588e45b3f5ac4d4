// The answer scanner on well-formed, cut-short and hostile answers, the lists, tables and masks it
// fills, removed items, the item-id look-ups, and the request texts, always whole within their
// buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Online/ItemInventory.h"

namespace {

struct Fixture {
  ItemInventory items;
  SaveDataRecord record{};
  i32 Parse(const std::string& text) { return items.ParseItemMessage(text.data(), text.data() + text.size(), &record); }
};

const std::string kWellFormed =
    "{\"requestid\":7,\"items\":["
    "{\"itemid\":11,\"defindex\":50000,\"quantity\":25},"
    "{\"itemid\":12,\"defindex\":50001,\"quantity\":4},"
    "{\"itemid\":13,\"defindex\":50002},"                              // family 1, head 0; no quantity: 1
    "{\"itemid\":14,\"defindex\":50130,\"extra\":{\"quantity\":9}},"  // family 0, head 0; the nested key is not its
    "{\"itemid\":15,\"defindex\":50193,\"quantity\":1},"              // family 0, head 63
    "{\"itemid\":16,\"defindex\":50322},"                              // weapon 0
    "{\"itemid\":17,\"defindex\":50334},"                              // weapon 12
    "{\"itemid\":18,\"defindex\":50258},"                              // family 4, head 0
    "{\"itemid\":19,\"defindex\":12345}"                               // counted, not kept
    "]}";

}  // namespace

TEST(ItemScannerTest, AWellFormedAnswerFillsListsTablesMasksAndTotals) {
  Fixture f;
  ItemAnswer answer;
  ItemInventory::ScanItemMessage(kWellFormed.data(), kWellFormed.data() + kWellFormed.size(), &answer);
  EXPECT_TRUE(answer.hasRequestId);
  EXPECT_EQ(answer.requestId, 7u);
  EXPECT_EQ(answer.items[3].quantity, 1u) << "a quantity inside a nested object is not the item's";

  EXPECT_EQ(f.Parse(kWellFormed), 9);
  EXPECT_EQ(f.record.gemsHeld, 25u);
  EXPECT_EQ(f.record.yarnHeld, 4u);
  EXPECT_EQ(f.record.headMask[1], 1u);
  EXPECT_EQ(f.record.headMask[0], 1u | (1ull << 63));
  EXPECT_EQ(f.record.headMask[4], 1u);
  EXPECT_EQ(f.record.weaponMask, 1u | (1u << 12));
  EXPECT_EQ(f.items.GetItemIdForHead(0, 63), 15u);
  EXPECT_EQ(f.items.GetItemIdForHead(1, 0), 13u);
  EXPECT_EQ(f.items.GetItemIdForWeapon(12), 17u);
  EXPECT_EQ(f.items.GetItemIdForHead(5, 0), 0u);
  EXPECT_EQ(f.items.GetItemIdForHead(0, 64), 0u);

  // A later answer with the same gem id only takes the new quantity; a new id adds a record.
  EXPECT_EQ(f.Parse("{\"items\":[{\"itemid\":11,\"defindex\":50000,\"quantity\":3},"
                    "{\"itemid\":21,\"defindex\":50000,\"quantity\":2}]}"),
            2);
  EXPECT_EQ(f.record.gemsHeld, 5u);
  u64 ids[7];
  f.items.ListGemItemIds(7, ids);
  EXPECT_EQ(std::vector<u64>(ids, ids + 7), (std::vector<u64>{11, 11, 11, 21, 21, 0, 0}));
  f.items.ListGemItemIds(2, ids);
  EXPECT_EQ(ids[0], 11u);
  EXPECT_EQ(ids[1], 11u);
  f.items.ListYarnItemIds(1, ids);
  EXPECT_EQ(ids[0], 12u);
}

TEST(ItemScannerTest, RemovedIdsTakeItemsAway) {
  Fixture f;
  ASSERT_EQ(f.Parse(kWellFormed), 9);
  // A gem stack, a weapon, a head; an unknown id only logs; entry 0 of a table is never searched.
  EXPECT_EQ(f.Parse("{\"requestid\":8,\"removed\":[11, 17,15 ,999,16]}"), 0);
  EXPECT_EQ(f.record.gemsHeld, 0u);
  EXPECT_EQ(f.record.weaponMask, 1u) << "weapon 12 went; weapon 0 stays";
  EXPECT_EQ(f.record.headMask[0], 1u);
  EXPECT_EQ(f.items.GetItemIdForWeapon(12), 0u);
  EXPECT_EQ(f.items.GetItemIdForHead(0, 63), 0u);
  EXPECT_EQ(f.items.GemItems().size(), 0u);
  EXPECT_EQ(f.items.YarnItems().size(), 1u);
}

TEST(ItemScannerTest, ErrorAndCutShortAnswersChangeNothing) {
  // Every cut of a well-formed answer before its lists close is a broken answer; none applies
  // anything. Cuts after the last bracket leave the whole answer.
  const size_t closed = kWellFormed.rfind(']') + 1;
  for (size_t cut = 0; cut < kWellFormed.size(); ++cut) {
    Fixture f;
    f.record.headMask[2] = 0x55;
    f.record.gemsHeld = 77;
    const i32 result = f.Parse(kWellFormed.substr(0, cut));
    if (cut < kWellFormed.find("\"items\":") + std::strlen("\"items\":")) {
      EXPECT_EQ(result, 0) << cut;  // nothing opened yet: an answer with no items
    } else if (cut < closed) {
      EXPECT_EQ(result, -2) << cut;
      EXPECT_EQ(f.record.gemsHeld, 77u) << cut;
      EXPECT_EQ(f.record.headMask[0], 0u) << cut;
    } else {
      EXPECT_EQ(result, 9) << cut;
    }
    EXPECT_EQ(f.record.headMask[2], 0x55u) << cut;
  }
  Fixture f;
  f.record.gemsHeld = 5;
  EXPECT_EQ(f.Parse("{\"requestid\":3,\"items\":[{\"itemid\":1,\"defindex\":50000}],\"errorText\":\"no\"}"), -1);
  EXPECT_EQ(f.Parse("{\"errorText\":\"no\",\"items\":[{\"itemid\":1,\"defindex\":50000}]}"), -1);
  EXPECT_EQ(f.record.gemsHeld, 5u);
  EXPECT_EQ(f.Parse("{\"removed\":[1,2"), -2);
  EXPECT_EQ(f.Parse("{\"items\":[{\"itemid\":1,\"defindex\":50000,\"quantity\":{1}]}"), -2);
}

TEST(ItemScannerTest, HostileAnswersStayWithinTheirNumbersAndSizes) {
  struct Case {
    const char* text;
    i32 result;
    u32 gems;
    u64 mask0;
  } cases[] = {
      // A quantity beyond 32 bits is held at the top, and so is the total.
      {"{\"items\":[{\"itemid\":1,\"defindex\":50000,\"quantity\":99999999999999999999999}]}", 1, 0xFFFFFFFFu, 0},
      {"{\"items\":[{\"itemid\":1,\"defindex\":50000,\"quantity\":4294967295},"
       "{\"itemid\":2,\"defindex\":50000,\"quantity\":4294967295}]}",
       2, 0xFFFFFFFFu, 0},
      // A missing value is no number: it does not take the next key's.
      {"{\"items\":[{\"itemid\":null,\"defindex\":50130}]}", 1, 0, 0},
      {"{\"items\":[{\"itemid\":\"x\",\"defindex\":50131}]}", 1, 0, 0},
      // A definition beyond 32 bits names nothing (its low bits are not a head).
      {"{\"items\":[{\"itemid\":5,\"defindex\":4295017426}]}", 1, 0, 0},
      // Negative numbers read as their digits; a minus sign is no digit.
      {"{\"items\":[{\"itemid\":-5,\"defindex\":50131}]}", 1, 0, 2},
      // Brackets inside strings are counted like any other (byte matching).
      {"{\"items\":[{\"itemid\":6,\"name\":\"}\",\"defindex\":50132}]}", 1, 0, 0},
      // A list key without its list is a broken answer.
      {"{\"items\":\"none\"}", -2, 0, 0},
      {"", 0, 0, 0},
      {"]]]}}}{{{", 0, 0, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(f.Parse(c.text), c.result) << c.text;
    EXPECT_EQ(f.record.gemsHeld, c.gems) << c.text;
    EXPECT_EQ(f.record.headMask[0], c.mask0) << c.text;
  }

  // Ten thousand objects: only the first 4,096 are read, and the list stays bounded.
  std::string many = "{\"items\":[";
  for (u32 i = 1; i <= 10000; ++i) many += "{\"itemid\":" + std::to_string(i) + ",\"defindex\":50000},";
  many += "]}";
  Fixture f;
  EXPECT_EQ(f.Parse(many), i32(ItemInventory::kMaxAnswerEntries));
  EXPECT_EQ(f.items.GemItems().size(), ItemInventory::kMaxListRecords);
  EXPECT_EQ(f.record.gemsHeld, ItemInventory::kMaxListRecords);
}

TEST(ItemRequestTextTest, TheFourRequestsAsTheServiceReadsThem) {
  EXPECT_EQ(ItemInventory::FormatGetAllItems(1),
            "{\n\t\"requestid\":1,\n\t\"fields\":[\"itemid\",\"defindex\",\"quantity\"]\n}");
  EXPECT_LT(ItemInventory::FormatGetAllItems(0x7FFFFFFF).size(), ItemInventory::kGetAllCapacity);
  std::string text;
  const u32 defs[] = {50000, 50000, 50001};
  ASSERT_TRUE(ItemInventory::FormatGenerateItems(2, defs, 3, &text));
  EXPECT_EQ(text,
            "{\n\t\"requestid\":2,\n\t\"fields\":[\"itemid\",\"defindex\",\"quantity\"],\n\t\"generate\":[50000,50000,"
            "50001]\n}");
  const u64 consume[] = {11, 11};
  const u32 head = 50140;
  ASSERT_TRUE(ItemInventory::FormatExchangeItems(3, consume, 2, &head, 1, &text));
  EXPECT_EQ(text,
            "{\n\t\"requestid\":3,\n\t\"fields\":[\"itemid\",\"defindex\",\"quantity\"],\n\t\"consume\":[11,11],\n\t"
            "\"generate\":[50140]\n}");
  const u64 give[] = {5}, get[] = {6, 7};
  ASSERT_TRUE(ItemInventory::FormatTwoPartyTrade(4, 0xF000000000000001ull, give, 1, get, 2, &text));
  EXPECT_EQ(text,
            "{\n\t\"requestid\":4,\n\t\"otherSteamId\": 17293822569102704641,\n\t\"give\":[5],\n\t\"get\":[6,7]\n}");
}

TEST(ItemRequestTextTest, LongListsAreSplitOrRefusedNeverCut) {
  // A generate list of 1,000 gems goes as several requests, each whole and within its buffer.
  std::vector<u32> gems(1000, 50000);
  u32 sent = 0, requests = 0;
  while (sent < gems.size()) {
    const u32 n = ItemInventory::GenerateItemsThatFit(requests + 1, gems.data() + sent, u32(gems.size()) - sent);
    ASSERT_GT(n, 0u);
    std::string text;
    ASSERT_TRUE(ItemInventory::FormatGenerateItems(requests + 1, gems.data() + sent, n, &text));
    EXPECT_LT(text.size(), ItemInventory::kRequestCapacity);
    EXPECT_EQ(text.substr(text.size() - 3), "]\n}");
    // One more would not have fit.
    if (sent + n < gems.size()) {
      std::string longer;
      EXPECT_FALSE(ItemInventory::FormatGenerateItems(requests + 1, gems.data() + sent, n + 1, &longer));
    }
    sent += n;
    ++requests;
  }
  EXPECT_EQ(requests, 4u);
  // An exchange or a trade is one thing: too long, it is refused instead of being cut.
  std::vector<u64> ids(200, 18446744073709551615ull);
  std::string text = "untouched";
  EXPECT_FALSE(ItemInventory::FormatTwoPartyTrade(1, 2, ids.data(), 100, ids.data(), 100, &text));
  EXPECT_FALSE(ItemInventory::FormatExchangeItems(1, ids.data(), 200, nullptr, 0, &text));
  EXPECT_EQ(text, "untouched");
  // A hundred gems of one stack each way fit.
  std::vector<u64> stack(100, 4711);
  EXPECT_TRUE(ItemInventory::FormatTwoPartyTrade(1, 2, stack.data(), 100, stack.data(), 100, &text));
}
