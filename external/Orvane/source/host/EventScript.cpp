/*
 * Turns a text script into timed input events and plays them on a run loop. The constructor splits
 * each line into words, checks them with the local helpers and, for each event or stall, appends a
 * Step whose time is the sum of the waits before it. A bad word ends in fail(), which throws with
 * the line number, so a script that was constructed has passed its checks. play() posts the steps
 * relative to the moment it is called, so one script can be played again.
 */
#include <host/EventScript.h>
#include <host/Device.h>
#include <host/Location.h>
#include <host/VirtualClock.h>
#include "detail/StateFile.h"
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace host
{
namespace
{
double const MAX_POSITION = 100000;
double const MAX_ACCELERATION = 1000;
size_t const MAX_SCRIPT_BYTES = 16 << 20;

struct Orientation
{
    char const* name;
    int value;
};

// The landscape names tell the side the home button is on.
Orientation const s_orientations[] = {
    {"portrait", Device::ORIENTATION_PORTRAIT},
    {"upside-down", Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN},
    {"landscape-right", Device::ORIENTATION_LANDSCAPE_HOME_RIGHT},
    {"landscape-left", Device::ORIENTATION_LANDSCAPE_HOME_LEFT},
    {"face-up", Device::ORIENTATION_FACE_UP},
    {"face-down", Device::ORIENTATION_FACE_DOWN},
};

[[noreturn]] void fail(int line, std::string const& what)
{
    lang::throwError(lang::Exception(lang::Format("Input script line {0,d}: {1}", line, what)));
}

double number(std::string const& word, int line)
{
    char* end = nullptr;
    double const value = std::strtod(word.c_str(), &end);
    // strtod() stops at the first character it can't use, so "12px" leaves end on the p and is
    // refused. An empty word would leave end on the final zero and look complete, hence its own
    // test. isfinite() refuses "inf", "nan" and values too big for a double, such as 1e999.
    if (word.empty() || *end != 0 || !std::isfinite(value))
        fail(line, "\"" + word + "\" is not a number");
    return value;
}

// Far beyond any screen, and small enough that a position times the view's scale still fits
// the App's 32-bit pixel coordinates.
double position(std::string const& word, int line)
{
    double const value = number(word, line);
    if (std::fabs(value) > MAX_POSITION)
        fail(line, "the position " + word + " is outside -100000 to 100000 points");
    return value;
}

// In g; far beyond any sensor, and well inside the float the application takes a sample as.
double acceleration(std::string const& word, int line)
{
    double const value = number(word, line);
    if (std::fabs(value) > MAX_ACCELERATION)
        fail(line, "the acceleration " + word + " is outside -1000 to 1000 g");
    return value;
}

double degrees(std::string const& word, double limit, int line)
{
    double const value = number(word, line);
    if (std::fabs(value) > limit)
    {
        std::string const bound = std::to_string(static_cast<int>(limit));
        fail(line, "the angle " + word + " is outside -" + bound + " to " + bound + " degrees");
    }
    return value;
}

// Milliseconds to microseconds; a day at most, so the times cannot overflow.
int64_t duration(std::vector<std::string> const& words, int line)
{
    if (words.size() != 2)
        fail(line, words[0] + " takes one time in milliseconds");
    double const ms = number(words[1], line);
    if (ms < 0 || ms > 86400000.0)
        fail(line, "the time " + words[1] + " is outside 0 to 86400000 ms");
    // 1.5 ms becomes 1500; fractions of a microsecond are rounded to the nearest one, so 0.0004 ms
    // gives 0.
    return static_cast<int64_t>(std::llround(ms * 1000));
}

TouchPhase phaseOf(std::string const& word)
{
    // The constructor passes only the four touch commands, so what is left over is cancel.
    return word == "down" ? TOUCH_BEGAN : word == "move" ? TOUCH_MOVED : word == "up" ? TOUCH_ENDED : TOUCH_CANCELLED;
}

int orientationOf(std::vector<std::string> const& words, int line)
{
    if (words.size() != 2)
        fail(line, "rotate takes one orientation");
    for (Orientation const& o : s_orientations)
        if (words[1] == o.name)
            return o.value;
    // A single digit from 1 to 6 is taken as the orientation's number: "3" gives 3.
    if (words[1].size() == 1 && words[1][0] >= '1' && words[1][0] <= '6')
        return words[1][0] - '0';
    fail(line, "unknown orientation \"" + words[1] + "\"");
}
} // namespace

EventScript::EventScript(std::string const& text)
{
    std::istringstream in(text);
    std::string raw;
    int64_t time = 0;
    for (int line = 1; std::getline(in, raw); ++line)
    {
        // Text from # on is dropped; without one, find() gives npos and substr() keeps the whole
        // line. The >> below skips white space, a carriage return included.
        std::istringstream fields(raw.substr(0, raw.find('#')));
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        std::string const& command = words[0];
        Step step{time, 0, InputEvent(), line};
        InputEvent& event = step.event;
        if (command == "wait")
        {
            // A wait makes no step of its own, it only moves the time of those after it: "wait
            // 500" and then "down 1 10 20" puts the touch at 500000.
            time += duration(words, line);
            continue;
        }
        else if (command == "stall")
            step.stall = duration(words, line);
        else if (command == "down" || command == "move" || command == "up" || command == "cancel")
        {
            // The words after the command must come in threes: "down 1 10 20 2 30 40" has six, so
            // two touches. A bare "down" has none, which divides evenly too, so the size test
            // refuses it.
            if (words.size() < 4 || (words.size() - 1) % 3 != 0)
                fail(line, command + " takes touches as ID X Y");
            event.type = InputEvent::TOUCHES;
            event.phase = phaseOf(command);
            for (size_t i = 1; i < words.size(); i += 3)
            {
                double const id = number(words[i], line);
                // Checked before the cast below, which would cut 1.5 to 1.
                if (id < 1 || id > 1000 || id != std::floor(id))
                    fail(line, "touch id " + words[i] + " is not a whole number from 1 to 1000");
                event.touches.push_back(Touch{static_cast<std::uintptr_t>(id), static_cast<float>(position(words[i + 1], line)),
                                              static_cast<float>(position(words[i + 2], line))});
            }
        }
        else if (command == "rotate")
        {
            event.type = InputEvent::ROTATE;
            event.orientation = orientationOf(words, line);
        }
        else if (command == "accelerate")
        {
            if (words.size() != 4)
                fail(line, "accelerate takes X Y Z");
            event.type = InputEvent::ACCELERATE;
            for (int i = 0; i < 3; ++i)
                event.sample[i] = acceleration(words[i + 1], line);
        }
        else if (command == "alert")
        {
            if (words.size() != 2 && words.size() != 3)
                fail(line, "alert takes a button's title and a time in milliseconds");
            event.type = InputEvent::ANSWER_ALERT;
            event.text = words[1];
            // duration() wants a command and one time, so the title is left out of the list it
            // gets.
            if (words.size() == 3)
                event.micros = duration({words[0], words[2]}, line);
        }
        else if (command == "location")
        {
            if (words.size() != 3)
                fail(line, "location takes LAT LON");
            event.type = InputEvent::LOCATION;
            event.sample[0] = degrees(words[1], 90, line);
            event.sample[1] = degrees(words[2], 180, line);
        }
        else if (command == "location-fails")
        {
            if (words.size() != 2 || (words[1] != "unknown" && words[1] != "denied"))
                fail(line, "location-fails takes unknown or denied");
            event.type = InputEvent::LOCATION_FAILURE;
            event.code = words[1] == "denied" ? Location::ERROR_DENIED : Location::ERROR_LOCATION_UNKNOWN;
        }
        else if (command == "movie-length")
        {
            event.type = InputEvent::MOVIE_LENGTH;
            event.micros = duration(words, line);
        }
        else if (words.size() == 1 && command == "rotate-next")
            event.type = InputEvent::ROTATE_NEXT;
        else if (words.size() == 1 && command == "resign")
            event.type = InputEvent::RESIGN_ACTIVE;
        else if (words.size() == 1 && command == "activate")
            event.type = InputEvent::BECOME_ACTIVE;
        else if (words.size() == 1 && command == "quit")
            event.type = InputEvent::QUIT;
        else
            fail(line, "unknown command \"" + raw + "\"");
        m_steps.push_back(step);
    }
}

EventScript* EventScript::read(std::string const& path)
{
    std::string text;
    if (!detail::readFile(path, MAX_SCRIPT_BYTES, text))
        lang::throwError(lang::Exception(lang::Format("Cannot read the input script {0}", path)));
    return new EventScript(text);
}

void EventScript::play(RunLoop& loop, std::function<void(InputEvent const&)> const& handler) const
{
    // Every deadline is counted from this one start time. A stall doesn't push later steps back:
    // after a 200 ms stall at 100 ms, a step set for 150 ms is already overdue.
    int64_t const start = loop.now();
    RunLoop* const target = &loop;
    for (Step const& step : m_steps)
    {
        // Step and handler are copied into the task, so the script may go before the tasks run.
        // The loop is held by pointer and must still exist then.
        loop.postAt(start + step.at, [step, handler, target] {
            if (step.stall == 0)
            {
                handler(step.event);
                return;
            }
            // On a virtual clock the stall just moves the time forward; on others the thread
            // running the task really sleeps.
            if (VirtualClock* clock = dynamic_cast<VirtualClock*>(&target->clock()))
                clock->advance(step.stall);
            else
                std::this_thread::sleep_for(std::chrono::microseconds(step.stall));
        });
    }
}
} // namespace host
