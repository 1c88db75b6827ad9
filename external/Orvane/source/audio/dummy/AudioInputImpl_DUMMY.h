#ifndef AUDIO_DUMMY_AUDIOINPUTIMPL_DUMMY_H
#define AUDIO_DUMMY_AUDIOINPUTIMPL_DUMMY_H

#include <audio/AudioConfiguration.h>
#include <lang/Object.h>
#include <vector>

namespace audio
{
/** One recorded block; the placeholder input records none. */
struct RecordInfo
{
};

/** The placeholder input: its format and an empty list of recordings. */
class AudioInputImpl : public lang::Object
{
public:
    explicit AudioInputImpl(AudioConfiguration const& config);

    AudioConfiguration const& configuration() const { return m_config; }
    std::vector<RecordInfo> const& records() const { return m_records; }

private:
    AudioConfiguration m_config;
    std::vector<RecordInfo> m_records;
};
} // namespace audio

#endif
