#ifndef HOST_INPUTEVENT_H
#define HOST_INPUTEVENT_H

#include <host/Touch.h>
#include <string>

namespace host
{
/** One thing the user does to the device, from the desktop's input or from a script. */
struct InputEvent
{
    enum Type
    {
        /** touches, in the key window's points. */
        TOUCHES,
        /** The device is turned to orientation (a Device::Orientation). */
        ROTATE,
        /**
         * The device is turned a quarter on, from portrait to landscape (home right) and round,
         * past the orientations the application's delegate would not follow.
         */
        ROTATE_NEXT,
        RESIGN_ACTIVE,
        BECOME_ACTIVE,
        /** Resigns when active, else becomes active. */
        TOGGLE_ACTIVE,
        QUIT,
        /** An accelerometer sample (x, y, z). */
        ACCELERATE,
        /** The next alert shown is answered with the button titled text, micros after it shows. */
        ANSWER_ALERT,
        /** The location service reports the position (latitude, longitude) in sample[0] and [1]. */
        LOCATION,
        /** The location service reports the failure code (a Location::Error). */
        LOCATION_FAILURE,
        /** A movie whose file exists plays micros before it ends, from the next one shown. */
        MOVIE_LENGTH,
    };

    Type type = TOUCHES;
    TouchPhase phase = TOUCH_BEGAN;
    TouchSet touches;
    int orientation = 0;
    double sample[3] = {0, 0, 0};
    std::string text;
    long long micros = 0;
    int code = 0;
};
} // namespace host

#endif
