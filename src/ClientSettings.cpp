/*
 * Builds the client's settings as one constant table and hands it out through a single function;
 * no setting is read or parsed here. A row gives the name, the form of the value, the default and
 * the help text, in that order, and the four rows that end in true take values of the form
 * left=right. The default is text for the reader of the table, while the value in force comes from
 * the code that asks: DemoMain passes its own DEFAULT_LOGIN_DOMAIN as the fallback for
 * "default-login-domain", so a new default has to be changed in both places. Long help texts are
 * adjacent literals joined without a separator, so a piece that is continued must end in its own
 * space.
 */
#include "ClientSettings.h"

#include <array>

namespace vipbac {

namespace {

using platform::core::SettingSpec;

// Defaults are those the readers use; a secret's default is only said to be built in, never shown.
constexpr std::array kSettings = {
    SettingSpec{"help", "", "", "prints these settings and exits"},
    SettingSpec{"version", "", "", "prints the version and exits"},
    SettingSpec{"settings", "FILE", "",
                "reads further settings from FILE, one \"name = value\" line each (lines starting with # are "
                "skipped); the command line wins over the file"},
    SettingSpec{"connect-to", "host[:port]=127.0.0.1:port", "",
                "sends a built-in domain or server address (web, gateways, media servers) to another address, "
                "such as the simulator's; build/house/connect-to lists the simulator's",
                true},
    SettingSpec{"device", "desktop|phone|tablet", "desktop",
                "the device profile: what the client reports as its system and screen, and so which layout and "
                "answers it gets"},
    SettingSpec{"data-dir", "DIR", "$XDG_DATA_HOME/vipbac or ~/.local/share/vipbac",
                "the folder of the local records (remembered account, settings of the table); no password is "
                "stored"},
    SettingSpec{"log-level", "debug|info|warn|error|off", "info",
                "what is logged (info: each start-up address that fails, once; debug: every request and state "
                "change); passwords, session ids and tokens are never logged"},
    SettingSpec{"assets-dir", "DIR", "assets",
                "where the client's sounds are read: the table voices (game/video/bac/mp3/) and effect sounds "
                "(sound/); scripts/demo points it at the simulator's build, which generates the voices"},
    SettingSpec{"art-dir", "DIR", "assets/art", "where the art symbols are read"},
    SettingSpec{"audio", "silent", "the sound device", "silent plays no sound (a headless run is always silent)"},
    SettingSpec{"open-url", "URL", "",
                "starts as if opened by this link: a query with auth and u (the member web's hand-off) logs in "
                "without the login view"},
    SettingSpec{"headless", "", "", "no window: fixed ticks of program time, or paced on the real clock with --realtime"},
    SettingSpec{"realtime", "", "", "a headless run paced on the real clock, as runs against real servers need"},
    SettingSpec{"frames", "N", "90 when headless and --seconds is not given", "frames to run before the client ends"},
    SettingSpec{"seconds", "S", "", "program time to run (a decimal number) before the client ends"},
    SettingSpec{"window-scale", "X", "1", "the window (or headless picture) is the design size 1136 x 640 times X"},
    SettingSpec{"snapshot", "FILE", "", "writes the last frame as a PNG picture"},
    SettingSpec{"snapshot-at", "MS=FILE", "", "writes the frame at a program time as a PNG picture", true},
    SettingSpec{"input-at", "MS=click X Y|MS=wheel X Y DY|MS=type TEXT", "",
                "a scripted press at a stage point, a wheel turn of DY notches there (positive: away from the "
                "user), or typing into the focused field, on a headless run",
                true},
    SettingSpec{"demo-script", "", "",
                "plays the player's road on the screen step by step, one line per step (scripts/demo)"},
    SettingSpec{"demo-account", "ACCOUNT", "player1@vip", "the account the demo's road logs in with"},
    SettingSpec{"demo-password", "PASSWORD", "the simulator's test password", "the password the demo's road types"},
    SettingSpec{"demo-out", "DIR", "build/demo", "where the demo writes the screen of each step"},
    SettingSpec{"demo-until", "STEP", "", "ends the demo's road (and stays) at the named step"},
    SettingSpec{"demo-fault", "", "",
                "the demo's road through a lost simulator: whoever runs it stops the simulator once a bet is "
                "sent, and starts it again"},
    SettingSpec{"debug-table", "on|off", "off",
                "for developers: a table connection without a lobby login, to the address and with the session "
                "id below"},
    SettingSpec{"debug-table-address", "HOST:PORT", "", "the game server of the debug table connection"},
    SettingSpec{"debug-table-sid", "SID", "", "the session id of the debug table connection"},
    SettingSpec{"debug-table-lang", "LANG", "tw", "the language of the debug table connection"},
    SettingSpec{"debug-table-line", "LINE", "1", "the line type of the debug table connection"},
    SettingSpec{"default-login-domains", "DOMAIN,DOMAIN,...", "login01.vipbac.example to login10.vipbac.example",
                "the built-in login domains that discovery tries first"},
    SettingSpec{"default-login-domain", "DOMAIN", "www.vipbac.example",
                "the default login domain kept in the local record until discovery finds another"},
    SettingSpec{"test-site", "URL", "http://test.vipbac.example/", "the web site of the test login"},
    SettingSpec{"dev-site", "URL", "http://dev.vipbac.example/", "the web site of the development login"},
    SettingSpec{"member-centre-prefix", "PREFIX", "member.",
                "the host prefix of the member centre when no rule matches the member site"},
    SettingSpec{"member-centre-rule", "MARKER=PREFIX", "the built-in rules",
                "a member site whose address holds MARKER has its member centre on the host prefix PREFIX; "
                "given once, it replaces the built-in rules",
                true},
    SettingSpec{"hand-off-phrase", "PHRASE", "built in", "the pass phrase of the member web's hand-off"},
    SettingSpec{"http-max-body-bytes", "N", "67108864", "the largest HTTP answer body taken"},
    SettingSpec{"zip-max-inflated-bytes", "N", "33554432", "the most bytes a zip archive may inflate to"},
};

}  // namespace

// Converts the whole array to the table type, so a row added to kSettings is included with no
// count to update: the array's length is deduced from its initialisers. The rows are constexpr at
// namespace scope, so they exist before any run-time initialisation and last until the program
// ends; a call from another file's static initialiser already finds them filled in, and a table
// that merely refers to them stays valid. Were the array an ordinary local of this function, such
// a table would dangle on return. Each call gives the same rows in the same order, and callers
// share no changeable state through them.
platform::core::SettingTable clientSettings() { return kSettings; }

}  // namespace vipbac
