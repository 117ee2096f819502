/*
 * Turns a member-site base into the base of its member centre, and the game groups of a language
 * document into a catalogue of records. The host prefix comes from a list of marker rules with a
 * default behind it, and both are handed to memberCentreBase as arguments. readGameCatalogue
 * numbers the games while it walks the document, and gameGroup later uses those numbers as list
 * positions, so a change to the numbering changes the lists too.
 */
#include "framework/kel/pages/MemberPages.h"

#include "platform/core/Settings.h"
#include "platform/core/Url.h"

namespace framework::pages {

namespace {

// The first match wins, so order matters: "//m." stands last so that a phone host on a test server
// still gets the test prefix.
const std::vector<CentreHostRule>& builtInRules() {
  static const std::vector<CentreHostRule> rules = {
      {"dev.vipbac", "dev-member."},
      {"test.vipbac", "test-member."},
      {"vipbac-test.example", "test-member."},
      {"//m.", "member."},
  };
  return rules;
}

std::string textOf(const pugi::xml_node& node) { return node.text().get(); }

std::shared_ptr<GameDetail> recordOf(const pugi::xml_node& game, const char* folder, std::int32_t hall,
                                     std::int32_t position, const char* hallName) {
  auto d = std::make_shared<GameDetail>();
  d->gameType = game.attribute("gameType").value();
  d->gameLink = std::string(folder) + textOf(game.child("gameLink"));
  d->name = textOf(game.child("name"));
  d->sn_hall = hall;
  d->sn_game = position;
  d->name_hall = hallName;
  return d;
}

}  // namespace

std::vector<CentreHostRule> centreHostRules() {
  const auto configured = platform::core::Settings::instance().getAll("member-centre-rule");
  // One configured entry is enough to drop the built-in rules. If every configured entry is
  // malformed, the list is empty and only the default prefix is left.
  if (configured.empty()) return builtInRules();
  std::vector<CentreHostRule> rules;
  for (const auto& entry : configured) {
    auto eq = entry.find('=');
    // An entry without "=" or with nothing before it is skipped, while "a=" is kept and gives an
    // empty prefix.
    if (eq == std::string::npos || eq == 0) continue;
    rules.push_back({entry.substr(0, eq), entry.substr(eq + 1)});
  }
  return rules;
}

std::string centreDefaultPrefix() { return platform::core::Settings::instance().get("member-centre-prefix", "member."); }

std::string memberCentreBase(std::string_view siteBase, const std::vector<CentreHostRule>& rules,
                             std::string_view defaultPrefix) {
  std::string prefix(defaultPrefix);
  for (const auto& rule : rules) {
    // The search covers the scheme too, which lets "//m." match. An empty marker would be found in
    // any text, so it is passed over.
    if (!rule.marker.empty() && siteBase.find(rule.marker) != std::string_view::npos) {
      prefix = rule.prefix;
      break;
    }
  }
  std::string_view scheme;
  if (siteBase.starts_with("http://")) {
    scheme = "http";
  } else if (siteBase.starts_with("https://")) {
    scheme = "https";
  } else {
    return "";
  }
  const std::string_view rest = siteBase.substr(scheme.size() + 3);
  const std::string_view host = rest.substr(0, rest.find('/'));
  if (host.find('.') == std::string_view::npos) return "";
  // An address has no labels to keep: "127.0.0.1" would give the host "member.0.1".
  const std::string_view name = host.substr(0, host.find(':'));
  // The port is cut off first, because its colon would make a numeric address look like a name.
  if (name.find_first_not_of("0123456789.") == std::string_view::npos) return "";
  // The last two dot-separated pieces of everything after "://" (the host's last two labels and
  // what follows them).
  const std::size_t lastDot = rest.rfind('.');
  // For "a.b.c/" the dots are at 3 and 1, so "b.c/" is kept and the prefix "member." gives
  // "member.b.c/". For "b.c/" there is no earlier dot and the whole text stays. A last dot at
  // index 0 is found a second time, which also leads to start 0.
  const std::size_t dotBefore = rest.rfind('.', lastDot - (lastDot > 0 ? 1 : 0));
  const std::size_t start = (dotBefore == std::string_view::npos || dotBefore == lastDot) ? 0 : dotBefore + 1;
  return std::string(scheme) + "://" + prefix + std::string(rest.substr(start));
}

std::string queryValue(std::string_view value) { return platform::core::percentEncode(value); }

GameCatalogue readGameCatalogue(const pugi::xml_document* doc) {
  GameCatalogue catalogue;
  if (!doc) return catalogue;
  pugi::xml_node group = doc->document_element().child("gameGroup");
  // Halls are known by their position alone: 0 is the casino hall, 1 the live hall and 4 the
  // classic slots. Other positions are not read, and a shorter document just yields fewer records.
  std::vector<pugi::xml_node> halls;
  for (pugi::xml_node h : group.children("hall")) halls.push_back(h);

  if (halls.size() > 0) {
    static const char* const typeNames[] = {GameDetail::casinoType_slotsGame, GameDetail::casinoType_videoPoker,
                                            GameDetail::casinoType_bigGameMachine, GameDetail::casinoType_tableGame};
    std::int32_t t = 0;
    for (pugi::xml_node type : halls[0].children("type")) {
      // Positions restart at 0 for each type, so a game is placed by its type and number together.
      std::int32_t g = 0;
      for (pugi::xml_node game : type.children("game")) {
        auto d = recordOf(game, "game/casino/", 0, g++, GameDetail::hall_casino);
        d->sn_type = t;
        // Only the first four types have a name; games of a fifth type are still recorded, without
        // one.
        if (t < 4) d->name_type = typeNames[t];
        catalogue[d->gameType] = d;
      }
      ++t;
    }
  }
  struct Plain {
    std::size_t index;
    const char* folder;
    std::int32_t hall;
    const char* name;
  };
  for (const Plain& p : {Plain{1, "game/video/", 1, GameDetail::hall_live},
                         Plain{4, "game/scr38/", 4, GameDetail::hall_classicSlots}}) {
    if (halls.size() <= p.index) continue;
    std::int32_t g = 0;
    for (pugi::xml_node game : halls[p.index].children("game")) {
      auto d = recordOf(game, p.folder, p.hall, g++, p.name);
      catalogue[d->gameType] = d;
    }
  }
  return catalogue;
}

GameList gameGroup(const GameCatalogue& catalogue, std::string_view hallName, std::string_view typeName) {
  GameList list;
  for (const auto& [type, d] : catalogue) {
    // Live and classic-slots records get no type name above, so they match only the value a new
    // GameDetail starts with.
    if (!d || d->name_hall != hallName || d->name_type != typeName || d->sn_game < 0) continue;
    const auto at = static_cast<std::size_t>(d->sn_game);
    // Positions with no record stay as empty entries: records at 0 and 2 give a list of three with
    // a gap at 1. Callers must check each entry.
    if (list.size() <= at) list.resize(at + 1);
    list[at] = d;
  }
  return list;
}

// "game/a.xml" becomes "game/a_2.xml"; a link without a dot is kept whole before the suffix.
std::string fastGameLink(std::string_view link) {
  return std::string(link.substr(0, link.find('.'))) + "_2" + kGameMovieExtension;
}

std::string gamePathOf(std::string_view link) {
  const std::size_t last = link.rfind('/');
  if (last == std::string_view::npos) return "";
  return std::string(link.substr(0, last + 1));
}

}  // namespace framework::pages
