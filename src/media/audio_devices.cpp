/*
 * Prepares, starts and stops live sound input through the installed audio back-end, and fills the
 * lists of input devices and channel names. Setup checks the device and rate and records them in
 * the unit and the caller's RecordSetup; Start opens a stream from those values, so it has to come
 * after Setup. The unit only borrows the RecordSetup, and the audio thread is handed the same
 * pointer, so it must outlive the stream.
 */
#include "media/audio_devices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/numeric.h"

namespace {

int fail(short message) {
    do_AlertUser_dlog(kAlertLayout, message, nullptr);
    return -1;
}

double application_rate() { return double(sat_trunc_i32(gAppInfos.sampleRate)); }

}  // namespace

// This default opens no stream: it only starts the system and looks for a default output.
std::string AudioBackend::outputUnusable() {
    if (initialise() != 0) {
        const std::string why = failure();
        return why.empty() ? "the sound system could not start" : why;
    }
    return defaultOutput() != 0 ? std::string() : std::string(kNoOutputDeviceText);
}

void alert_no_sound(const std::string& why) {
    if (why.empty()) do_AlertUser_dlog(kAlertLayout, kMessageNoAudioDevice, nullptr);
    else alert_user_text("No sound: " + why + ".");
}

bool CreateDefaultAU(AudioInputUnit* unit) {
    *unit = AudioInputUnit{};
    // The assignment above also destroys any stream the unit still held.
    return audio_backend().initialise() == 0;
}

int DefaultAU_Record_Setup(AudioInputUnit* unit, RecordSetup* s, long frames, bool) {
    AudioBackend& backend = audio_backend();
    std::vector<AudioDevice> list;
    if (backend.devices(&list) != 0) return -1;
    if (s->device == 0) {
        // The default is resolved once and stored back, so the set-up names a real device from
        // here on.
        s->device = backend.defaultInput();
        if (s->device == 0) return -1;
    } else if (!find_audio_device(list, s->device)) {
        return fail(kMessageInputDeviceRefused);
    }
    const AudioDevice* device = find_audio_device(list, s->device);
    if (!device || device->inputChannels < 1) return fail(kMessageInputDeviceDead);
    const double rate = application_rate();
    if (!(rate > 0) || backend.checkInput(s->device, std::min(device->inputChannels, 2), rate) != 0)
        return fail(kMessageInputRateRefused);
    unit->device = s->device;
    unit->frames = frames;
    unit->setup = s;
    if (device->inputChannels == 1) {
        SetAudioFormat(&s->format, 4, 0, rate);
        s->channelMapCount = 0;
    } else {
        // Without interleaving only the rate is set, so the caller must have filled in the other
        // format fields; the map count below is read from them.
        s->format.rate = rate;
        if (device->interleavedInput) {
            SetAudioFormat(&s->format, 4, 2, rate);
            // One interleaved buffer across both blocks: never more than the
            // two blocks hold, whatever the slice size.
            const long bytes = std::min<long>(long(s->format.bytesPerFrame) * 2 * frames, 2 * kInputBlockBytes);
            s->buffers.count = 1;
            // The buffer starts at left and runs on into right, so those two arrays must stay
            // adjacent in RecordSetup; the cap is 2 * 4096 = 8192 bytes.
            s->buffers.buffers[0] = {2, int32_t(bytes), s->left};
        }
        s->channelMapCount = int32_t(s->format.channels);
    }
    return 0;
}

namespace {

// Copies the mapped channels into the set-up's blocks, then runs its callback.
struct Relay {
    static void deliver(void* context, const float* const* channels, int count, long frames) {
        auto* s = static_cast<RecordSetup*>(context);
        // The callback receives the RecordSetup itself, not its context field.
        if (s->callback) s->callback(s, channels, count, frames);
    }
};

}  // namespace

int DefaultAU_Record_Start(AudioInputUnit* unit) {
    RecordSetup* s = unit->setup;
    if (!s) return -1;
    std::vector<AudioDevice> list;
    if (audio_backend().devices(&list) != 0) return -1;
    const AudioDevice* device = find_audio_device(list, unit->device);
    if (!device) return -1;
    // Map entries count from 0: a map of 2 and 5 wants 6 channels, which a 4-input device cuts to
    // 4.
    const int wanted = s->channelMapCount >= 2 ? std::max(s->channelMap[0], s->channelMap[1]) + 1 : 1;
    unit->channels = std::clamp(wanted, 1, std::max(device->inputChannels, 1));
    int status = -1;
    unit->stream = audio_backend().openInput(unit->device, unit->channels, s->format.rate, unit->frames,
                                             Relay::deliver, s, &status);
    // A null stream must not report success, even if the back-end left status at 0 or above.
    if (!unit->stream) return status < 0 ? status : -1;
    if (unit->stream->start() != 0) {
        unit->stream.reset();
        return -1;
    }
    return 0;
}

void DefaultAU_Record_Stop(AudioInputUnit* unit) {
    // Stop waits until no callback runs, so the set-up can be let go afterwards.
    if (unit->stream) unit->stream->stop();
    unit->stream.reset();
    unit->setup = nullptr;
}

void BuildInputDeviceList(InputDeviceList* list) {
    std::vector<AudioDevice> devices;
    if (audio_backend().devices(&devices) != 0) return;
    int32_t count = 0;
    for (const AudioDevice& d : devices) {
        if (d.inputChannels < 1 || count >= kInputDeviceListMax) continue;
        list->ids[count] = d.id;
        // The field is 16 bits wide, so larger counts are held at 32767 instead of turning
        // negative.
        list->channels[count] = int16_t(std::min(d.inputChannels, 32767));
        utf8_to_mac_roman(d.name, list->names[count]);
        ++count;
    }
    list->count = count;
}

void BuildChannelList(int32_t device, long count, unsigned char names[][256]) {
    // Row 0 holds channel 1; a count of zero or less writes nothing.
    const long n = std::min<long>(count, kChannelMapEntries);
    for (long channel = 1; channel <= n; ++channel) {
        std::string name = audio_backend().inputChannelName(device, int(channel));
        if (name.empty()) name = "channel " + std::to_string(channel);
        utf8_to_mac_roman(name, names[channel - 1]);
    }
}
