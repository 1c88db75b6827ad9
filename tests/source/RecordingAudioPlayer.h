#ifndef TESTS_SOURCE_RECORDINGAUDIOPLAYER_H
#define TESTS_SOURCE_RECORDINGAUDIOPLAYER_H

#include <audio/AudioClipPlayer.h>
#include <ostream>
#include <set>
#include <string>
#include <vector>

/**
 * An audio output that plays nothing: it hands out instance ids 100, 101, ..., keeps which of
 * them play, and records every call that changes something, in order.
 */
class RecordingAudioPlayer : public audio::AudioClipPlayer
{
public:
    struct Call
    {
        /** "play", "stop" or "volume". */
        std::string what;
        /** The instance id: the one handed out for "play", -1 when "play" was refused. */
        int id;
        float volume;
        bool loop;
        int track;
        audio::AudioClip* clip;

        bool operator==(Call const& other) const
        {
            return what == other.what && id == other.id && volume == other.volume && loop == other.loop &&
                   track == other.track && clip == other.clip;
        }
    };

    static Call play(int id, float volume, bool loop, int track, audio::AudioClip* clip)
    {
        return {"play", id, volume, loop, track, clip};
    }
    static Call stop(int id) { return {"stop", id, 0, false, 0, nullptr}; }
    static Call volume(int id, float volume) { return {"volume", id, volume, false, 0, nullptr}; }

    int playClip(audio::AudioClip* clip, float volume, bool loop, int track) override
    {
        int id = -1;
        if (!m_refusing)
        {
            id = m_nextId++;
            m_playing.insert(id);
        }
        m_calls.push_back(play(id, volume, loop, track, clip));
        return id;
    }
    void stopClip(int id) override
    {
        m_playing.erase(id);
        m_calls.push_back(stop(id));
    }
    bool isClipPlaying(int id) override { return m_playing.count(id) != 0; }
    void setClipVolume(int id, float volume) override { m_calls.push_back(RecordingAudioPlayer::volume(id, volume)); }

    std::vector<Call> const& calls() const { return m_calls; }
    /** Forgets the calls so far. */
    void clearCalls() { m_calls.clear(); }
    /** Ends a playing instance, as when its clip has played to its end. */
    void finish(int id) { m_playing.erase(id); }
    /** Whether playClip refuses, as a stopped output or a full track does. */
    void setRefusing(bool refusing) { m_refusing = refusing; }
    bool playing(int id) const { return m_playing.count(id) != 0; }

private:
    std::vector<Call> m_calls;
    std::set<int> m_playing;
    int m_nextId = 100;
    bool m_refusing = false;
};

inline std::ostream& operator<<(std::ostream& out, RecordingAudioPlayer::Call const& call)
{
    out << call.what << "(" << call.id;
    if (call.what == "play")
        out << ", " << call.volume << (call.loop ? ", loop" : ", once") << ", track " << call.track;
    else if (call.what == "volume")
        out << ", " << call.volume;
    return out << ")";
}

#endif
