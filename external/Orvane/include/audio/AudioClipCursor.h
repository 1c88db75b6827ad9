#ifndef AUDIO_AUDIOCLIPCURSOR_H
#define AUDIO_AUDIOCLIPCURSOR_H

#include <lang/Object.h>

namespace audio
{
/** One playing instance's read position: the byte offset into the clip's PCM data of the next byte. */
class AudioClipCursor : public lang::Object
{
public:
    AudioClipCursor() : m_position(0) {}

    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }

private:
    int m_position;
};
} // namespace audio

#endif
