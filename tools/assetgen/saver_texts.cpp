// The saver's text resources: the dialog texts (UTF-8 with a byte-order
// mark, lines ending in LF), the default settings (8-bit Windows-1251
// text, lines ending in CR LF) and the one-line description.
#include <string>

#include "tools/assetgen/generators.h"

namespace assetgen {

namespace {

// Builds Bytes from the string's characters in order, one per char, so the escaped byte sequences
// in the literals below reach the file exactly as written. No re-encoding happens here, and an
// empty string gives an empty range.
Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The dialog texts. A key stands between two '#' on its own line and its
// text is the next line; everything else is for the translator's eye.
const char kTexts[] =
    "\xEF\xBB\xBF"
    "=====================================================\n"
    "  Lumora Corridors - dialog texts (English)\n"
    "=====================================================\n"
    "// A key line holds the key between two hash signs; the line after it\n"
    "// is its text. In the About text a percent sign starts a new line.\n"
    "// \xD0\x9F\xD0\xB5\xD1\x80\xD0\xB5\xD0\xB2\xD0\xBE\xD0\xB4\xD1\x87\xD0\xB8\xD0\xBA\xD1\x83: "
    "\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x8F\xD0\xB9\xD1\x82\xD0\xB5 \xD1\x82\xD0\xBE\xD0\xBB\xD1\x8C\xD0\xBA\xD0\xBE "
    "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB8 \xD0\xBF\xD0\xBE\xD0\xB4 \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\xD0\xB0\xD0\xBC\xD0\xB8.\n"
    "\n"
    "----- Configuration window -----\n"
    "#screensaver_configuration#\n"
    "3D Lumora Corridors Screensaver Configuration\n"
    "#video_mode_selection#\n"
    "Video Mode\n"
    "#use_desktop_settings#\n"
    "Use Desktop Settings\n"
    "\n"
    "----- Corridors and worlds -----\n"
    "#lumora_options#\n"
    "Lumora Options\n"
    "#doors_to#\n"
    "Doors to\n"
    "#fake_worlds#\n"
    "Fake Worlds\n"
    "#unfinished_worlds#\n"
    "Unfinished Worlds\n"
    "#worlds_with_errors#\n"
    "Worlds with Errors\n"
    "#lumora_coded_worlds#\n"
    "Lumora Coded Wordls\n"
    "#normal#\n"
    "Normal\n"
    "#lumora_coded#\n"
    "Lumora Coded\n"
    "#normal_and_lumora_coded#\n"
    "Normal and Lumora Coded\n"
    "#corridors#\n"
    "Corridors\n"
    "#meet_agent_korin#\n"
    "Meet Agent Korin\n"
    "\n"
    "----- Sound -----\n"
    "#sounds#\n"
    "Sound Control\n"
    "#master_volume:#\n"
    "Volume\n"
    "#enable_music#\n"
    "Enable Music\n"
    "#enable_sfx#\n"
    "Enable SFX\n"
    "\n"
    "----- Products -----\n"
    "#products#\n"
    "Products\n"
    "#visit_our_official_web-site_for_more_great_3D_screensavers#\n"
    "Visit our official web-site for more great 3D screensavers\n"
    "\n"
    "----- Misc -----\n"
    "#options#\n"
    "Misc Options\n"
    "#Show_FPS#\n"
    "Show FPS\n"
    "#show_time#\n"
    "Show Time\n"
    "#Exit_on_mouse_move#\n"
    "Exit on Mouse Move\n"
    "#high_quality_textures#\n"
    "High Quality Textures\n"
    "\n"
    "----- Buttons -----\n"
    "#visit...#\n"
    "Visit...\n"
    "#about#\n"
    "About\n"
    "#restore_defaults#\n"
    "Restore Defaults\n"
    "#OK#\n"
    "OK\n"
    "#cancel#\n"
    "Cancel\n"
    "\n"
    "----- About window -----\n"
    "#about_window_text#\n"
    "Into the Lumora Screensaver%%Corridors, worlds and code: Tarnel Works%"
    "Music and pictures: Mira Halvorsen%%\xC2\xA9 2026 Halvorn Software. All rights reserved.%"
    "Lumora is a trademark of Halvorn Software.\n"
    "\n"
    "// end of texts\n";

// The default settings. Blanks and tabs around keys and values are
// allowed; ';' starts a comment, and comments may be in Russian
// (Windows-1251), which the reader drops with every other 8-bit byte.
const char kDefaults[] =
    "; Lumora Corridors - default settings\r\n"
    "; \xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8 \xef\xee \xf3\xec\xee\xeb\xf7\xe0\xed\xe8\xfe\r\n"
    ";\r\n"
    "; key = value        ; comment\r\n"
    "\r\n"
    "; --- sound and overlays ---\r\n"
    "\tMusic\t\t= true\t\t; background music\r\n"
    "ShowTime = true        ; clock in the corner\r\n"
    "ShowFPS = false        ; frame counter\r\n"
    "UseDktpSet = true      ; \xf0\xe5\xe6\xe8\xec \xf0\xe0\xe1\xee\xf7\xe5\xe3\xee \xf1\xf2\xee\xeb\xe0\r\n"
    "ExitOnMouseMove = false\r\n"
    "GammControl = 100      ; not used\r\n"
    "DigClock_24H = false   ; not used\r\n"
    "MusicVolume\t=\t35     ; 1..100\r\n"
    "SFX = true             ; sound effects\r\n"
    "\r\n"
    "; --- video mode ---\r\n"
    "MW = 800\r\n"
    "MH = 600\r\n"
    "MBitCount = 32\r\n"
    "FSAA = 0               ; \xf1\xe3\xeb\xe0\xe6\xe8\xe2\xe0\xed\xe8\xe5 \xea\xf0\xe0\xe5\xe2 "
    "(\xed\xe5 \xe8\xf1\xef\xee\xeb\xfc\xe7\xf3\xe5\xf2\xf1\xff)\r\n"
    "\r\n"
    "; --- corridors and worlds ---\r\n"
    "RTYPE = 1              ; 1 both looks, 2 plain, 3 coded\r\n"
    "HiTexQuality = true\r\n"
    "ZNORMAL = true         ; fake worlds\r\n"
    "ZBROKEN = true         ; worlds with errors\r\n"
    "ZMISSING = true        ; unfinished worlds\r\n"
    "ZLUMORAED = true       ; coded worlds\r\n"
    "MWKORIN = true         ; the agent\r\n"
    "\r\n"
    "; --- vendor ---\r\n"
    "main_web_site_url = https://www.halvorn-software.example/\r\n"
    "; \xea\xee\xed\xe5\xf6 \xf4\xe0\xe9\xeb\xe0\r\n";

}  // namespace

// Writes the three text resources into out. Each call passes the path, the raw bytes, a label
// naming the text's encoding and line endings, and an empty last argument.
void MakeSaverTexts(Content& out) {
  // The explicit length sizeof kTexts - 1 drops the null that the literal adds, so the file ends
  // on the final "\n" and not on a zero byte. For example, a literal "ab\n" has sizeof 4, giving 3
  // bytes. The BOM bytes come first because they open the literal.
  out.WriteBytes("texts/texts.txt", ToBytes(std::string(kTexts, sizeof kTexts - 1)),
                 "UTF-8 text with BOM, LF", "");
  // The same length rule applies to kDefaults. Nothing here changes line endings or character
  // sets, so the CR LF pairs and the 8-bit comment bytes are stored exactly as they appear in the
  // literal.
  out.WriteBytes("texts/def_settings.txt", ToBytes(std::string(kDefaults, sizeof kDefaults - 1)),
                 "Windows-1251 text, CR LF", "");
  // Here the literal converts to std::string on its own and stops at its terminating null, which
  // is enough because the text holds no zero byte. The file is the bare title with no line ending.
  out.WriteBytes("texts/description.txt", ToBytes("Into the Lumora Screensaver"), "ASCII text", "");
}

}  // namespace assetgen
