#pragma once
// The pieces of the member pages and of the game catalogue that need no facade state: the
// member-centre host, query values, the catalogue read from a language document and the
// game-link helpers. The facade's openers and queries (KelPages.cpp) put them together.

#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "framework/kel/pages/GameDetail.h"

namespace framework::pages {

// Which member-centre host serves a member site: the first rule whose marker occurs anywhere
// in the member-site base URL gives the host prefix; without a match the default prefix does.
struct CentreHostRule {
  std::string marker;
  std::string prefix;
};

// Deployment values, from the settings so that each deployment can set its own:
//   member-centre-rule    repeatable, "MARKER=PREFIX"; when given they replace the built-in list
//   member-centre-prefix  the default prefix
// Built in: the development servers, the test servers, the test domain of the login domains
// and the phone site's "//m." host label, then "member." for every other site.
std::vector<CentreHostRule> centreHostRules();
std::string centreDefaultPrefix();

// The member-centre base of a member-site base ("scheme://host/"): the scheme, "://", the
// chosen prefix and the host's last two labels, then the rest after them (the final "/", or a
// port and "/"). "" when the base is not http or https, or its host has no dot.
std::string memberCentreBase(std::string_view siteBase, const std::vector<CentreHostRule>& rules,
                             std::string_view defaultPrefix);

// A value placed in a query: percent-encoded, so that a value cannot add keys or change the
// path; letters, digits and "-_.~" stay as they are.
std::string queryValue(std::string_view value);

// The catalogue of one language document (root `data` > `gameGroup` > `hall`...): the casino
// hall's typed games, the live hall's and the classic-slots hall's; a game type met again
// replaces the earlier record. An absent document or group gives an empty catalogue.
GameCatalogue readGameCatalogue(const pugi::xml_document* doc);
// The records of one hall and type, each at its position `sn_game`.
GameList gameGroup(const GameCatalogue& catalogue, std::string_view hallName, std::string_view typeName);

// Games of this system are art-library movies, which are XML documents.
inline constexpr const char* kGameMovieExtension = ".xml";
// The fast version of a game link: its text before the first ".", then "_2" and the movie
// extension.
std::string fastGameLink(std::string_view link);
// The folder part of a link: every "/"-separated segment but the last, each followed by "/";
// "" for a link without "/".
std::string gamePathOf(std::string_view link);

}  // namespace framework::pages
