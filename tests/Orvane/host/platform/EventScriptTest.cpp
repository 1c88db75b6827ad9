/*
 * Checks the text format that replays input: a script is parsed when it is constructed, then
 * played on a run loop that hands events to a callback at their times. A virtual clock makes the
 * times exact, and events are flattened to text so that a whole run can be compared as a list of
 * lines. Errors are compared word for word, including the script's line number. A last test covers
 * how a new touch gets its id.
 */
#include <host/EventScript.h>
#include <host/Input.h>
#include <host/VirtualClock.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <Throws.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using host::EventScript;
using host::InputEvent;

namespace
{
// Prints only the fields that matter for the type, with phases, orientations and failure codes as
// plain numbers. A type without a case here would give an empty string, so a new one has to be
// added.
std::string describe(InputEvent const& e)
{
    std::ostringstream out;
    switch (e.type)
    {
    case InputEvent::TOUCHES:
        out << "touches" << e.phase;
        for (host::Touch const& t : e.touches)
            out << " " << t.id << ":" << t.x << "," << t.y;
        break;
    case InputEvent::ROTATE: out << "rotate " << e.orientation; break;
    case InputEvent::ROTATE_NEXT: out << "rotate-next"; break;
    case InputEvent::RESIGN_ACTIVE: out << "resign"; break;
    case InputEvent::BECOME_ACTIVE: out << "activate"; break;
    case InputEvent::TOGGLE_ACTIVE: out << "toggle"; break;
    case InputEvent::QUIT: out << "quit"; break;
    case InputEvent::ACCELERATE: out << "accelerate " << e.sample[0] << " " << e.sample[1] << " " << e.sample[2]; break;
    case InputEvent::ANSWER_ALERT: out << "alert " << e.text << " after " << e.micros; break;
    case InputEvent::LOCATION: out << "location " << e.sample[0] << " " << e.sample[1]; break;
    case InputEvent::LOCATION_FAILURE: out << "location-fails " << e.code; break;
    case InputEvent::MOVIE_LENGTH: out << "movie-length " << e.micros; break;
    }
    return out.str();
}

TEST(EventScript, PlaysEachCommandAtItsTimeOnTheLoop)
{
    // Starts at 5000, not 0, to show that script times count from the moment of playing.
    lang::Ptr<host::VirtualClock> clock = new host::VirtualClock(5000);
    lang::Ptr<host::RunLoop> loop = new host::RunLoop(clock);
    // Comments, also those after a command, and blank lines are skipped. The wait of 16.5 ms moves
    // the time from 5000 to 21500, and the wait of 100 ms to 121500; commands with no wait between
    // them share one time and keep their order.
    lang::Ptr<EventScript> script = new EventScript("# a tap with two fingers, then a turn\n"
                                                    "down 1 10.5 20.25 2 30 40\n"
                                                    "wait 16.5   # ms\n"
                                                    "move 1 11 21\n"
                                                    "up 1 11 21\n"
                                                    "cancel 2 30 40\n"
                                                    "\n"
                                                    "wait 100\n"
                                                    "rotate landscape-left\n"
                                                    "rotate 5\n"
                                                    "rotate-next\n"
                                                    "accelerate 0.5 -1 0\n"
                                                    "stall 2000\n"
                                                    "resign\n"
                                                    "activate\n"
                                                    "alert Yes\n"
                                                    "alert Cancel 250\n"
                                                    "location 52.5 -13.25\n"
                                                    "location-fails denied\n"
                                                    "location-fails unknown\n"
                                                    "movie-length 2500\n"
                                                    "quit\n");
    std::vector<std::string> log;
    // Puts the clock's time in front of each event, so the list checks both the order and the
    // moment of delivery.
    script->play(*loop, [&](InputEvent const& e) { log.push_back(std::to_string(clock->now()) + " " + describe(e)); });
    loop->run();
    // Down, move, up and cancel show as phases 0 to 3. An orientation may be given by name or
    // number: landscape-left is 4. The alert delay and the movie length turn from milliseconds
    // into microseconds, 250 into 250000. The stall is no event itself and shows only in the later
    // times.
    std::vector<std::string> const expected = {
        "5000 touches0 1:10.5,20.25 2:30,40",
        "21500 touches1 1:11,21",
        "21500 touches2 1:11,21",
        "21500 touches3 2:30,40",
        "121500 rotate 4",
        "121500 rotate 5",
        "121500 rotate-next",
        "121500 accelerate 0.5 -1 0",
        // The stall moved the virtual clock by 2 s.
        "2121500 resign",
        "2121500 activate",
        "2121500 alert Yes after 0",
        "2121500 alert Cancel after 250000",
        "2121500 location 52.5 -13.25",
        "2121500 location-fails 1",
        "2121500 location-fails 0",
        "2121500 movie-length 2500000",
        "2121500 quit",
    };
    EXPECT_EQ(log, expected);
}

TEST(EventScript, ALineItCannotReadIsNamed)
{
    struct Case
    {
        char const* text;
        char const* message;
    } const cases[] = {
        {"jump 1", "Input script line 1: unknown command \"jump 1\""},
        {"\nwait", "Input script line 2: wait takes one time in milliseconds"},
        {"wait -1", "Input script line 1: the time -1 is outside 0 to 86400000 ms"},
        {"stall 1e12", "Input script line 1: the time 1e12 is outside 0 to 86400000 ms"},
        {"wait soon", "Input script line 1: \"soon\" is not a number"},
        {"down 1 2", "Input script line 1: down takes touches as ID X Y"},
        {"up 1 2 3 4", "Input script line 1: up takes touches as ID X Y"},
        {"down 0 2 3", "Input script line 1: touch id 0 is not a whole number from 1 to 1000"},
        {"move 1.5 2 3", "Input script line 1: touch id 1.5 is not a whole number from 1 to 1000"},
        {"down 1 nan 3", "Input script line 1: \"nan\" is not a number"},
        // A position the view could not turn into whole pixels.
        {"down 1 1e30 3", "Input script line 1: the position 1e30 is outside -100000 to 100000 points"},
        {"move 1 2 -100001", "Input script line 1: the position -100001 is outside -100000 to 100000 points"},
        {"rotate sideways", "Input script line 1: unknown orientation \"sideways\""},
        {"rotate 7", "Input script line 1: unknown orientation \"7\""},
        {"accelerate 1 2", "Input script line 1: accelerate takes X Y Z"},
        // Beyond what a float sample holds.
        {"accelerate 0 1e300 0", "Input script line 1: the acceleration 1e300 is outside -1000 to 1000 g"},
        {"quit now", "Input script line 1: unknown command \"quit now\""},
        {"alert", "Input script line 1: alert takes a button's title and a time in milliseconds"},
        {"alert Ok 1 2", "Input script line 1: alert takes a button's title and a time in milliseconds"},
        {"alert Ok -5", "Input script line 1: the time -5 is outside 0 to 86400000 ms"},
        {"location 1", "Input script line 1: location takes LAT LON"},
        {"location 91 0", "Input script line 1: the angle 91 is outside -90 to 90 degrees"},
        {"location 0 -180.5", "Input script line 1: the angle -180.5 is outside -180 to 180 degrees"},
        {"location-fails lost", "Input script line 1: location-fails takes unknown or denied"},
        {"movie-length", "Input script line 1: movie-length takes one time in milliseconds"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Constructing the script is enough to raise the error, so a bad line is found before
        // anything is played.
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { lang::Ptr<EventScript> s = new EventScript(c.text); }),
                  c.message);
    }
}

TEST(EventScript, ReadsAFileAndNamesOneItCannotRead)
{
    testsupport::TempDir dir;
    dir.write("input.txt", "wait 10\nquit\n");
    lang::Ptr<EventScript> script = EventScript::read(dir.file("input.txt"));
    ASSERT_EQ(script->steps().size(), 1u);
    EXPECT_EQ(script->steps()[0].at, 10000);
    EXPECT_EQ(script->steps()[0].line, 2);
    // A file that cannot be opened and one that fails while being read give different messages.
    // The number expected for the folder, 21, is EISDIR on Linux.
    EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { EventScript::read(dir.file("missing.txt")); }),
              "Cannot read the input script " + dir.file("missing.txt"));
    // A folder opens but cannot be read: that is an error, not an empty script.
    EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { EventScript::read(dir.path()); }),
              "Failed to read " + dir.path() + ", with errno 21");
}

TEST(Input, ANewTouchTakesTheSmallestFreeId)
{
    // The keys are the platform's own touch numbers and may be anything; the ids in use are the
    // values.
    std::map<int64_t, std::uintptr_t> inUse;
    EXPECT_EQ(host::Input::freeId(inUse), 1u);
    inUse[-1] = 1;
    inUse[77] = 3;
    // With 1 and 3 taken, the gap at 2 is filled before counting on; once 2 is taken as well, the
    // answer is 4. The keys -1, 77 and 5 play no part.
    EXPECT_EQ(host::Input::freeId(inUse), 2u);
    inUse[5] = 2;
    EXPECT_EQ(host::Input::freeId(inUse), 4u);
}
} // namespace
