/*
 * Checks how Kel turns a language's XML document into a catalogue of game records and answers
 * queries from it. The two documents below are fed in through the fixture's start(). A query
 * builds the catalogue for its language on first use and later ones share it, so the tests compare
 * object identity as well as content. Halls and casino types are recognised by their position in
 * the document, and a game type that appears twice keeps its later place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/kel/Kel.h"
#include "framework/kel/pages/GameDetail.h"
#include "tests/framework/pages/PagesFixture.h"

using framework::GameDetail;
using framework::GameList;
using framework::Kel;

namespace {

// Casino types by position (a fifth type has no name), the live hall, two halls that are not
// read, and the classic slots; the live hall repeats the casino's "5001".
const char* const kCn = R"(<data><gameGroup>
  <hall name="casino">
    <type name="slots">
      <game gameType="5001"><gameLink>slots/a.ext</gameLink><name>A</name></game>
      <game gameType="5002"><gameLink>slots/b</gameLink><name>B</name></game>
    </type>
    <type name="poker"><game gameType="5101"><gameLink>poker/p</gameLink><name>P</name></game></type>
    <type name="big"/>
    <type name="table"><game gameType="5301"><gameLink>table/t</gameLink><name>T</name></game></type>
    <type name="more"><game gameType="5401"><gameLink>x/y</gameLink><name>X</name></game></type>
  </hall>
  <hall name="live">
    <game gameType="3001"><gameLink>bacvip/main.ext</gameLink><name>VIP</name></game>
    <game gameType="3002"><gameLink>main</gameLink><name>Bac</name></game>
    <game gameType="5001"><gameLink>live/dup</gameLink><name>Dup</name></game>
  </hall>
  <hall name="lottery"><game gameType="9001"><gameLink>l</gameLink><name>L</name></game></hall>
  <hall name="sport"><game gameType="9002"><gameLink>s</gameLink><name>S</name></game></hall>
  <hall name="classic"><game gameType="6001"><gameLink>c/one</gameLink><name>C1</name></game></hall>
</gameGroup></data>)";

// The empty first hall only holds a position: it makes the second one the live hall, although
// neither has a name here.
const char* const kUs = R"(<data><gameGroup><hall/><hall>
  <game gameType="3001"><gameLink>bacvip/main</gameLink><name>VIP us</name></game>
</hall></gameGroup></data>)";

class GameCatalogueTest : public pagestest::PagesFixture {
 protected:
  void startWithCatalogue() { start("cn", kelfakes::docs({{"cn", kCn}, {"us", kUs}})); }

  // Writes an empty place in a list as "-", so that gaps can be compared along with the game
  // types.
  static std::vector<std::string> typesOf(const GameList& list) {
    std::vector<std::string> out;
    for (const auto& d : list) out.push_back(d ? d->gameType : "-");
    return out;
  }
};

TEST_F(GameCatalogueTest, RecordsCarryTheirLinkNameAndPlaceInTheHalls) {
  startWithCatalogue();
  auto all = Kel::getAllGameDetail();
  ASSERT_TRUE(all);
  std::vector<std::string> types;
  for (const auto& [type, d] : *all) types.push_back(type);
  // Ten game types are listed in the document. The lottery and sport ones, 9001 and 9002, drop
  // out, and 5001 appears once although two halls contain it.
  EXPECT_EQ(types, (std::vector<std::string>{"3001", "3002", "5001", "5002", "5101", "5301", "5401", "6001"}))
      << "the third and fourth halls are not read";

  struct Case {
    const char* type;
    const char* link;
    const char* name;
    std::int32_t hall, typeNo, game;
    const char* hallName;
    const char* typeName;
  };
  // The three numbers are zero-based positions of hall, type and game. Halls without types have
  // type -1, and the skipped halls still count, so the classic slots are hall 4. The hall sets the
  // link's folder: "slots/b" in the casino becomes "game/casino/slots/b". The record for 5001
  // describes its place in the live hall, game 2, not its earlier one in the casino.
  const Case cases[] = {
      {"5002", "game/casino/slots/b", "B", 0, 0, 1, GameDetail::hall_casino, GameDetail::casinoType_slotsGame},
      {"5101", "game/casino/poker/p", "P", 0, 1, 0, GameDetail::hall_casino, GameDetail::casinoType_videoPoker},
      {"5301", "game/casino/table/t", "T", 0, 3, 0, GameDetail::hall_casino, GameDetail::casinoType_tableGame},
      {"5401", "game/casino/x/y", "X", 0, 4, 0, GameDetail::hall_casino, ""},
      {"3001", "game/video/bacvip/main.ext", "VIP", 1, -1, 0, GameDetail::hall_live, ""},
      {"5001", "game/video/live/dup", "Dup", 1, -1, 2, GameDetail::hall_live, ""},
      {"6001", "game/scr38/c/one", "C1", 4, -1, 0, GameDetail::hall_classicSlots, ""},
  };
  for (const auto& c : cases) {
    auto d = Kel::getGameDetail(c.type);
    ASSERT_TRUE(d) << c.type;
    EXPECT_EQ(d->gameType, c.type);
    EXPECT_EQ(d->gameLink, c.link) << c.type;
    EXPECT_EQ(d->name, c.name) << c.type;
    EXPECT_EQ(d->sn_hall, c.hall) << c.type;
    EXPECT_EQ(d->sn_type, c.typeNo) << c.type;
    EXPECT_EQ(d->sn_game, c.game) << c.type;
    EXPECT_EQ(d->name_hall, c.hallName) << c.type;
    EXPECT_EQ(d->name_type, c.typeName) << c.type;
    EXPECT_EQ(d->info, "");
    EXPECT_EQ(d->plimg, "");
  }
  EXPECT_EQ(Kel::getGameDetail("9001"), nullptr);
}

TEST_F(GameCatalogueTest, ListsPlaceEachGameAtItsPositionLeavingGapsEmpty) {
  startWithCatalogue();
  EXPECT_EQ(typesOf(Kel::getVideoList()), (std::vector<std::string>{"3001", "3002", "5001"}));
  EXPECT_EQ(typesOf(Kel::getCasinoSlotsGameList()), (std::vector<std::string>{"-", "5002"}))
      << "5001 moved to the live hall and left its place empty";
  EXPECT_EQ(typesOf(Kel::getCasinoVideoPokerList()), (std::vector<std::string>{"5101"}));
  // The type is there but contains no games, which gives an empty list instead of one with gaps.
  EXPECT_TRUE(Kel::getCasinoBigGameMachineList().empty());
  EXPECT_EQ(typesOf(Kel::getCasinoTableGameList()), (std::vector<std::string>{"5301"}));
  EXPECT_EQ(typesOf(Kel::getCasinoClassicSlotsList()), (std::vector<std::string>{"6001"}));
  EXPECT_EQ(typesOf(Kel::getVideoList("us")), (std::vector<std::string>{"3001"}));
}

TEST_F(GameCatalogueTest, ACatalogueIsBuiltOnceAndUnknownLanguagesReadTheUsOne) {
  startWithCatalogue();
  auto cn = Kel::getAllGameDetail("cn");
  // Comparing the pointers shows that the same catalogue is handed out again, not an equal copy
  // built a second time.
  EXPECT_EQ(Kel::getAllGameDetail().get(), cn.get()) << "the current language";
  EXPECT_EQ(Kel::getAllGameDetail("cn").get(), cn.get());
  EXPECT_EQ(Kel::getGameDetail("3001").get(), Kel::getGameDetail("3001", "cn").get());

  auto us = Kel::getAllGameDetail("us");
  EXPECT_NE(us.get(), cn.get());
  // There is no "fr" document, so the query shares the "us" catalogue itself instead of building
  // another from the same text.
  EXPECT_EQ(Kel::getAllGameDetail("fr").get(), us.get());
  EXPECT_EQ(Kel::getGameDetail("3001", "fr")->name, "VIP us");

  // Later changes of the document are not seen.
  Kel::getLangConfig("cn")->document_element().child("gameGroup").remove_children();
  // The games have just been removed from the parsed document, so a rebuild would come out empty;
  // the kept catalogue still has its eight.
  EXPECT_EQ(Kel::getAllGameDetail("cn").get(), cn.get());
  EXPECT_EQ(Kel::getAllGameDetail("cn")->size(), 8u);
}

TEST_F(GameCatalogueTest, GameLinksAndFolders) {
  startWithCatalogue();
  struct Case {
    const char* type;
    bool fast;
    const char* url;
    const char* path;
  };
  // The folder is the link up to and including its last slash. The fast form swaps the last part
  // for "main_2.xml", but only in the live hall: "game/video/main" becomes
  // "game/video/main_2.xml", while the casino's "slots/b" stays as it is. A game that is not in
  // the catalogue gives empty text for both.
  const Case cases[] = {
      {"3001", false, "game/video/bacvip/main.ext", "game/video/bacvip/"},
      {"3001", true, "game/video/bacvip/main_2.xml", "game/video/bacvip/"},
      {"3002", true, "game/video/main_2.xml", "game/video/"},
      {"5002", true, "game/casino/slots/b", "game/casino/slots/"},
      {"9001", false, "", ""},
      {"9001", true, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Kel::getGameUrlByGameType(c.type, c.fast), c.url) << c.type << " fast " << c.fast;
    EXPECT_EQ(Kel::getGamePathByGameType(c.type), c.path) << c.type;
  }
}

TEST_F(GameCatalogueTest, BeforeInitOrWithoutADocumentThereIsNothing) {
  // start() has not run yet, so there is no catalogue at all: record queries give null, and lists
  // and links come back empty.
  EXPECT_EQ(Kel::getAllGameDetail(), nullptr);
  EXPECT_EQ(Kel::getGameDetail("3001"), nullptr);
  EXPECT_TRUE(Kel::getVideoList().empty());
  EXPECT_EQ(Kel::getGameUrlByGameType("3001", true), "");
  EXPECT_EQ(Kel::getGamePathByGameType("3001"), "");
  EXPECT_EQ(Kel::deferredCallCount(), 0u) << "queries are not queued";

  // After init the answer changes from null to an empty catalogue, even when the document has no
  // halls, so callers can tell the two situations apart.
  start("cn", kelfakes::docs({{"cn", "<data/>"}}));
  auto none = Kel::getAllGameDetail("fr");
  ASSERT_TRUE(none) << "no \"us\" document either: an empty catalogue";
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(Kel::getAllGameDetail()->empty());
}

}  // namespace
