// The VIP hall menu and the table chooser: the feed kept by position, the table list sorted by
// table number, the entry rules of every push, the one barrier pair, card states applied on a
// change only, and portraits that wait for a dealer name and stay within their caps.
#include <fstream>
#include <iterator>

#include "lobby/LobbyEvents.h"
#include "lobby/portrait/Portrait.h"
#include "lobby/SelectMenu.h"
#include "shell/GameInfo.h"
#include "tests/lobby/LobbyTesting.h"
#include "tests/support/LogCapture.h"

namespace lobbytest {
namespace {

using lobby::MasterMenu;
using lobby::SelectMenu;
using lobby::TableInfo;
using lobby::VIPHallMenu;
using lobby::VIPHallMenuEvent;

std::string portraitText(const char* dealer) {
  std::ifstream in(std::string(LOBBY_PORTRAITS_DIR) + "/" + dealer + ".b64", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Chooser : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    chooser = MasterMenu::create();
    stage->addChild(chooser);
    feedSub = menu.subscribe(VIPHallMenuEvent::SEND_GAMEINFO, [this](platform::core::Event& e) {
      auto* f = e.as<VIPHallMenuEvent>();
      ++feeds;
      if (first) {
        first = false;
        chooser->setMenuObj(f->tables, 3);
      }
      chooser->setEnterObj(*f->tables, 3, chooser->getGameListArr());
    });
  }
  void push(const Value& items) { menu.hall()->onUpdateGameInfo(items); }
  void credit(double c) { menu.hall()->onUpdateHallInfo(Value::object({{"credit", c}, {"time", 1.0}})); }
  TableInfo& table(std::size_t i) { return *chooser->getGameListArr().at(i); }
  std::string cardText(const char* name) {
    return platform::art::child<platform::display::TextField>(*chooser->card(), name)->text();
  }
  bool buttonTakesInput(const char* name) {
    auto b = chooser->card()->getChildByName(name);
    return b->mouseEnabled() && b->colorTransform().isIdentity();
  }

  VIPHallMenu menu;
  std::shared_ptr<MasterMenu> chooser;
  platform::core::Subscription feedSub;
  bool first = true;
  int feeds = 0;
};

TEST_F(Chooser, EntryRulesOfTheSeatCountsAndTheCredit) {
  struct Case {
    const char* sit;
    double credit;
    const char* barrier;
    const char* barrierPri;
    std::array<bool, 4> expected;  // master, host, observer, seat
  } cases[] = {
      {"", 0, "0", "0", {true, true, false, false}},
      {"7/7", 0, "0", "0", {false, false, true, false}},
      {"3/7", 5000, "100000", "1000", {false, false, true, true}},
      {"3/7", 500, "100000", "1000", {false, false, true, false}},
      {"0/7", 200000, "100000", "1000", {true, true, false, false}},
      {"0/7", 5000, "100000", "1000", {false, true, false, false}},
      {"0/7", 500, "100000", "1000", {false, false, false, false}},
      {"x/y", 0, "0", "0", {true, true, false, false}},
      {"2.9/2", 0, "0", "0", {false, false, true, false}},
      {"-1/7", 0, "0", "0", {true, true, true, true}},
      {"5", 0, "0", "0", {false, false, true, true}},
      // Server text read as the platform reads numbers, with the lobby's rule around it.
      // Blanks around a count are trimmed; a blank count is 0.
      {" 3 / 7 ", 0, "0", "0", {false, false, true, true}},
      {"  /7", 0, "0", "0", {true, true, false, false}},
      // "inf", "nan" and "Infinity" are no whole number: 0.
      {"inf/7", 0, "0", "0", {true, true, false, false}},
      {"nan/7", 0, "0", "0", {true, true, false, false}},
      {"Infinity/7", 0, "0", "0", {true, true, false, false}},
      // Hex is a number to the platform: 0x3 is 3 seats.
      {"0x3/7", 0, "0", "0", {false, false, true, true}},
      // Beyond 32 bits a count holds at the end instead of wrapping: 2^32 seats is not 0 seats.
      {"4294967296/7", 0, "0", "0", {false, false, true, true}},
      {"-4294967296/7", 0, "0", "0", {true, true, true, true}},
      // A barrier of "Infinity" is out of reach; hex and exponent forms are read as their values.
      {"0/7", 5000, "Infinity", "1000", {false, true, false, false}},
      {"0/7", 5000, "0x186A0", "1000", {false, true, false, false}},
      {"0/7", 5000, "1e5", "1e3", {false, true, false, false}},
      // A blank barrier is 0; a barrier that is no number blocks nobody (no credit is below it).
      {"0/7", 5000, " ", " ", {true, true, false, false}},
      {"0/7", 5000, "nan", "nan", {true, true, false, false}},
  };
  for (const Case& c : cases) {
    VIPHallMenu m;
    auto ch = MasterMenu::create();
    auto sub = m.subscribe(VIPHallMenuEvent::SEND_GAMEINFO, [&](platform::core::Event& e) {
      auto* f = e.as<VIPHallMenuEvent>();
      if (ch->getGameListArr().empty()) ch->setMenuObj(f->tables, 3);
      ch->setEnterObj(*f->tables, 3, ch->getGameListArr());
    });
    m.hall()->onUpdateHallInfo(Value::object({{"credit", c.credit}}));
    // Two tables: the rules are the same for the focus and for the others.
    m.hall()->onUpdateGameInfo(list({tableItem(1, {{"sit", c.sit}, {"barrier", c.barrier}, {"barrierPri", c.barrierPri}}),
                                     tableItem(2, {{"sit", c.sit}, {"barrier", c.barrier}, {"barrierPri", c.barrierPri}})}));
    ASSERT_EQ(ch->getGameListArr().size(), 2u);
    for (std::size_t t = 0; t < 2; ++t) {
      EXPECT_EQ(ch->getGameListArr()[t]->btnStatusAry, c.expected) << c.sit << " credit " << c.credit << " table " << t;
    }
    // The focused card shows the same, and the "可包桌" label follows the host button.
    for (int i = 0; i < 4; ++i) {
      auto b = ch->card()->getChildByName(SelectMenu::ROLE_BUTTONS[i]);
      EXPECT_EQ(b->mouseEnabled(), c.expected[static_cast<std::size_t>(i)]) << c.sit << " " << SelectMenu::ROLE_BUTTONS[i];
    }
    EXPECT_EQ(ch->card()->getChildByName("canHaveTxt")->visible(), c.expected[TableInfo::HOST]) << c.sit;
  }
}

TEST_F(Chooser, CreditIsZeroUntilTheFirstCreditPush) {
  push(list({tableItem(1, {{"sit", "3/7"}, {"barrier", "100"}, {"barrierPri", "50"}})}));
  EXPECT_EQ(table(0).btnStatusAry, (std::array<bool, 4>{false, false, true, false}));
  credit(1000);
  EXPECT_EQ(table(0).btnStatusAry, (std::array<bool, 4>{false, false, true, false}));  // until the next push
  push(list({tableItem(1, {{"sit", "3/7"}, {"barrier", "100"}, {"barrierPri", "50"}})}));
  EXPECT_EQ(table(0).btnStatusAry, (std::array<bool, 4>{false, false, true, true}));
}

TEST_F(Chooser, OneBarrierPairForTheWholeChooser) {
  credit(150);
  push(list({tableItem(1, {{"barrier", "1000"}, {"barrierPri", "100"}}),
             tableItem(2, {{"barrier", "1000"}, {"barrierPri", "200"}})}));
  // The second table's host and seat rules use the first table's barrierPri (100): host stays on.
  EXPECT_TRUE(table(1).btnStatusAry[TableInfo::HOST]);
  EXPECT_EQ(cardText("barrierTxt"), "1000");
  EXPECT_EQ(cardText("barrierPriTxt"), "100");
  push(list({tableItem(1, {{"barrier", "1000"}, {"barrierPri", "100"}}),
             tableItem(2, {{"barrier", "500"}, {"barrierPri", "200"}})}));
  EXPECT_EQ(cardText("barrierTxt"), "500");
  EXPECT_EQ(cardText("barrierPriTxt"), "200");
}

TEST_F(Chooser, FeedKeepsEveryPositionAndMergesKeyByKey) {
  std::vector<std::size_t> sizes;
  auto sub = menu.subscribe(VIPHallMenuEvent::SEND_GAMEINFO, [&](platform::core::Event& e) {
    sizes.push_back(e.as<VIPHallMenuEvent>()->tables->size());
  });
  push(list({tableItem(1), tableItem(2, {{"roadmap", "1,2"}})}));
  // A shorter push writes its own positions; position 1 keeps what it held.
  push(list({Value::object({{"lock", "1"}})}));
  EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2}));
  auto tables = menu.tables();
  EXPECT_EQ((*tables)[0]->key(), "30011");
  EXPECT_EQ((*tables)[0]->lock, "1");
  EXPECT_EQ((*tables)[0]->dealerName, "Dealer 1");
  EXPECT_FALSE((*tables)[0]->roadmap.has_value());
  EXPECT_EQ((*tables)[1]->roadmap, std::optional<std::string>("1,2"));
  EXPECT_TRUE(table(0).isLock);
  // A table that never carried a road reads "null", which draws nothing.
  EXPECT_EQ(table(0).roadMap, std::optional<std::string>("null"));
  // A push without a list raises nothing.
  menu.hall()->onUpdateGameInfo(Value());
  EXPECT_EQ(sizes.size(), 2u);
}

TEST_F(Chooser, AHostileTableListIsCutWithOneWarningPerPush) {
  constexpr std::size_t cap = shell::GameInfoTable::MAX_TABLES;
  std::vector<Value> items;
  for (std::size_t n = 1; n <= cap + 4000; ++n) items.push_back(tableItem(static_cast<int>(n)));
  for (int round = 0; round < 3; ++round) {
    // The last table within the cap changes on every push: the cut keeps what it reads live.
    items[cap - 1] = tableItem(static_cast<int>(cap), {{"lock", round == 1 ? "1" : "0"}});
    testsupport::LogCapture log;
    push(list(items));
    EXPECT_EQ(log.countAtLeast(platform::core::LogLevel::Warn), 1u);
    EXPECT_EQ(menu.tables()->size(), cap);
    ASSERT_EQ(chooser->getGameListArr().size(), cap);
    EXPECT_EQ(table(cap - 1).tableNum, static_cast<int>(cap));
    EXPECT_EQ(table(cap - 1).isLock, round == 1);
  }
  EXPECT_EQ(feeds, 3);
}

TEST_F(Chooser, ListIsSortedByTableNumberAndHoldsLevelThreeOnly) {
  push(list({tableItem(10), tableItem(2), tableItem(7, {{"gameCodeName", "Vip"}}), tableItem(3, {{"vip", "2"}}),
             tableItem(4, {{"gameCodeName", "V2"}}), tableItem(5, {{"gameCodeName", ""}})}));
  std::vector<std::string> keys;
  std::vector<int> numbers;
  for (const auto& t : chooser->getGameListArr()) {
    keys.push_back(t->name);
    numbers.push_back(t->tableNum);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"30017", "30015", "30012", "30014", "300110"}));
  EXPECT_EQ(numbers, (std::vector<int>{0, 0, 2, 2, 10}));
  // The focus stays on the first listed table.
  EXPECT_EQ(chooser->focus(), 0);
  // A table that first comes later is never listed.
  push(list({tableItem(10), tableItem(2), tableItem(7), tableItem(3), tableItem(4), tableItem(5), tableItem(1)}));
  EXPECT_EQ(chooser->getGameListArr().size(), 5u);
}

TEST_F(Chooser, CardStatesChangeOnlyWhenTheyDiffer) {
  push(list({tableItem(1), tableItem(2, {{"single", "1"}, {"lock", "1"}})}));
  EXPECT_EQ(chooser->cardState(), SelectMenu::CardState::Normal);
  const int changes = chooser->cardChanges();
  push(list({tableItem(1), tableItem(2, {{"single", "1"}, {"lock", "1"}})}));
  EXPECT_EQ(chooser->cardChanges(), changes);
  EXPECT_FALSE(chooser->cover()->visible());
  // Both locked and mastered: a push shows Locked, a focus change Mastered.
  chooser->changeFocusTable(1);
  EXPECT_EQ(chooser->cardState(), SelectMenu::CardState::Mastered);
  EXPECT_TRUE(chooser->cover()->visible());
  EXPECT_TRUE(chooser->cover()->getChildByName("MasterTxt")->visible());
  EXPECT_FALSE(chooser->card()->getChildByName("seatEnter")->visible());
  push(list({tableItem(1), tableItem(2, {{"single", "1"}, {"lock", "1"}})}));
  EXPECT_EQ(chooser->cardState(), SelectMenu::CardState::Locked);
  EXPECT_FALSE(chooser->cover()->getChildByName("MasterTxt")->visible());
  chooser->noFocusTable();
  EXPECT_EQ(chooser->focus(), -1);
  EXPECT_FALSE(chooser->card()->getChildByName("tableNum")->visible());
  chooser->changeFocusTable(0);
  EXPECT_EQ(chooser->cardState(), SelectMenu::CardState::Normal);
  EXPECT_EQ(cardText("dealerName"), "Dealer 1");
  EXPECT_EQ(cardText("tableNum"), "V1");
  EXPECT_TRUE(chooser->card()->getChildByName("masterEnter")->visible());
}

TEST_F(Chooser, PortraitWaitsForADealerNameAndReplacesTheOldOne) {
  const std::string anna = portraitText("Anna"), bella = portraitText("Bella");
  ASSERT_FALSE(anna.empty());
  push(list({tableItem(1, {{"dealerName", ""}, {"dealerPic", anna}})}));
  EXPECT_EQ(table(0).portrait, nullptr);
  push(list({tableItem(1, {{"dealerName", "Anna"}})}));
  ASSERT_NE(table(0).portrait, nullptr);
  auto shown = table(0).portrait;
  EXPECT_EQ(shown->x(), 5);
  EXPECT_NEAR(shown->getBounds(table(0).dealerPic.get()).width, 190, 0.01);
  EXPECT_TRUE(table(0).dealerPic->cacheAsBitmap());
  // The same text is not drawn again; a new one takes the old one's place.
  push(list({tableItem(1, {{"dealerName", "Anna"}})}));
  EXPECT_EQ(table(0).portrait, shown);
  push(list({tableItem(1, {{"dealerName", "Bella"}, {"dealerPic", bella}})}));
  EXPECT_NE(table(0).portrait, shown);
  EXPECT_FALSE(table(0).dealerPic->contains(shown));
  int bitmaps = 0;
  for (const auto& c : table(0).dealerPic->children()) bitmaps += c->kind() == platform::display::DisplayKind::Bitmap;
  EXPECT_EQ(bitmaps, 1);
}

TEST_F(Chooser, PortraitsOutsideTheirCapsKeepTheEarlierPicture) {
  const std::string anna = portraitText("Anna");
  push(list({tableItem(1, {{"dealerName", "Anna"}, {"dealerPic", anna}})}));
  auto shown = table(0).portrait;
  ASSERT_NE(shown, nullptr);
  const std::string bad[] = {
      "not base64 at all!",
      "SGVsbG8gd29ybGQ=",                               // base64 of text, no picture
      "iVBORw0KGgoAAAANSUhEUgAAE4gAABOICAYAAABdmIfL",   // a PNG header of 5000 x 5000
      std::string(2 << 20, 'A'),                       // over the text cap
      // A JPEG header of 5000 x 5000 (SOI, a baseline frame header): refused before its pixels.
      "/9j/wAARCBOIE4gDASIAAhEBAxEB",
      anna.substr(0, anna.size() / 2),                 // a JPEG cut off halfway
      "/9j/4AAQSkZJRgABAQ",                            // a JPEG that ends in its first segment
  };
  for (const std::string& b : bad) {
    push(list({tableItem(1, {{"dealerPic", b}})}));
    EXPECT_EQ(table(0).portrait, shown) << b.substr(0, 40);
  }
  EXPECT_TRUE(lobby::decodePortrait(anna).ok());
}

// Operators send photographs as JPEG, as the house does for Anna and Cora; Bella comes as PNG.
TEST_F(Chooser, JpegAndPngPortraitsBothShow) {
  const struct {
    const char* dealer;
    bool jpeg;
    std::uint32_t ground;  // the portrait's background, at its top left
  } cases[] = {{"Anna", true, 0x26A69A}, {"Bella", false, 0xEC407A}, {"Cora", true, 0xFFA726}};
  for (const auto& c : cases) {
    const std::string text = portraitText(c.dealer);
    EXPECT_EQ(text.rfind("/9j/", 0) == 0, c.jpeg) << c.dealer;
    auto picture = lobby::decodePortrait(text);
    ASSERT_TRUE(picture.ok()) << c.dealer << ": " << picture.error().describe();
    ASSERT_EQ(picture.value()->width(), 190);
    ASSERT_EQ(picture.value()->height(), 190);
    const std::uint8_t* px = picture.value()->rgba().data() + (10 * 190 + 10) * 4;
    EXPECT_NEAR(px[0], (c.ground >> 16) & 0xff, 8) << c.dealer;
    EXPECT_NEAR(px[1], (c.ground >> 8) & 0xff, 8) << c.dealer;
    EXPECT_NEAR(px[2], c.ground & 0xff, 8) << c.dealer;
    EXPECT_EQ(px[3], 0xff) << c.dealer;
  }
}

}  // namespace
}  // namespace lobbytest
