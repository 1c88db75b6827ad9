#ifndef GAME_ANIMATION_LOADANIMATIONFROMFILE_H
#define GAME_ANIMATION_LOADANIMATIONFROMFILE_H

#include <string>

namespace game
{
class Animation;

namespace animation
{
/**
 * Fills the animation with the actions of a JSON animation file in the bundle, named like the
 * application's data files (framework::App::path). Errors in the file are logged and give
 * false; a file that cannot be opened throws io::IOException.
 */
bool loadAnimationFromFile(Animation* animation, std::string const& fileName);
} // namespace animation
} // namespace game

#endif
