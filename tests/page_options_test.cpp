// The options in a web page's address, read by the program through the option table as the
// command line is: a bad value is refused the same way, said in the page's words.
#include "app/options.h"
#include "app/run.h"

#include <gtest/gtest.h>

// Each case starts from fresh Options, so a switch set by one address cannot show up in the next.
TEST(PageOptions, EachParameterIsTaken) {
    // Names and values are both decoded: %34%30 is "40", and m%6Fno is "mono". A link ends up in
    // start as name:number, or as the bare name when it has no number. In the last case the
    // unknown foo and the empty pieces between the & signs are passed over without an error.
    const struct {
        const char* label;
        const char* query;
        bool mono, quiet;
        int volume; // -1 for none
        const char* start;
    } cases[] = {
        {"nothing", "", false, false, -1, ""},
        {"a switch alone", "?mono", true, false, -1, ""},
        {"a switch with 1", "?mono=1&quiet", true, true, -1, ""},
        {"a switch with 0", "?mono=0", false, false, -1, ""},
        {"a volume", "?volume=40", false, false, 40, ""},
        {"a volume spelled out in %XX", "?volume=%34%30", false, false, 40, ""},
        {"a name spelled out in %XX", "?m%6Fno", true, false, -1, ""},
        {"a link to a lesson", "?practice=3", false, false, -1, "practice:3"},
        {"a link to review", "?review", false, false, -1, "review"},
        {"a link to the check, a number to refuse", "?placement=2", false, false, -1,
         "placement:2"},
        {"the page's own and others", "?results&pupil=Ann+B&foo=bar&&", false, false, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Options o;
        std::string error;
        EXPECT_TRUE(parse_page_options(c.query, o, error)) << error;
        EXPECT_EQ(o.mono, c.mono);
        EXPECT_EQ(o.quiet, c.quiet);
        // The -1 lies outside the range of 0 to 100, so an absent volume cannot be mistaken for
        // one that was given.
        EXPECT_EQ(o.volume.value_or(-1), c.volume);
        EXPECT_EQ(o.start.value_or(""), c.start);
        // The program's name is the one argument left here; nothing from the address is added to
        // it.
        EXPECT_EQ(o.program_args, std::vector<std::string>{"quillby"});
    }
    // The British lessons, which the page puts where --lessons names them.
    Options o;
    std::string error;
    // The word uk is not kept as written but becomes the path of a folder, and the link beside it
    // is still read.
    ASSERT_TRUE(parse_page_options("?lessons=uk&practice=15", o, error)) << error;
    EXPECT_EQ(o.lessons.value_or(""), "/LESSONS-UK");
    EXPECT_EQ(o.start.value_or(""), "practice:15");
}

// The messages are compared whole, since they must name the parameter as the address does, with ?,
// and not as the command line does, with --.
TEST(PageOptions, EachBadValueIsRefusedWithItsReason) {
    // The value is shown after decoding: +40 becomes a blank and 40, and is refused for the blank
    // although 40 is in range. A bare ?volume counts as an empty value. In the last case the ESC
    // and BEL characters are each shown as ?, and the long value ends in three dots.
    const struct {
        const char* label;
        const char* query;
        const char* error;
    } cases[] = {
        {"a volume too loud", "?volume=101",
         "the address's ?volume=101 is refused: ?volume takes a number from 0 to 100"},
        {"a volume that is no number", "?volume=loud",
         "the address's ?volume=loud is refused: ?volume takes a number from 0 to 100"},
        {"a volume with a blank ('+')", "?volume=+40",
         "the address's ?volume= 40 is refused: ?volume takes a number from 0 to 100"},
        {"a volume left empty", "?volume",
         "the address's ?volume= is refused: ?volume takes a number from 0 to 100"},
        {"a speech rate too fast", "?speech-rate=451",
         "the address's ?speech-rate=451 is refused: ?speech-rate takes words a minute from 80 "
         "to 450"},
        {"a volume given twice", "?volume=5&volume=6", "the address names ?volume twice"},
        {"a switch with a word", "?mono=yes",
         "the address's ?mono=yes is refused: ?mono takes no value, or 1 to turn it on, 0 to "
         "leave it off"},
        {"the page's own switch with a word", "?results=true",
         "the address's ?results=true is refused: ?results takes no value, or 1 to turn it on, "
         "0 to leave it off"},
        {"two links", "?learn=1&apply=1",
         "the address may name only one of ?learn, ?practice, ?apply, ?review and ?placement"},
        {"lessons the page has not", "?lessons=fr",
         "the address's ?lessons=fr is refused: ?lessons takes uk, for the lessons in British "
         "English"},
        {"lessons named twice", "?lessons=uk&lessons=uk", "the address names ?lessons twice"},
        {"a value that would upset a terminal, cut short",
         "?volume=%1B[2J%07aaaaaaaaaaaaaaaaaaaaaaaa",
         "the address's ?volume=?[2J?aaaaaaaaaaaaaaaaaaa... is refused: ?volume takes a number "
         "from 0 to 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Options o;
        std::string error;
        EXPECT_FALSE(parse_page_options(c.query, o, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(PageOptions, APagesQueryChoosesTheLook) {
    // Names must match whole, so contrasty does not turn contrast on, and the leading ? may be
    // missing. The named initialisers have to follow the order of Look's fields, no_blink before
    // contrast, or they do not compile.
    const struct {
        const char* query;
        Look look;
    } cases[] = {
        {"", {}},
        {"?no-blink", {.no_blink = true}},
        {"?contrast", {.contrast = true}},
        {"?contrast&no-blink", {.no_blink = true, .contrast = true}},
        {"lesson=3&contrast", {.contrast = true}},
        {"?contrasty&no-blinking", {}},
        {"?contrast=1&no-blink=0", {.contrast = true}},
        {"?&&contrast&", {.contrast = true}},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        EXPECT_TRUE(parse_page_options(c.query, o, error)) << c.query << ": " << error;
        // The whole Look is compared, so a parameter that also turned on the other switch would
        // fail here.
        EXPECT_EQ(host_settings(o).look, c.look) << c.query;
    }
}

// What the page's host is given, as the command line's would be.
TEST(PageOptions, TheHostGetsWhatTheCommandLineWouldGiveIt) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse_page_options("?no-blink&contrast&no-mouse&speech-rate=90", o, error))
        << error;
    // Some parameters are negative while the settings are positive: no-mouse has to arrive as
    // mouse being false, and speech stays true because quiet was not given.
    const HostSettings s = host_settings(o);
    EXPECT_TRUE(s.look.no_blink);
    EXPECT_TRUE(s.look.contrast);
    EXPECT_FALSE(s.mouse);
    EXPECT_EQ(s.speech_rate, 90);
    EXPECT_TRUE(s.speech);
    // A second, fresh Options shows that quiet alone is enough to turn speech off.
    Options quiet;
    ASSERT_TRUE(parse_page_options("?quiet", quiet, error)) << error;
    EXPECT_FALSE(host_settings(quiet).speech);
}
